// The road behind the hero: surface, edges, streaming centre dashes and six pulsing lights.
#include "screens/welcome/welcome_palette.h"
#include "screens/welcome/welcome_parts.h"
#include "welcome/road_scene.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace vz {

namespace pal = welcome::palette;

namespace {
constexpr QRgb kSurfaceTop = 0x473A2A1C;
constexpr QRgb kSurfaceMiddle = 0xD91E140D; // at 55 %
constexpr QRgb kSurfaceBottom = 0xF2140D08;
constexpr QRgb kEdge = 0x47E6B87D;
constexpr double kEdgeWidth = 1.5;
constexpr QRgb kDash = 0xBFE6B87D;
constexpr double kHaloOpacity = 0.28;
} // namespace

// Paints one frame of the road from the controller value and the canvas size; keeps
// nothing between frames.
class WelcomeScreen::RoadLayer::RoadPainter {
public:
    static void paint(QPainter &p, QSizeF size, double roadValue)
    {
        const welcome::RoadFrame f = welcome::roadFrame(size, roadValue);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);

        QLinearGradient surface(f.surfaceBounds.topLeft(), f.surfaceBounds.bottomLeft());
        surface.setColorAt(0, QColor::fromRgba(kSurfaceTop));
        surface.setColorAt(0.55, QColor::fromRgba(kSurfaceMiddle));
        surface.setColorAt(1, QColor::fromRgba(kSurfaceBottom));
        p.setBrush(surface);
        p.drawPolygon(f.surface);

        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgba(kEdge), kEdgeWidth));
        p.drawPolygon(f.edges);
        p.setPen(Qt::NoPen);

        // Centre line clipped to the surface. The dashes run along the centre, where the
        // surface spans its whole height, so the clip is the band between its top and
        // bottom edges.
        const QRectF band(f.cx - 2, f.top, 4, f.bottom - f.top);
        for (const QRectF &dash : f.dashes) {
            const QRectF visible = dash.intersected(band);
            if (!visible.isEmpty())
                p.fillRect(visible, QColor::fromRgba(kDash));
        }

        for (const auto &light : f.lights) {
            QRadialGradient halo(light.centre, light.haloRadius);
            halo.setColorAt(0, pal::withAlpha(pal::kGold, int(std::lround(255 * std::clamp(kHaloOpacity * light.brightness, 0.0, 1.0)))));
            halo.setColorAt(1, pal::withAlpha(pal::kGold, 0));
            p.setBrush(halo);
            p.drawEllipse(light.centre, light.haloRadius, light.haloRadius);
            p.setBrush(pal::withAlpha(pal::kGold, int(std::lround(255 * std::clamp(light.brightness, 0.0, 1.0)))));
            p.drawEllipse(light.centre, light.coreRadius, light.coreRadius);
        }
    }
};

WelcomeScreen::RoadLayer::RoadLayer(welcome::AnimationController *road, QWidget *parent)
    : QWidget(parent), m_road(road)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_road, &welcome::AnimationController::changed, this, [this] { update(roadArea()); });
}

void WelcomeScreen::RoadLayer::setHero(QPointF topLeft, QSizeF logicalSize, double scale)
{
    m_heroTopLeft = topLeft;
    m_heroSize = logicalSize;
    m_scale = scale;
    update();
}

QRect WelcomeScreen::RoadLayer::roadArea() const
{
    const QRectF logical = welcome::roadPaintBounds(m_heroSize);
    const QRectF mapped(m_heroTopLeft + logical.topLeft() * m_scale, logical.size() * m_scale);
    return mapped.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(rect());
}

void WelcomeScreen::RoadLayer::paintEvent(QPaintEvent *)
{
    if (m_heroSize.isEmpty())
        return;
    QPainter p(this);
    p.translate(m_heroTopLeft);
    p.scale(m_scale, m_scale);
    RoadPainter::paint(p, m_heroSize, m_road->value());
}

} // namespace vz
