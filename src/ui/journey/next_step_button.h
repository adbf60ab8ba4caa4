#pragma once

#include <QAbstractButton>

namespace vz::journey {

// "下一里" under the read mark: a gold pill with the next place on a second line
// ("5.3里 一手做工，一手拿兵器", "驻足 一块基石", "全书结语").
class NextStepButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit NextStepButton(const QString &destination, QWidget *parent = nullptr);

    QString destination() const { return m_destination; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_destination;
};

} // namespace vz::journey
