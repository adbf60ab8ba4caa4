#pragma once

#include <QAbstractButton>

namespace vz::section {

// The end-of-page read mark: an outlined button while the section is unread, a green
// pill (which does nothing when pressed) once it is read. The wording depends on whether
// the section is the last numbered one of its stage.
class ReadMark final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ReadMark(QWidget *parent = nullptr);

    void setState(bool read, bool lastSection);
    bool isRead() const { return m_read; }
    bool isLastSection() const { return m_last; }
    // While a mark is being stored the button ignores presses.
    void setBusy(bool busy);

    static QString wording(bool read, bool lastSection);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_read = false;
    bool m_last = false;
};

} // namespace vz::section
