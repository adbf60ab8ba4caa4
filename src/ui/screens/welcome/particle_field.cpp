// Dust and embers over the road.
#include "screens/welcome/welcome_palette.h"
#include "screens/welcome/welcome_parts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vz {

namespace pal = welcome::palette;

namespace {
constexpr double kEmberCoreOpacity = 0.85;
constexpr double kEmberHaloOpacity = 0.14;
// Halo radius as a multiple of the ember's radius. For example, an ember of radius 2 gets a halo
// of radius 5.2.
constexpr double kEmberHaloRadius = 2.6;
} // namespace

// Draws all dust, then all embers (so embers lie over dust), recolouring one fill for
// every circle.
class WelcomeScreen::ParticleField::ParticlePainter {
public:
    static void paint(QPainter &p, const welcome::ParticleSystem &system)
    {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor fill = pal::color(pal::kTan);
        for (const welcome::Dust &d : system.dust()) {
            // Dust alpha flickers between 0.2 and 1.0 times its base alpha as sin(phase) swings
            // from -1 to 1. The clamp keeps setAlphaF within 0..1 whatever the base alpha is.
            fill.setAlphaF(float(std::clamp(d.alpha * (0.6 + 0.4 * std::sin(d.phase)), 0.0, 1.0)));
            p.setBrush(fill);
            p.drawEllipse(QPointF(d.x, d.y), d.radius, d.radius);
        }
        fill = pal::color(pal::kGold);
        for (const welcome::Ember &e : system.embers()) {
            const double f = 0.55 + 0.45 * std::sin(e.phase);
            fill.setAlphaF(float(std::clamp(kEmberCoreOpacity * f, 0.0, 1.0)));
            p.setBrush(fill);
            p.drawEllipse(QPointF(e.x, e.y), e.radius, e.radius);
            // The halo uses the same flicker factor f as the core, so the two brighten and dim
            // together. The faint, wider circle is drawn after the core and lies over it.
            fill.setAlphaF(float(std::clamp(kEmberHaloOpacity * f, 0.0, 1.0)));
            p.setBrush(fill);
            const double halo = kEmberHaloRadius * e.radius;
            p.drawEllipse(QPointF(e.x, e.y), halo, halo);
        }
    }
};

// m_startedAt holds the ticker's elapsed time at construction, so onTick gives the system a time
// counted from when this field was created.
WelcomeScreen::ParticleField::ParticleField(welcome::FrameTicker *ticker, RandomSource &random, QWidget *parent)
    : QWidget(parent), m_system(random), m_startedAt(ticker->elapsed())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(ticker, &welcome::FrameTicker::tick, this, &ParticleField::onTick);
}

void WelcomeScreen::ParticleField::setLayoutSize(QSizeF logicalSize, double scale)
{
    m_scale = scale;
    m_system.layout(logicalSize);
    update();
}

void WelcomeScreen::ParticleField::onTick(double tickerElapsed)
{
    m_system._onTick(tickerElapsed - m_startedAt);
    // Requests a repaint only when the system reports a tick other than the last one painted, so
    // ticks that change nothing draw nothing.
    if (m_system.repaintTick() != m_paintedTick)
        update();
}

void WelcomeScreen::ParticleField::paintEvent(QPaintEvent *)
{
    // The tick is recorded before the empty check, so an empty field still counts as painted and
    // onTick stops asking for updates.
    m_paintedTick = m_system.repaintTick();
    if (m_system.dust().empty())
        return;
    QPainter p(this);
    // The origin is shifted by kOverflow after scaling, rounded up to whole pixels, before the
    // scale is applied. If kOverflow were 8 at scale 1.5, the shift would be 12 pixels.
    const double overflow = std::ceil(kOverflow * m_scale);
    p.translate(overflow, overflow);
    p.scale(m_scale, m_scale);
    ParticlePainter::paint(p, m_system);
}

} // namespace vz
