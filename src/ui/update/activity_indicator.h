#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace vz {

// A small turning arc that says "working": the progress dialog and the account page.
class ActivityIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicator(int diameter, qreal strokeWidth, const QColor &color, QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(m_diameter, m_diameter); }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    int m_diameter;
    qreal m_stroke;
    QColor m_color;
    qreal m_angle = 0;
    QVariantAnimation *m_spin;
};

} // namespace vz
