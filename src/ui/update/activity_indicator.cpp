/*
 * Draws a spinner: a looping animation sweeps 0 to 360 every 1.1 s, but only between showEvent and
 * hideEvent. Each value is stored in m_angle and triggers a repaint of a 270-degree round-capped
 * arc starting at that angle. Mouse events pass through the widget.
 */
#include "update/activity_indicator.h"

#include <QPainter>
#include <QVariantAnimation>

namespace vz {

namespace {
constexpr int kTurnMs = 1100;
constexpr int kArcDegrees = 270;
} // namespace

ActivityIndicator::ActivityIndicator(int diameter, qreal strokeWidth, const QColor &color, QWidget *parent)
    : QWidget(parent), m_diameter(diameter), m_stroke(strokeWidth), m_color(color), m_spin(new QVariantAnimation(this))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(kTurnMs);
    // A loop count of -1 repeats without end until hideEvent stops it.
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_angle = v.toReal();
        update();
    });
}

void ActivityIndicator::showEvent(QShowEvent *)
{
    m_spin->start();
}

void ActivityIndicator::hideEvent(QHideEvent *)
{
    m_spin->stop();
}

void ActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, m_stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Half the stroke plus half a pixel keeps the round caps inside the widget; a stroke of 3
    // gives an inset of 2.
    const qreal inset = m_stroke / 2 + 0.5;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt angles are in sixteenths of a degree, counter-clockwise: turn clockwise.
    p.drawArc(box, int(-m_angle * 16), kArcDegrees * 16);
}

} // namespace vz
