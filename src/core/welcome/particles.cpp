/*
 * Keeps the welcome hero's dust and embers as plain data that layout rebuilds for a new size and
 * the ticker moves. layout stores the size and calls _init, which draws every particle's starting
 * values from the random source in a fixed order. _onTick receives the ticker's total elapsed
 * time, turns the step since the last tick into capped frame units, moves each particle by that
 * amount, wraps dust past the edges, respawns embers that rose off the top and then raises the
 * repaint counter.
 */
#include "welcome/particles.h"

#include "platform/random_source.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vz::welcome {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kWrapMargin = 8;      // dust leaves this far past an edge before it wraps
constexpr double kEmberTop = -10;      // embers respawn once they rise above this
constexpr double kDustTwinkleStep = 0.04;
constexpr double kEmberFlickerStep = 0.06;
constexpr double kEmberSway = 0.2;
constexpr double kEmberSwayPeriodMs = 900;
} // namespace

bool ParticleSystem::layout(QSizeF size)
{
    // A repeated layout at the same size keeps the current particles instead of scattering them
    // again; a size with no area is ignored.
    if (size.width() <= 0 || size.height() <= 0 || size == _size)
        return false;
    _size = size;
    _init(size.width(), size.height());
    return true;
}

void ParticleSystem::_init(double width, double height)
{
    _dust.clear();
    _embers.clear();
    _dust.reserve(kDustCount);
    _embers.reserve(kEmberCount);
    // Each call takes the next number from the source, so the order of the assignments below
    // decides which particle gets which value.
    auto r = [this] { return _random.nextDouble(); };
    for (int i = 0; i < kDustCount; ++i) {
        Dust d{};
        d.x = r() * width;
        d.y = r() * height;
        d.vx = 0.25 + 0.65 * r();
        d.vy = 0.1 + 0.25 * r();
        d.radius = 0.6 + 1.6 * r();
        d.alpha = 0.05 + 0.22 * r();
        d.phase = kTwoPi * r();
        _dust.push_back(d);
    }
    for (int i = 0; i < kEmberCount; ++i) {
        Ember e{};
        // Embers start in the middle 36 % of the width (0.32 to 0.68) and the lower 45 % of the
        // height (0.55 to 1.0).
        e.x = width * (0.32 + 0.36 * r());
        e.y = height * (0.55 + 0.45 * r());
        e.riseSpeed = 0.35 + 0.75 * r();
        e.drift = (r() - 0.5) * 0.3;
        e.radius = 1.0 + 1.8 * r();
        e.phase = kTwoPi * r();
        _embers.push_back(e);
    }
}

void ParticleSystem::_onTick(double elapsed)
{
    // `_last` is updated even when the tick returns early, so ticks before the first layout don't
    // pile up into one large step later; `!(dtMs > 0)` also rejects zero, backward and NaN steps.
    const double dtMs = elapsed - _last;
    _last = elapsed;
    if (_size.isEmpty() || !(dtMs > 0))
        return;
    _time += dtMs;
    // A 33.3 ms tick gives k ≈ 2; a 100 ms stall gives 6, clamped to 3.
    const double k = std::clamp(dtMs / kFrameUnitMs, 0.0, kMaxFrameUnits);
    const double width = _size.width();
    const double height = _size.height();

    for (Dust &d : _dust) {
        d.x += d.vx * k;
        d.y += d.vy * k;
        d.phase += kDustTwinkleStep * k;
        // Leaving on the right restarts a speck on the left at a fresh height; leaving at the
        // bottom only moves it back to the top and keeps its x.
        if (d.x > width + kWrapMargin) {
            d.x = -kWrapMargin;
            d.y = _random.nextDouble() * height;
        }
        if (d.y > height + kWrapMargin)
            d.y = -kWrapMargin;
    }
    for (Ember &e : _embers) {
        e.y -= e.riseSpeed * k;
        // The sway follows the accumulated tick time divided by 900 ms, so one full swing lasts 2π
        // × 900 ≈ 5655 ms, offset per ember by its phase.
        e.x += (e.drift + kEmberSway * std::sin(_time / kEmberSwayPeriodMs + e.phase)) * k;
        e.phase += kEmberFlickerStep * k;
        if (e.y < kEmberTop) {
            // Respawn lower than the first set: the lower 40 % of the height.
            e.y = height * (0.6 + 0.4 * _random.nextDouble());
            e.x = width * (0.32 + 0.36 * _random.nextDouble());
        }
    }
    // Reached only after the particles moved, so skipped ticks don't trigger a repaint.
    ++_repaintTick;
}

} // namespace vz::welcome
