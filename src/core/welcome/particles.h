#pragma once

#include <QSizeF>

#include <vector>

class TestWelcomeModels;

namespace vz {

class RandomSource;
class WelcomeScreen;

namespace welcome {

// One speck of dust: drifts right and down and twinkles.
struct Dust {
    double x, y, vx, vy, radius, alpha, phase;
};

// One ember: rises from the lower middle, sways and flickers.
struct Ember {
    double x, y, drift, riseSpeed, radius, phase;
};

// The particles of the welcome hero, without any painting: made for a size, advanced by
// frame ticks. Random numbers come from the source given at construction.
class ParticleSystem {
public:
    static constexpr int kDustCount = 42;
    static constexpr int kEmberCount = 26;
    // One frame unit: a frame at 60 frames per second.
    static constexpr double kFrameUnitMs = 16.6667;
    // A stall never moves a particle by more than this many frame units.
    static constexpr double kMaxFrameUnits = 3.0;

    explicit ParticleSystem(RandomSource &random) : _random(random) {}

    // The field was laid out at `size`: a new non-empty size makes a fresh set of
    // particles (returns true); the same size, or an empty one, keeps them.
    bool layout(QSizeF size);

    const std::vector<Dust> &dust() const { return _dust; }
    const std::vector<Ember> &embers() const { return _embers; }
    QSizeF size() const { return _size; }
    // Raised by one on every tick that moved the particles.
    int repaintTick() const { return _repaintTick; }

private:
    void _init(double width, double height);
    // `elapsed`: milliseconds since the ticker started.
    void _onTick(double elapsed);

    RandomSource &_random;
    double _last = 0;
    double _time = 0;
    QSizeF _size{0, 0};
    std::vector<Dust> _dust;
    std::vector<Ember> _embers;
    int _repaintTick = 0;

    friend class vz::WelcomeScreen;
    friend class ::TestWelcomeModels;
};

} // namespace welcome
} // namespace vz
