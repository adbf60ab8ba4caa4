#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

namespace vz {

// The centred "loading" ring of a page: an arc that turns while the widget is shown.
class BusyIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget *parent = nullptr);
    void setColor(const QColor &color);
    QSize sizeHint() const override { return {kDiameter + 8, kDiameter + 8}; }

    static constexpr int kDiameter = 36;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QVariantAnimation m_turn;
    QColor m_color;
};

} // namespace vz
