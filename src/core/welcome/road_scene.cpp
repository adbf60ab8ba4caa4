#include "welcome/road_scene.h"

#include <cmath>
#include <numbers>

namespace vz::welcome {

namespace {
// Fractional part in [0, 1); a hair below a whole number (26.4 / 1.1 in binary) counts as
// the whole number, so the loop's end looks exactly like its start.
double fraction(double x)
{
    const double f = x - std::floor(x);
    return f > 1 - 1e-9 ? 0.0 : f;
}

constexpr double kHalfWidth = 170;     // bottom half-width of the road
constexpr double kBottomInset = 58;    // road bottom above the canvas bottom
constexpr double kRoadHeight = 300;
constexpr double kLightSkipMargin = 20;
} // namespace

double roadLightBrightness(double seconds, double phase)
{
    const double u = fraction((seconds - phase) / kLightPeriodSeconds);
    return 0.65 + 0.35 * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * u));
}

RoadFrame roadFrame(QSizeF canvas, double roadValue)
{
    RoadFrame f;
    const double w = canvas.width(), h = canvas.height();
    const double cx = w / 2, L = cx - kHalfWidth, B = h - kBottomInset, T = B - kRoadHeight;
    const double s = roadValue * kRoadLoopSeconds;
    f.cx = cx;
    f.left = L;
    f.top = T;
    f.bottom = B;
    f.surface << QPointF(L + 129.2, T) << QPointF(L + 210.8, T) << QPointF(L + 340, B) << QPointF(L, B);
    f.surfaceBounds = QRectF(QPointF(L, T), QPointF(L + 340, B));
    f.edges << QPointF(L + 131.4, T + 1.5) << QPointF(L + 208.6, T + 1.5) << QPointF(L + 335, B) << QPointF(L + 5, B);

    const double o = fraction(s / kDashPeriodSeconds) * kDashStep;
    for (double y = T - kDashStep + o; y < B; y += kDashStep)
        f.dashes.emplace_back(QPointF(cx - kDashWidth / 2, y), QPointF(cx + kDashWidth / 2, y + kDashLength));

    for (int i = 0; i < int(kRoadLights.size()); ++i) {
        const RoadLight &l = kRoadLights[i];
        const QPointF c(cx + l.dx, B - l.height);
        if (c.y() < -kLightSkipMargin || c.y() > h + kLightSkipMargin)
            continue;
        f.lights.push_back({i, c, kLightHaloRadius * l.scale, kLightCoreRadius * l.scale,
                            roadLightBrightness(s, l.phase)});
    }
    return f;
}

QRectF roadPaintBounds(QSizeF canvas)
{
    const double cx = canvas.width() / 2, B = canvas.height() - kBottomInset;
    // The widest thing is the road's bottom edge; the highest, the top edge (lights lie
    // between). One pixel of room for anti-aliasing.
    return QRectF(QPointF(cx - kHalfWidth - 1, B - kRoadHeight - kDashStep - 1), QPointF(cx + kHalfWidth + 1, B + 1));
}

} // namespace vz::welcome
