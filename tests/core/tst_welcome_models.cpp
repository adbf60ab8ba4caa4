// The welcome screen's pure models: countdown, number formats, entrance stages, particles,
// road geometry and the walker badge.
#include "platform/random_source.h"
#include "test_main.h"
#include "welcome/animation_run.h"
#include "welcome/particles.h"
#include "welcome/road_scene.h"
#include "welcome/walker_badge.h"
#include "welcome/welcome_rules.h"

#include <QTimeZone>

#include <cmath>

#include <deque>

using namespace vz;
using namespace vz::welcome;

namespace {
// Hands out the numbers a test wants, then 0.5.
class ScriptedRandom final : public RandomSource {
public:
    // Values are consumed front first, one per nextDouble call, so a test must queue them in the
    // exact order the code under test draws them; being public, the queue can be refilled between
    // layouts.
    std::deque<double> next;
    double nextDouble() override
    {
        if (next.empty())
            return 0.5;
        const double v = next.front();
        next.pop_front();
        return v;
    }
};

// No zone is passed, so the result is in the machine's local time; the countdown rows use days 17
// to 21, Thursday to Monday.
QDateTime local(int day, int h, int m, int s = 0, int ms = 0)
{
    // December 2026: the 18th is a Friday.
    return QDateTime(QDate(2026, 12, day), QTime(h, m, s, ms));
}

// Flattens the four cells in days, hours, minutes, seconds order so a whole countdown compares
// against one QStringList.
QStringList cellTexts(const CountdownCells &c) { return {c.days, c.hours, c.minutes, c.seconds}; }
} // namespace

