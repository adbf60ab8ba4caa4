#pragma once

#include <QAbstractButton>

namespace vz {

// An on/off switch: a rounded track with a round thumb, the accent colour when on.
// `compact` is the smaller form used inside dialogs.
class ToggleSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(bool compact = false, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_compact;
};

} // namespace vz
