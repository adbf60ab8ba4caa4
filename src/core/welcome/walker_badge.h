#pragma once

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

// Geometry of the walker badge. The badge is designed in a 200 x 200 space and scaled to
// its square; the walker image sits in a box of that space and leans about a pivot.
namespace vz::walker_badge {

inline constexpr double kDesignSize = 200;
inline constexpr QPointF kCentre{100, 100};
inline constexpr double kRingRadius = 92;
inline constexpr double kRingStroke = 3.5;
inline constexpr double kDiscRadius = 84;
inline constexpr double kGroundClipDiameter = 181;
inline constexpr double kGroundStroke = 4.5;
inline constexpr QRectF kImageBox{105, 15, 74, 149};
// Pivot of the lean, as fractions of the image box (alignment (0.9095, 0.8483)).
inline constexpr QPointF kPivotFraction{0.95475, 0.92415};
inline constexpr double kImageRotationDeg = -3;

// The wavy strip of ground, in design units.
QPainterPath groundPath();
// The two quadrilaterals of the four-pointed star, in design units.
QPolygonF starVertical();
QPolygonF starHorizontal();

// The walker image's box and pivot in a badge of side `size` (pixels).
QRectF imageBox(double size);
QPointF imagePivot(double size);

// Ring radius and stroke width on a canvas (the design space scaled by width / 200).
double ringRadius(QSizeF canvas);
double ringStroke(QSizeF canvas);

} // namespace vz::walker_badge
