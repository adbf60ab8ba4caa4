#pragma once

#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <vector>

namespace vz::welcome {

// A road light on the road surface: sideways offset from the centre line and height above
// the road's bottom edge (pixels), its size and its pulse phase (seconds).
struct RoadLight {
    double dx, height, scale, phase;
};

inline constexpr std::array<RoadLight, 6> kRoadLights{{
    {-108, 44, 1.0, 0.0},
    {88, 74, 1.0, 0.5},
    {-66, 120, 0.8, 1.0},
    {56, 150, 0.66, 1.5},
    {-30, 196, 0.5, 0.7},
    {22, 228, 0.38, 1.2},
}};

// One loop of the road: 24 dash periods of 1.1 s and 11 light pulses of 2.4 s.
inline constexpr double kRoadLoopSeconds = 26.4;
inline constexpr double kDashPeriodSeconds = 1.1;
inline constexpr double kDashStep = 26;
inline constexpr double kDashLength = 12;
inline constexpr double kDashWidth = 2;
inline constexpr double kLightPeriodSeconds = 2.4;
inline constexpr double kLightHaloRadius = 18;
inline constexpr double kLightCoreRadius = 3;

// Everything the road painter draws for a canvas and a value of the road controller.
struct RoadFrame {
    double cx = 0, left = 0, top = 0, bottom = 0;
    QPolygonF surface;      // filled with the surface gradient over surfaceBounds
    QRectF surfaceBounds;
    QPolygonF edges;        // stroked
    std::vector<QRectF> dashes; // centre line, to be clipped to `surface`
    struct Light {
        int index;
        QPointF centre;
        double haloRadius;
        double coreRadius;
        double brightness; // 0.65 .. 1
    };
    std::vector<Light> lights; // the lights near enough to the canvas to be drawn
};

// Brightness of a light with `phase` at `seconds` into the loop: 0.65 at the start of its
// pulse, 1.0 half-way.
double roadLightBrightness(double seconds, double phase);

RoadFrame roadFrame(QSizeF canvas, double roadValue);

// Where the road can paint on a canvas (it reaches beyond the canvas sideways and up).
QRectF roadPaintBounds(QSizeF canvas);

} // namespace vz::welcome
