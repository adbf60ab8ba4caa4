#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

class TestWelcomeModels;

namespace vz {

class WelcomeScreen;

namespace welcome {

// The entrance lasts this long; `_boot` runs once over it.
inline constexpr int kTimelineMs = 3200;

// How an element of the entrance looks at a moment: opacity, downward offset in pixels and
// scale about its centre.
struct Look {
    double opacity = 1.0;
    double dy = 0.0;
    double scale = 1.0;
};

// The ease-out cubic of the entrance, cubic-bezier(0, 0, 0.58, 1), for x in [0, 1].
double easeOut(double x);

// The two-digit cells of the countdown card.
struct CountdownCells {
    QString days, hours, minutes, seconds;
};

// The welcome screen's arithmetic: time to the next gathering, number formats and the
// entrance stages. Private to the screen (and its test); the entrance timeline below is
// the public face of the stage rules.
class WelcomeRules {
    WelcomeRules() = delete;

    // Time from `now` to the next Friday 19:30 in now's time zone; never zero.
    static std::chrono::milliseconds _remaining(const QDateTime &now);
    static CountdownCells _cells(std::chrono::milliseconds left);
    // 2148 -> "2,148".
    static QString _fmtNum(qint64 n);
    // 7 -> "07", 12 -> "12".
    static QString _pad(qint64 n);
    // (t - start) / dur clamped to 0..1.
    static double _stage(double t, double start, double dur);
    static Look _fadeIn(double dur, double start, double t, double rise = 0);
    static Look _reveal(double t);
    static Look _charIn(double start, double t);

    friend class vz::WelcomeScreen;
    friend class EntranceTimeline;
    friend class ::TestWelcomeModels;
};

// When each element of the hero and the card appears, t in milliseconds since the screen
// started. Before its start an element is invisible, after its end it stays as it is.
class EntranceTimeline {
public:
    static constexpr int kTrailFootprints = 5;

    static Look logo(double t);
    static Look titleChar(int index, double t);
    static Look subtitle(double t);
    static Look slogan(double t);
    static Look motto(double t);
    static Look figures(double t);
    static double trailOpacity(double t);
    static double trailProgress(double t);
    // Progress 0..1 of footprint `index` (0 to 4).
    static double footprint(int index, double t);
    static Look card(double t);
};

} // namespace welcome
} // namespace vz
