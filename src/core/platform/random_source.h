#pragma once

#include <QRandomGenerator>

namespace vz {

// Uniform random numbers in [0, 1).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double nextDouble() = 0;
};

class SystemRandom final : public RandomSource {
public:
    double nextDouble() override { return QRandomGenerator::global()->generateDouble(); }
};

// Repeatable sequence for tests and rendered pictures.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(quint32 seed = 7) : m_gen(seed) {}
    double nextDouble() override { return m_gen.generateDouble(); }

private:
    QRandomGenerator m_gen;
};

} // namespace vz
