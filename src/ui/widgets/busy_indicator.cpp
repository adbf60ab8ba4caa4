/*
 * Draws a faint full ring with a 100° arc over it. The arc turns once every 1100 ms while the
 * widget is shown and stops when it is hidden, and each change in the animation's value schedules
 * a repaint.
 */
#include "widgets/busy_indicator.h"

#include "theme/theme.h"

#include <QPainter>

namespace vz {

namespace {
constexpr int kTurnMs = 1100;
constexpr int kArcSpanDegrees = 100;
constexpr qreal kStroke = 3.5;
} // namespace

BusyIndicator::BusyIndicator(QWidget *parent) : QWidget(parent), m_color(QColor::fromRgba(theme::kSeed))
{
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(kTurnMs);
    // A loop count of -1 repeats the turn without end.
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
    setAccessibleName(QStringLiteral("加载中"));
}

void BusyIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void BusyIndicator::showEvent(QShowEvent *)
{
    m_turn.start();
}

void BusyIndicator::hideEvent(QHideEvent *)
{
    m_turn.stop();
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring(QPointF(width() / 2.0 - kDiameter / 2.0, height() / 2.0 - kDiameter / 2.0),
                      QSizeF(kDiameter, kDiameter));
    QColor track = m_color;
    // The track is the arc's colour at 18% opacity.
    track.setAlphaF(0.18);
    p.setPen(QPen(track, kStroke));
    p.drawEllipse(ring);
    p.setPen(QPen(m_color, kStroke, Qt::SolidLine, Qt::RoundCap));
    // QPainter angles are in sixteenths of a degree and positive values run counter-clockwise, so
    // the negated value turns the arc clockwise; for example, 90° gives a start of -1440.
    const int start = -int(m_turn.currentValue().toDouble() * 16);
    p.drawArc(ring, start, kArcSpanDegrees * 16);
}

} // namespace vz
