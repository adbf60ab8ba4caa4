/*
 * Holds the welcome screen's arithmetic: an ease-out curve solved by bisection, the countdown to
 * the next Friday 19:30, number formats, and the entrance table that turns a time into a Look.
 * Each EntranceTimeline method passes its row of the table to the WelcomeRules stage helpers,
 * which clamp the time into 0..1 progress and ease it.
 */
#include "welcome/welcome_rules.h"

#include <algorithm>
#include <cmath>

namespace vz::welcome {

namespace {
// Control points of the ease-out curve: (0, 0) and (0.58, 1).
constexpr double kEaseX1 = 0.0, kEaseY1 = 0.0, kEaseX2 = 0.58, kEaseY2 = 1.0;

// One coordinate of a cubic Bézier whose end points are fixed at 0 and 1.
double bezier(double u, double p1, double p2)
{
    const double v = 1.0 - u;
    return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
}

constexpr int kGatheringWeekday = 5; // Friday, Monday = 1
const QTime kGatheringTime(19, 30);
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// Entrance table (milliseconds).
constexpr double kLogoStart = 150, kLogoDur = 800;
constexpr double kCharStart = 550, kCharStep = 130, kCharDur = 550;
constexpr double kSubtitleStart = 1150, kSloganStart = 1350, kMottoStart = 1550, kFiguresStart = 1750;
constexpr double kTextDur = 800, kSloganRise = 10;
constexpr double kTrailStart = 1050, kTrailDur = 500;
constexpr double kTrailLineStart = 100, kTrailLineDur = 2900;
constexpr double kFootStart = 1100, kFootStep = 200, kFootDur = 500;
constexpr double kCardStart = 2000, kCardDur = 700, kCardRise = 26;
} // namespace

double easeOut(double x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    // x(u) is monotonic on [0, 1]: bisect for u, then read y(u).
    double lo = 0, hi = 1, u = x;
    // Forty halvings narrow u to within 2⁻⁴⁰ of the value whose x equals the input.
    for (int i = 0; i < 40; ++i) {
        u = (lo + hi) / 2;
        if (bezier(u, kEaseX1, kEaseX2) < x)
            lo = u;
        else
            hi = u;
    }
    // The same parameter read on the y control values gives the eased output.
    return bezier((lo + hi) / 2, kEaseY1, kEaseY2);
}

std::chrono::milliseconds WelcomeRules::_remaining(const QDateTime &now)
{
    QDateTime target = now;
    target.setTime(kGatheringTime);
    // Days forward to Friday, with Monday = 1: Friday gives 7 % 7 = 0, Saturday 6, Thursday 8 % 7
    // = 1; the static_assert ties the 12 to the Friday constant.
    const int k = (12 - target.date().dayOfWeek()) % 7;
    static_assert((12 - kGatheringWeekday) % 7 == 0);
    // Calendar days, not 24-hour steps: the gathering stays at 19:30 across a change of
    // daylight-saving time.
    target = target.addDays(k);
    // From Friday 19:30 onward, including exactly 19:30, the target moves to the next week, so the
    // result is never zero.
    if (target <= now)
        target = target.addDays(7);
    return std::chrono::milliseconds(now.msecsTo(target));
}

CountdownCells WelcomeRules::_cells(std::chrono::milliseconds left)
{
    // Negative durations count as 0; 93,784,000 ms gives 1 day, 2 h, 3 min, 4 s, i.e. "01", "02",
    // "03", "04".
    const qint64 ms = std::max<qint64>(0, left.count());
    const qint64 seconds = ms / 1000;
    return {_pad(ms / kDayMs), _pad(seconds / 3600 % 24), _pad(seconds / 60 % 60), _pad(seconds % 60)};
}

QString WelcomeRules::_fmtNum(qint64 n)
{
    const QString digits = QString::number(n < 0 ? -n : n);
    QString out = n < 0 ? QStringLiteral("-") : QString();
    for (int i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that leaves a multiple of three digits after it:
        // "1234567" gets commas before indices 1 and 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

QString WelcomeRules::_pad(qint64 n)
{
    // A value below 10 gets a leading zero.
    return n <= 9 ? QLatin1Char('0') + QString::number(n) : QString::number(n);
}

double WelcomeRules::_stage(double t, double start, double dur)
{
    // A zero duration is a step at `start` instead of a division by zero.
    if (dur <= 0)
        return t >= start ? 1.0 : 0.0;
    return std::clamp((t - start) / dur, 0.0, 1.0);
}

Look WelcomeRules::_fadeIn(double dur, double start, double t, double rise)
{
    const double p = easeOut(_stage(t, start, dur));
    // The rise shrinks to zero as p reaches 1, so the element settles in place.
    return {p, rise != 0 ? rise * (1 - p) : 0.0, 1.0};
}

Look WelcomeRules::_reveal(double t)
{
    const double p = easeOut(_stage(t, kLogoStart, kLogoDur));
    // The logo starts 40 px low at 0.85 scale and reaches its place and full size together.
    return {p, 40 * (1 - p), 0.85 + 0.15 * p};
}

Look WelcomeRules::_charIn(double start, double t)
{
    const double p = easeOut(_stage(t, start, kCharDur));
    return {p, 18 * (1 - p), 1.0};
}

Look EntranceTimeline::logo(double t) { return WelcomeRules::_reveal(t); }

Look EntranceTimeline::titleChar(int index, double t)
{
    // Each character starts 130 ms after the one before it: index 3 starts at 940 ms and ends at
    // 1490 ms.
    return WelcomeRules::_charIn(kCharStart + kCharStep * index, t);
}

Look EntranceTimeline::subtitle(double t) { return WelcomeRules::_fadeIn(kTextDur, kSubtitleStart, t); }
Look EntranceTimeline::slogan(double t) { return WelcomeRules::_fadeIn(kTextDur, kSloganStart, t, kSloganRise); }
Look EntranceTimeline::motto(double t) { return WelcomeRules::_fadeIn(kTextDur, kMottoStart, t); }
Look EntranceTimeline::figures(double t) { return WelcomeRules::_fadeIn(kTextDur, kFiguresStart, t); }

// Linear, unlike the eased stages.
double EntranceTimeline::trailOpacity(double t) { return WelcomeRules::_stage(t, kTrailStart, kTrailDur); }

double EntranceTimeline::trailProgress(double t)
{
    return WelcomeRules::_stage(t, kTrailLineStart, kTrailLineDur);
}

double EntranceTimeline::footprint(int index, double t)
{
    // Footprint 4 starts at 1900 ms and ends at 2400 ms.
    return easeOut(WelcomeRules::_stage(t, kFootStart + kFootStep * index, kFootDur));
}

// The card ends at 2700 ms, before the 3200 ms entrance is over.
Look EntranceTimeline::card(double t) { return WelcomeRules::_fadeIn(kCardDur, kCardStart, t, kCardRise); }

} // namespace vz::welcome
