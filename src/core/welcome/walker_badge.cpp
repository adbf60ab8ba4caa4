/*
 * Builds the walker badge's fixed shapes in its 200-unit design space and scales its image box,
 * pivot and ring measures to a real size.
 */
#include "welcome/walker_badge.h"

namespace vz::walker_badge {

namespace {
constexpr double kGroundLeft = 8, kGroundRight = 188, kGroundLine = 160, kGroundBottom = 192;
constexpr double kWaveStep = 20;
constexpr QPointF kFirstControl{18, 154};
} // namespace

QPainterPath groundPath()
{
    QPainterPath path(QPointF(kGroundLeft, kGroundLine));
    QPointF control = kFirstControl;
    QPointF start(kGroundLeft, kGroundLine);
    // Nine segments of 20 units run from x = 8 to 188, the right edge; reflecting each control
    // point keeps the curve smooth and alternates it: first control at y 154, the next at 166.
    for (int i = 0; i < 9; ++i) {
        if (i > 0)
            control = 2 * start - control; // reflect through the segment's start
        const QPointF end(start.x() + kWaveStep, kGroundLine);
        path.quadTo(control, end);
        start = end;
    }
    // Closes the wave into a filled strip down to y = 192.
    path.lineTo(kGroundRight, kGroundBottom);
    path.lineTo(kGroundLeft, kGroundBottom);
    path.closeSubpath();
    return path;
}

QPolygonF starVertical()
{
    return QPolygonF({QPointF(52, 19.9), QPointF(53.5, 27), QPointF(52, 46), QPointF(50.5, 27)});
}

QPolygonF starHorizontal()
{
    return QPolygonF({QPointF(42.9, 27), QPointF(52, 25.5), QPointF(61.1, 27), QPointF(52, 28.5)});
}

QRectF imageBox(double size)
{
    // Design units to pixels: a badge of side 100 gives b = 0.5.
    const double b = size / kDesignSize;
    return QRectF(kImageBox.x() * b, kImageBox.y() * b, kImageBox.width() * b, kImageBox.height() * b);
}

QPointF imagePivot(double size)
{
    const QRectF box = imageBox(size);
    return box.topLeft() + QPointF(box.width() * kPivotFraction.x(), box.height() * kPivotFraction.y());
}

double ringRadius(QSizeF canvas)
{
    // Only the canvas width sets the scale; the canvas is taken as square.
    return kRingRadius * canvas.width() / kDesignSize;
}

double ringStroke(QSizeF canvas)
{
    return kRingStroke * canvas.width() / kDesignSize;
}

} // namespace vz::walker_badge
