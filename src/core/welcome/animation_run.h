#pragma once

#include <algorithm>
#include <cmath>

namespace vz::welcome {

// How an animation controller runs over its duration.
enum class Run {
    Once,          // 0 to 1, then stays at 1
    Repeat,        // 0 to 1, again and again
    RepeatReverse, // 0 to 1, then back to 0, again and again
};

// The controller's value after `elapsedMs` of running.
inline double runValue(Run run, double durationMs, double elapsedMs)
{
    if (durationMs <= 0)
        return 1.0;
    const double e = std::max(0.0, elapsedMs);
    switch (run) {
    case Run::Once:
        return std::min(1.0, e / durationMs);
    case Run::Repeat:
        return std::fmod(e, durationMs) / durationMs;
    case Run::RepeatReverse: {
        const double phase = std::fmod(e, 2 * durationMs) / durationMs;
        return phase <= 1.0 ? phase : 2.0 - phase;
    }
    }
    return 0.0;
}

} // namespace vz::welcome
