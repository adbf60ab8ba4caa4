#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QSize>

namespace vz::welcome {

// A blurred copy of `shape` in `color`, for soft shadows and glows painted once and kept.
// `shape` is in logical pixels inside an image of `logicalSize`; `pixelScale` device pixels
// per logical pixel; `sigma` the blur's standard deviation in logical pixels (a shadow
// with blur radius b has sigma = 0.57735 b + 0.5). The image's device pixel ratio is
// `pixelScale`.
QImage blurredShape(const QPainterPath &shape, QSize logicalSize, double pixelScale, const QColor &color,
                    double sigma);

inline double sigmaForBlurRadius(double radius)
{
    return radius > 0 ? radius * 0.57735 + 0.5 : 0;
}

} // namespace vz::welcome