// Each private slot runs as a test; a slot ending in _data adds rows that Qt's test runner feeds
// one at a time to the slot of the same name through QFETCH.
class TestWelcomeModels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every row counts to the next Friday 19:30. For example, Saturday 10:00 is 6 days 9 h 30 min
    // before it, giving 06 09 30 00. At exactly 19:30 the target is already the following week, so
    // the display shows 07 00 00 00. Sub-second remainders are truncated: half a second past the
    // start leaves 6 d 23:59:59.5, shown as 59 seconds.
    void countdown_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("friday, a second before") << local(18, 19, 29, 59) << QStringList{"00", "00", "00", "01"};
        QTest::newRow("friday, exactly at the start") << local(18, 19, 30) << QStringList{"07", "00", "00", "00"};
        QTest::newRow("friday, half a second after") << local(18, 19, 30, 0, 500) << QStringList{"06", "23", "59", "59"};
        QTest::newRow("friday morning") << local(18, 0, 0) << QStringList{"00", "19", "30", "00"};
        QTest::newRow("saturday 10:00") << local(19, 10, 0) << QStringList{"06", "09", "30", "00"};
        QTest::newRow("sunday 19:30") << local(20, 19, 30) << QStringList{"05", "00", "00", "00"};
        QTest::newRow("monday midnight") << local(21, 0, 0) << QStringList{"04", "19", "30", "00"};
        QTest::newRow("thursday, fractions dropped") << local(17, 19, 29, 59, 999) << QStringList{"01", "00", "00", "00"};
    }
    void countdown()
    {
        QFETCH(QDateTime, now);
        QFETCH(QStringList, cells);
        // _remaining yields a duration whose count is in milliseconds, as the addMSecs call in the
        // next test relies on; _cells turns it into the four padded strings.
        QCOMPARE(cellTexts(WelcomeRules::_cells(WelcomeRules::_remaining(now))), cells);
    }

    // Friday 27 March 20:00 is half an hour past that week's gathering, so the next one is 3
    // April. The wall-clock gap is 6 d 23:30, but the clocks skip an hour on the 29th, so the real
    // gap is 6 d 22:30. The cells must therefore show elapsed time, not wall-clock difference.
    void countdownKeepsLocalTimeAcrossDaylightSaving()
    {
        const QTimeZone berlin("Europe/Berlin");
        if (!berlin.isValid())
            QSKIP("no time-zone data");
        // Summer time begins on Sunday 29 March 2026: the next gathering is 19:30 summer time.
        const QDateTime now(QDate(2026, 3, 27), QTime(20, 0), berlin);
        // Adding the remaining milliseconds back onto a zoned QDateTime must land on 19:30 local
        // summer time, which proves the target was computed in local time.
        const QDateTime target = now.addMSecs(WelcomeRules::_remaining(now).count());
        QCOMPARE(target.date(), QDate(2026, 4, 3));
        QCOMPARE(target.time(), QTime(19, 30));
        QCOMPARE(cellTexts(WelcomeRules::_cells(WelcomeRules::_remaining(now))),
                 (QStringList{"06", "22", "30", "00"}));
    }

    // Digits are grouped in threes with commas and the minus sign stays in front of the first
    // group.
    void fmtNum_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("three digits") << qint64(999) << "999";
        QTest::newRow("four digits") << qint64(2148) << "2,148";
        QTest::newRow("six digits") << qint64(100000) << "100,000";
        QTest::newRow("seven digits") << qint64(1234567) << "1,234,567";
        QTest::newRow("negative") << qint64(-2148) << "-2,148";
    }
    void fmtNum()
    {
        QFETCH(qint64, n);
        QFETCH(QString, text);
        QCOMPARE(WelcomeRules::_fmtNum(n), text);
    }

    // Pads to at least two digits and never truncates longer numbers.
    void pad_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00";
        QTest::newRow("nine") << qint64(9) << "09";
        QTest::newRow("ten") << qint64(10) << "10";
        QTest::newRow("fifty-nine") << qint64(59) << "59";
        QTest::newRow("three digits stay") << qint64(120) << "120";
    }
    void pad()
    {
        QFETCH(qint64, n);
        QFETCH(QString, text);
        QCOMPARE(WelcomeRules::_pad(n), text);
    }

    // Expected progress is (t - start) / dur clamped to 0..1; for example (550 - 150) / 800 = 0.5.
    // With zero duration the stage is a step: 0 before start and 1 from start on, with no division
    // by zero.
    void stage_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("dur");
        QTest::addColumn<double>("p");
        QTest::newRow("before start") << 0.0 << 150.0 << 800.0 << 0.0;
        QTest::newRow("at start") << 150.0 << 150.0 << 800.0 << 0.0;
        QTest::newRow("half-way") << 550.0 << 150.0 << 800.0 << 0.5;
        QTest::newRow("at end") << 950.0 << 150.0 << 800.0 << 1.0;
        QTest::newRow("long after") << 3200.0 << 150.0 << 800.0 << 1.0;
        QTest::newRow("zero duration, before") << 99.0 << 100.0 << 0.0 << 0.0;
        QTest::newRow("zero duration, reached") << 100.0 << 100.0 << 0.0 << 1.0;
    }
    void stage()
    {
        QFETCH(double, t);
        QFETCH(double, start);
        QFETCH(double, dur);
        QFETCH(double, p);
        QCOMPARE(WelcomeRules::_stage(t, start, dur), p);
    }

    // Inputs outside 0..1 are clamped first, so -0.2 and 1.3 give the end values. The middle value
    // is only checked to within 1e-5.
    void easeOutCurve_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("start") << 0.0 << 0.0;
        QTest::newRow("middle") << 0.5 << 0.684643;
        QTest::newRow("end") << 1.0 << 1.0;
        QTest::newRow("below range") << -0.2 << 0.0;
        QTest::newRow("above range") << 1.3 << 1.0;
    }
    void easeOutCurve()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        // On failure the message prints the actual eased value, which is easier to compare than a
        // bare boolean failure.
        QVERIFY2(qAbs(easeOut(x) - y) < 1e-5, qPrintable(QString::number(easeOut(x))));
    }

    // At t = 0 every entrance element must have opacity exactly 0. At 3000 and at 3200 each must
    // be fully settled, so nothing may still be moving by 3000 or drift afterwards.
    void entranceStartsInvisibleAndSettles()
    {
        auto invisible = [](const Look &l) { return l.opacity == 0.0; };
        auto settled = [](const Look &l) { return l.opacity == 1.0 && l.dy == 0.0 && l.scale == 1.0; };
        using E = EntranceTimeline;
        for (double t : {0.0, 3000.0, 3200.0}) {
            const bool start = t == 0.0;
            QList<Look> looks{E::logo(t), E::subtitle(t), E::slogan(t), E::motto(t), E::figures(t), E::card(t)};
            // Seven title characters, indexes 0 to 6, are checked alongside the other elements.
            for (int i = 0; i < 7; ++i)
                looks << E::titleChar(i, t);
            for (const Look &l : looks)
                QVERIFY(start ? invisible(l) : settled(l));
            QCOMPARE(E::trailOpacity(t), start ? 0.0 : 1.0);
            // Each footprint of the trail must also read exactly 0 at the start and 1 once
            // settled.
            for (int i = 0; i < E::kTrailFootprints; ++i)
                QCOMPARE(E::footprint(i, t), start ? 0.0 : 1.0);
        }
        QCOMPARE(E::trailProgress(0), 0.0);
        QCOMPARE(E::trailProgress(3000), 1.0);
        // Logo half-way through its reveal: grown from 0.85 and risen from 40 px below.
        const Look logo = E::logo(550);
        // The logo's opacity equals the eased midpoint from easeOutCurve, so at 550 ms the logo is
        // half-way through its stage. Scale and offset are both driven by that same eased value.
        QVERIFY(qAbs(logo.opacity - 0.684643) < 1e-5);
        QVERIFY(qAbs(logo.scale - (0.85 + 0.15 * logo.opacity)) < 1e-12);
        QVERIFY(qAbs(logo.dy - 40 * (1 - logo.opacity)) < 1e-12);
        // The card rises 26 px; the last title character starts at 550 + 6 x 130.
        QCOMPARE(E::card(2000).dy, 26.0);
        QCOMPARE(E::titleChar(6, 1330).opacity, 0.0);
        QVERIFY(E::titleChar(6, 1331).opacity > 0);
    }

    // Once clamps at 1. For Repeat, elapsed 29040 wraps to 2640, and 2640 / 26400 = 0.1.
    // RepeatReverse rises over one duration and falls over the next: 3150 is 1350 ms into the
    // fall, so 1 - 1350 / 1800 = 0.25. At 4050 a new 3600 ms round has begun, and 450 / 1800 =
    // 0.25 on the way up.
    void controllerRuns_data()
    {
        QTest::addColumn<int>("run");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("value");
        // The enum goes into an int column and is cast back to Run in the test slot.
        QTest::newRow("boot half-way") << int(Run::Once) << 3200.0 << 1600.0 << 0.5;
        QTest::newRow("boot stays at the end") << int(Run::Once) << 3200.0 << 9000.0 << 1.0;
        QTest::newRow("road wraps") << int(Run::Repeat) << 26400.0 << 26400.0 + 2640.0 << 0.1;
        QTest::newRow("pulse going up") << int(Run::RepeatReverse) << 1800.0 << 900.0 << 0.5;
        QTest::newRow("pulse at the top") << int(Run::RepeatReverse) << 1800.0 << 1800.0 << 1.0;
        QTest::newRow("pulse coming back") << int(Run::RepeatReverse) << 1800.0 << 3150.0 << 0.25;
        QTest::newRow("pulse next round") << int(Run::RepeatReverse) << 1800.0 << 3600.0 + 450.0 << 0.25;
    }
    void controllerRuns()
    {
        QFETCH(int, run);
        QFETCH(double, duration);
        QFETCH(double, elapsed);
        QFETCH(double, value);
        // Compared with a 1e-9 tolerance rather than QCOMPARE because the wrapped values come from
        // floating-point remainders.
        QVERIFY(qAbs(runValue(Run(run), duration, elapsed) - value) < 1e-9);
    }

    void particlesMadePerSize()
    {
        SeededRandom random(3);
        ParticleSystem field(random);
        // Zero width makes layout report false and create nothing.
        QVERIFY(!field.layout(QSizeF(0, 300)));
        QVERIFY(field.dust().empty());
        QVERIFY(field.layout(QSizeF(230, 380)));
        // Counts at 230x380. The drawing-order test also relies on 42 specks at 100x100.
        QCOMPARE(int(field.dust().size()), 42);
        QCOMPARE(int(field.embers().size()), 26);
        for (const Dust &d : field.dust()) {
            QVERIFY(d.x >= 0 && d.x < 230 && d.y >= 0 && d.y < 380);
            QVERIFY(d.vx >= 0.25 && d.vx < 0.9 && d.alpha >= 0.05 && d.alpha < 0.27);
        }
        for (const Ember &e : field.embers()) {
            // Embers start in the middle 32 to 68 percent of the width and in the lower 45 percent
            // of the height.
            QVERIFY(e.x >= 230 * 0.32 && e.x < 230 * 0.68);
            QVERIFY(e.y >= 380 * 0.55 && e.y < 380);
            QVERIFY(e.drift >= -0.15 && e.drift < 0.15);
        }
        const double firstX = field.dust().front().x;
        // Laying out again at the same size returns false and keeps the particles, shown by an
        // unchanged first x. A new height regenerates them, and the embers follow the new height.
        QVERIFY(!field.layout(QSizeF(230, 380)));
        QCOMPARE(field.dust().front().x, firstX);
        QVERIFY(field.layout(QSizeF(230, 300)));
        QVERIFY(field.dust().front().x != firstX);
        for (const Ember &e : field.embers())
            QVERIFY(e.y >= 300 * 0.55 && e.y < 300);
    }

    // Each scripted value maps through its range's minimum and span. For example, x = 0.1 * 100 =
    // 10, vx at 0 is its minimum 0.25, alpha at 0 is 0.05, and a phase draw of 0.25 gives pi/2, a
    // quarter turn.
    void particlesMadeInDrawingOrder()
    {
        ScriptedRandom random;
        // First dust: x, y, vx, vy, radius, alpha, phase.
        random.next = {0.1, 0.2, 0.0, 1.0, 0.5, 0.0, 0.25};
        ParticleSystem field(random);
        field.layout(QSizeF(100, 200));
        const Dust &d = field.dust().front();
        QCOMPARE(d.x, 10.0);
        QCOMPARE(d.y, 40.0);
        QCOMPARE(d.vx, 0.25);
        QCOMPARE(d.vy, 0.35);
        QCOMPARE(d.radius, 1.4);
        QCOMPARE(d.alpha, 0.05);
        QVERIFY(qAbs(d.phase - M_PI / 2) < 1e-12);
        // First ember (after 42 specks): x, y, riseSpeed, drift, radius, phase.
        random.next = std::deque<double>(42 * 7, 0.5);
        random.next.insert(random.next.end(), {0.0, 1.0, 0.0, 1.0, 0.0, 0.0});
        field.layout(QSizeF(100, 100));
        const Ember &e = field.embers().front();
        // An x draw of 0 gives 0.32 * 100 and a y draw of 1 gives the full height. Rise speed and
        // radius show their minimums and drift its maximum.
        QCOMPARE(e.x, 32.0);
        QCOMPARE(e.y, 100.0);
        QCOMPARE(e.riseSpeed, 0.35);
        QCOMPARE(e.drift, 0.15);
        QCOMPARE(e.radius, 1.0);
    }

    // Motion is scaled by k = dt / 16.6667 ms with vx 0.5. Two frames give 0.5 * 1.998 = 0.999 px.
    // A 200 ms stall is clamped to k = 3, giving 1.5 px. A zero or negative step neither moves the
    // dust nor repaints.
    void dustTick_data()
    {
        QTest::addColumn<double>("dtMs");
        QTest::addColumn<double>("dx");
        QTest::addColumn<bool>("repainted");
        QTest::newRow("one frame") << 16.6667 << 0.5 << true;
        QTest::newRow("two frames") << 33.3 << 0.5 * 33.3 / 16.6667 << true;
        QTest::newRow("a stall is clamped to three frames") << 200.0 << 1.5 << true;
        QTest::newRow("same elapsed time") << 0.0 << 0.0 << false;
        QTest::newRow("elapsed time going back") << -16.0 << 0.0 << false;
    }
    void dustTick()
    {
        QFETCH(double, dtMs);
        QFETCH(double, dx);
        QFETCH(bool, repainted);
        SeededRandom random;
        ParticleSystem field(random);
        field.layout(QSizeF(230, 380));
        field._onTick(1000); // first tick: k clamped, brings _last to 1000
        Dust &d = field._dust.front();
        // The speck is overwritten with known values, vx 0.5 and vy 0.2, so y must move by dx
        // scaled by 0.2 / 0.5.
        d = Dust{100, 100, 0.5, 0.2, 1, 0.2, 0};
        // repaintTick counts the ticks that actually advanced the field, so a rejected step must
        // leave it unchanged.
        const int before = field.repaintTick();
        field._onTick(1000 + dtMs);
        QVERIFY(qAbs(d.x - (100 + dx)) < 1e-9);
        QVERIFY(qAbs(d.y - (100 + dx / 0.5 * 0.2)) < 1e-9);
        QCOMPARE(field.repaintTick(), before + (repainted ? 1 : 0));
    }

    // Before any layout a tick has nothing to advance, so the repaint counter stays at 0 and no
    // dust is created.
    void tickBeforeLayoutDoesNothing()
    {
        SeededRandom random;
        ParticleSystem field(random);
        field._onTick(16);
        field._onTick(32);
        QCOMPARE(field.repaintTick(), 0);
        QVERIFY(field.dust().empty());
    }

    void dustWraps_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("newX");
        QTest::addColumn<double>("newY");
        // Width 200, height 100, one frame (vx 0.5, vy 0.5); the next random number is 0.25.
        QTest::newRow("past the right edge: new height") << 208.0 << 50.0 << -8.0 << 25.0;
        // 207.5 + 0.5 lands exactly on 208, which is not past the 8 px margin. A wrap needs x
        // strictly beyond width + 8.
        QTest::newRow("just inside the right margin") << 207.5 << 50.0 << 208.0 << 50.5;
        // After the bottom wrap y restarts 8 px above the top. x only moves by its normal step.
        QTest::newRow("past the bottom: x kept") << 50.0 << 108.5 << 50.5 << -8.0;
        // The right-edge wrap redraws y as 0.25 * 100 = 25, which is back inside, so the bottom
        // wrap no longer applies.
        QTest::newRow("past both: wrapped right, then fits") << 208.0 << 108.0 << -8.0 << 25.0;
    }
    void dustWraps()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, newX);
        QFETCH(double, newY);
        ScriptedRandom random;
        ParticleSystem field(random);
        field.layout(QSizeF(200, 100));
        field._embers.clear();
        field._dust = {Dust{x, y, 0.5, 0.5, 1, 0.2, 0}};
        random.next = {0.25};
        // The test expects this first tick to move the dust by exactly one frame's worth.
        field._onTick(ParticleSystem::kFrameUnitMs);
        QVERIFY2(qAbs(field._dust[0].x - newX) < 1e-4, qPrintable(QString::number(field._dust[0].x)));
        QVERIFY2(qAbs(field._dust[0].y - newY) < 1e-4, qPrintable(QString::number(field._dust[0].y)));
    }

    void emberRespawns_data()
    {
        QTest::addColumn<double>("rY");
        QTest::addColumn<double>("rX");
        QTest::addColumn<double>("newY");
        QTest::addColumn<double>("newX");
        // Respawn y spans 60 to 100, the lower 40 percent of a 100 px height, and x spans 0.32 to
        // 0.68 of the 200 px width. y is drawn before x, hence the rY, rX queue order.
        QTest::newRow("top of the band, left edge") << 0.0 << 0.0 << 60.0 << 64.0;
        QTest::newRow("bottom of the band, right edge") << 1.0 << 1.0 << 100.0 << 136.0;
    }
    void emberRespawns()
    {
        QFETCH(double, rY);
        QFETCH(double, rX);
        QFETCH(double, newY);
        QFETCH(double, newX);
        ScriptedRandom random;
        ParticleSystem field(random);
        field.layout(QSizeF(200, 100));
        field._dust.clear();
        // Starting above the top edge, one frame's rise sends the ember out and triggers a
        // respawn.
        const Ember rising{100, -9.5, 0.1, 1.0, 2.0, 0.3};
        field._embers = {rising};
        random.next = {rY, rX};
        field._onTick(ParticleSystem::kFrameUnitMs);
        const Ember &e = field._embers[0];
        QCOMPARE(e.y, newY);
        QCOMPARE(e.x, newX);
        QCOMPARE(e.drift, rising.drift);
        QCOMPARE(e.riseSpeed, rising.riseSpeed);
        QCOMPARE(e.radius, rising.radius);
        // Even a respawned ember advances its phase by 0.06 per frame unit.
        QVERIFY(qAbs(e.phase - (rising.phase + 0.06)) < 1e-4);
    }

    void emberSwaysWithThePhaseBeforeTheStep()
    {
        SeededRandom random;
        ParticleSystem field(random);
        field.layout(QSizeF(200, 400));
        field._dust.clear();
        // Only this ember is left, so the seeded random stream has no influence on the expected
        // values.
        field._embers = {Ember{100, 200, 0.1, 0.5, 2, 1.0}};
        field._onTick(ParticleSystem::kFrameUnitMs);
        const Ember &e = field._embers[0];
        const double k = 1.0;
        // The sway term uses the tick time / 900 plus the phase as it stood before this step, 1.0,
        // and not the advanced phase.
        QVERIFY(qAbs(e.x - (100 + (0.1 + 0.2 * std::sin(ParticleSystem::kFrameUnitMs / 900 + 1.0)) * k)) < 1e-9);
        QVERIFY(qAbs(e.y - (200 - 0.5 * k)) < 1e-9);
    }

    void roadLightsOnACanvas_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<QList<int>>("drawn");
        QTest::addColumn<QList<double>>("ys");
        // Light centres follow the canvas bottom: light 0 sits at height - 102, light 1 at height
        // - 132 and light 2 at height - 178. A light is kept while its centre is no more than 20
        // px above the top, so -18 is drawn and -28 is dropped.
        QTest::newRow("100 px: only light 0") << 100.0 << QList<int>{0} << QList<double>{-2};
        QTest::newRow("400 px: all six") << 400.0 << QList<int>{0, 1, 2, 3, 4, 5}
                                         << QList<double>{298, 268, 222, 192, 146, 114};
        QTest::newRow("160 px: light 2 inside the 20-pixel margin") << 160.0 << QList<int>{0, 1, 2}
                                                                    << QList<double>{58, 28, -18};
        QTest::newRow("150 px: light 2 beyond the margin") << 150.0 << QList<int>{0, 1} << QList<double>{48, 18};
    }
    void roadLightsOnACanvas()
    {
        QFETCH(double, height);
        QFETCH(QList<int>, drawn);
        QFETCH(QList<double>, ys);
        // Progress 0 is the start of the road loop.
        const RoadFrame f = roadFrame(QSizeF(230, height), 0);
        QList<int> indexes;
        QList<double> centres;
        for (const auto &l : f.lights) {
            indexes << l.index;
            centres << l.centre.y();
        }
        QCOMPARE(indexes, drawn);
        QCOMPARE(centres, ys);
    }

    void roadGeometryOnA100PixelCanvas()
    {
        const RoadFrame f = roadFrame(QSizeF(230, 100), 0);
        // The road spans 300 px and ends 58 px above the canvas bottom. Its surface spills past
        // both sides of the 230 px width.
        QCOMPARE(f.bottom, 42.0);
        QCOMPARE(f.top, -258.0);
        QCOMPARE(f.surface.boundingRect(), QRectF(-55, -258, 340, 300));
        // At 0 the dashes start one period above the top and at the top edge.
        QCOMPARE(f.dashes.at(0), QRectF(114, -284, 2, 12));
        QCOMPARE(f.dashes.at(1).top(), -258.0);
        QCOMPARE(f.dashes.back().top(), 28.0);
        QCOMPARE(f.lights.front().haloRadius, 18.0);
        QCOMPARE(f.lights.front().coreRadius, 3.0);
    }

    void roadLightPulse_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("light");
        QTest::addColumn<double>("brightness");
        // Brightness runs from 0.65 to 1.0 on a raised cosine with a 2.4 s period. Light 1's 0.5 s
        // phase is subtracted and wrapped, so at 0 s it reads 1.9 s into its cycle. 26.4 s is
        // exactly 11 periods, so the loop joins without a jump.
        QTest::newRow("light 0 dimmest at 0") << 0.0 << 0 << 0.65;
        QTest::newRow("light 0 brightest at 1.2") << 1.2 << 0 << 1.0;
        QTest::newRow("light 1 lags by 0.5") << 1.7 << 1 << 1.0;
        QTest::newRow("light 1 before its phase") << 0.0 << 1 << 0.65 + 0.35 * (0.5 - 0.5 * std::cos(2 * M_PI * (1.9 / 2.4)));
        QTest::newRow("seamless at the loop end") << 26.4 << 0 << 0.65;
    }
    void roadLightPulse()
    {
        QFETCH(double, seconds);
        QFETCH(int, light);
        QFETCH(double, brightness);
        QVERIFY(qAbs(roadLightBrightness(seconds, kRoadLights[light].phase) - brightness) < 1e-9);
    }

    void roadDashesStreamDown()
    {
        // 0.55 s is half a dash period: the dashes have moved 13 px toward the viewer.
        const RoadFrame a = roadFrame(QSizeF(230, 400), 0);
        // roadFrame's second argument is the fraction of the 26.4 s loop. The 1.1 s dash period
        // fits 24 times into the loop, so progress 1.0 puts the dashes back where they began.
        const RoadFrame b = roadFrame(QSizeF(230, 400), 0.55 / 26.4);
        QVERIFY(qAbs(b.dashes.front().top() - (a.dashes.front().top() + 13)) < 1e-9);
        const RoadFrame end = roadFrame(QSizeF(230, 400), 1.0);
        QVERIFY(qAbs(end.dashes.front().top() - a.dashes.front().top()) < 1e-9);
    }

    void logoGeometry_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<QPointF>("pivot");
        // The box and pivot scale linearly from the 200-unit design. At 56 everything is
        // multiplied by 0.28, for example 105 * 0.28 = 29.4 and 175.6515 * 0.28 = 49.182.
        QTest::newRow("hero, 56") << 56.0 << QRectF(29.4, 4.2, 20.72, 41.72) << QPointF(49.182, 42.756);
        QTest::newRow("design size") << 200.0 << QRectF(105, 15, 74, 149) << QPointF(175.6515, 152.69835);
    }
    void logoGeometry()
    {
        QFETCH(double, size);
        QFETCH(QRectF, box);
        QFETCH(QPointF, pivot);
        const QRectF got = walker_badge::imageBox(size);
        QVERIFY2(qAbs(got.x() - box.x()) < 1e-9 && qAbs(got.y() - box.y()) < 1e-9
                     && qAbs(got.width() - box.width()) < 1e-9 && qAbs(got.height() - box.height()) < 1e-9,
                 qPrintable(QString("%1 %2 %3 %4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
        const QPointF p = walker_badge::imagePivot(size);
        QVERIFY(qAbs(p.x() - pivot.x()) < 1e-3 && qAbs(p.y() - pivot.y()) < 1e-3);
    }

    void badgeRingOnSmallCanvas()
    {
        // These are the expected ring radius and stroke width for a 30x30 canvas, checked to
        // 1e-12.
        QVERIFY(qAbs(walker_badge::ringRadius(QSizeF(30, 30)) - 13.8) < 1e-12);
        QVERIFY(qAbs(walker_badge::ringStroke(QSizeF(30, 30)) - 0.525) < 1e-12);
    }

    void groundPathWaves()
    {
        // Qt stores each quadratic segment as a cubic, so the loop recovers the quadratic control
        // as start + 3/2 * (first cubic control - start) and keeps last on the previous on-curve
        // point.
        const QPainterPath path = walker_badge::groundPath();
        QList<double> controlYs;
        QPointF last;
        for (int i = 0; i < path.elementCount(); ++i) {
            const auto e = path.elementAt(i);
            // Quadratic segments are stored as cubics; the first control point of each
            // lies two thirds of the way from the start to the quadratic control.
            const bool endOfCurve = e.type == QPainterPath::CurveToDataElement
                                    && (i + 1 == path.elementCount()
                                        || path.elementAt(i + 1).type != QPainterPath::CurveToDataElement);
            // Only the first control of each cubic is used. Its second control is skipped, and its
            // endpoint just becomes the next start.
            if (e.type == QPainterPath::CurveToElement)
                controlYs << last.y() + (e.y - last.y()) * 3 / 2;
            else if (e.type == QPainterPath::MoveToElement || e.type == QPainterPath::LineToElement || endOfCurve)
                last = QPointF(e.x, e.y);
        }
        // Nine quadratic controls alternate between 154 and 166. The curve itself stays between
        // them, so the path's top is 157 and not 154.
        QCOMPARE(controlYs.size(), 9);
        for (int i = 0; i < 9; ++i)
            QVERIFY2(qAbs(controlYs[i] - (i % 2 == 0 ? 154 : 166)) < 1e-9, qPrintable(QString::number(controlYs[i])));
        const QRectF bounds = path.boundingRect();
        QCOMPARE(bounds.left(), 8.0);
        QCOMPARE(bounds.right(), 188.0);
        QCOMPARE(bounds.bottom(), 192.0);
        QVERIFY(qAbs(bounds.top() - 157.0) < 1e-9);
    }
};

VUZERED_TEST_MAIN(TestWelcomeModels)
#include "tst_welcome_models.moc"
