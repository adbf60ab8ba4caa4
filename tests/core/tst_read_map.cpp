// The read map's stored form and the progress figures computed from it. Local dates are
// taken in Europe/Berlin so that day boundaries and the daylight-saving changes of 2026
// (29 March: 23-hour day, 25 October: 25-hour day) are exercised.
#include "progress/read_map.h"
#include "test_main.h"

#include <QTest>

#include <ctime>
#include <limits>

using namespace vz;

namespace {

// "2026-03-29 01:59:59.999" in the local zone.
QDateTime local(const QString &text)
{
    // Parses in the local zone that initTestCase sets; unparsable text trips the assert in debug
    // builds.
    const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    Q_ASSERT(t.isValid());
    return t;
}

// Milliseconds since the epoch for a local wall-clock time, the unit a read map stores.
qint64 ms(const QString &text) { return local(text).toMSecsSinceEpoch(); }

// Each time gets its own key, stage_01.1.1, stage_01.1.2 and so on, so every mark is a distinct
// section.
ReadMap mapOf(const QStringList &times)
{
    ReadMap map;
    int n = 0;
    for (const QString &t : times)
        map.append({QStringLiteral("stage_01.1.%1").arg(++n), ms(t)});
    return map;
}

} // namespace

class TestReadMap : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
#ifdef Q_OS_WIN
        // Windows' C runtime reads TZ in its own form (with US daylight-saving rules): the
        // zone has to be the machine's. scripts/windows-test.sh gives Wine the host zone
        // Europe/Berlin.
        if (local("2026-03-29 00:00:00.000").msecsTo(local("2026-03-30 00:00:00.000")) != 23 * 3600 * 1000LL)
            QSKIP("the machine's time zone is not Europe/Berlin");
#else
        // Setting TZ and then calling tzset makes the C runtime use that zone for local time
        // during the rest of the run.
        qputenv("TZ", "Europe/Berlin");
        tzset();
#endif
        // Sanity: the zone really switched (spring forward leaves a 23-hour day).
        QCOMPARE(local("2026-03-29 00:00:00.000").msecsTo(local("2026-03-30 00:00:00.000")), 23 * 3600 * 1000LL);
    }

    // Entry by entry: a bad entry is left out and the rest kept; `intact` tells whether
    // anything of the stored text was left out (it is then kept aside before a new mark).
    void decode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<ReadMap>("expected");
        QTest::addColumn<bool>("intact");
        QTest::newRow("empty object") << "{}" << ReadMap{} << true;
        QTest::newRow("order kept") << R"({"stage_02.2.1":5,"stage_01.1.1":7})"
                                    << ReadMap{{"stage_02.2.1", 5}, {"stage_01.1.1", 7}} << true;
        // Fractions are cut toward zero, so 1.9 gives 1 and -1.9 gives -1.
        QTest::newRow("fraction truncated towards zero") << R"({"a":1.9,"b":-1.9})" << ReadMap{{"a", 1}, {"b", -1}} << true;
        QTest::newRow("exponent") << R"({"a":1e3})" << ReadMap{{"a", 1000}} << true;
        // A value that is not a number drops only its own entry and clears intact.
        QTest::newRow("text value left out") << R"({"a":1,"b":"2","c":3})" << ReadMap{{"a", 1}, {"c", 3}} << false;
        QTest::newRow("boolean value left out") << R"({"a":true,"b":2})" << ReadMap{{"b", 2}} << false;
        QTest::newRow("null value left out") << R"({"a":null,"b":2})" << ReadMap{{"b", 2}} << false;
        QTest::newRow("object value left out") << R"({"a":{"updated_at":5},"b":2})" << ReadMap{{"b", 2}} << false;
        // 1e300 is finite but too large for qint64, so only that entry is dropped and decoding
        // goes on.
        QTest::newRow("time beyond 64 bits left out") << R"({"a":1e300,"b":2})" << ReadMap{{"b", 2}} << false;
        // 1e999 is not finite and decoding stops there, so c is lost along with b, unlike the
        // 1e300 case.
        QTest::newRow("non-finite number keeps what came before") << R"({"a":1,"b":1e999,"c":3})" << ReadMap{{"a", 1}} << false;
        // Text cut off mid-entry keeps the entries that were complete before the cut.
        QTest::newRow("cut off inside a time") << R"({"a":1,"b":2,"c":17650)" << ReadMap{{"a", 1}, {"b", 2}} << false;
        QTest::newRow("cut off inside a key") << "{\"a\":1,\"b\":2,\"stage_0" << ReadMap{{"a", 1}, {"b", 2}} << false;
        // Too-deep nesting also stops decoding at that entry, keeping only what came before.
        QTest::newRow("nested too deep keeps what came before")
            << "{\"a\":1,\"b\":" + QString(100, u'[') + QString(100, u']') + "}"
            << ReadMap{{"a", 1}} << false;
        // Anything that is not an object, empty text included, gives an empty map marked not
        // intact, unlike "{}", which is intact.
        QTest::newRow("array") << "[1,2]" << ReadMap{} << false;
        QTest::newRow("top-level number") << "12" << ReadMap{} << false;
        QTest::newRow("empty text") << "" << ReadMap{} << false;
    }
    void decode()
    {
        QFETCH(QString, stored);
        QFETCH(ReadMap, expected);
        QFETCH(bool, intact);
        const readmap::Decoded decoded = readmap::decodeEntries(stored);
        QCOMPARE(decoded.map, expected);
        QCOMPARE(decoded.intact, intact);
        // decode must give the same map as decodeEntries and differs only in dropping the intact
        // flag.
        QCOMPARE(readmap::decode(stored), expected);
    }

    void markingMovesTheTimeAndAppendsNewKeys()
    {
        ReadMap map = readmap::decode(R"({"stage_01.1.1":10,"stage_01.1.2":20})");
        // set changes an existing key's time in place and appends a new key at the end, as the
        // order of encode's output shows.
        readmap::set(map, "stage_01.1.1", 30);
        readmap::set(map, "stage_03.zhu", 40);
        QCOMPARE(readmap::encode(map), QString(R"({"stage_01.1.1":30,"stage_01.1.2":20,"stage_03.zhu":40})"));
        QCOMPARE(readmap::decode(readmap::encode(map)), map);
        // Section ids are used as the screen holds them: no normalising.
        QCOMPARE(readmap::encode(ReadMap{{QStringLiteral("stage_01.灯 "), 1}}), QStringLiteral("{\"stage_01.灯 \":1}"));
    }

    void mergeLatestKeepsTheLaterTimePerSection()
    {
        const ReadMap local{{"a", 10}, {"b", 50}, {"c", 7}};
        const ReadMap server{{"b", 40}, {"a", 20}, {"d", 1}};
        // Keys in both maps take the larger time; local's order comes first, then keys found only
        // on the server, in server order.
        QCOMPARE(readmap::mergeLatest(local, server), (ReadMap{{"a", 20}, {"b", 50}, {"c", 7}, {"d", 1}}));
    }

    void sectionsOfStage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QStringList>("expected");
        // Only keys made of the stage id, a point and a non-empty rest count, and the rest is
        // returned: "stage_03." has nothing after the point and "stage_033.1" belongs to another
        // stage.
        const QString map = R"({"stage_03.3.1":1,"stage_03.zhu":2,"stage_13.13.2":3,"stage_03.":4,"stage_033.1":5})";
        QTest::newRow("stage 3") << map << "stage_03" << QStringList{"3.1", "zhu"};
        QTest::newRow("stage 13") << map << "stage_13" << QStringList{"13.2"};
        // stage_0 is a prefix of stage_03 but is not followed by a point, so nothing matches.
        QTest::newRow("prefix must end at the point") << map << "stage_0" << QStringList{};
        QTest::newRow("nothing read") << "{}" << "stage_03" << QStringList{};
    }
    void sectionsOfStage()
    {
        QFETCH(QString, stored);
        QFETCH(QString, stage);
        QFETCH(QStringList, expected);
        QCOMPARE(readmap::sectionsOfStage(readmap::decode(stored), stage), expected);
    }

    void currentStage_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("fails");
        // The stage is the highest N among stage_N. matches: the first match in each key counts,
        // it may sit anywhere in the key, and leading zeros are dropped.
        QTest::newRow("highest wins") << QStringList{"stage_02.2.1", "stage_10.10.4", "stage_09.zhu"} << 10 << false;
        QTest::newRow("nothing read") << QStringList{} << 0 << false;
        QTest::newRow("no point after the number") << QStringList{"stage_05"} << 0 << false;
        QTest::newRow("match anywhere in the key") << QStringList{"x.stage_07.1"} << 7 << false;
        QTest::newRow("first match of a key counts") << QStringList{"stage_02.stage_09.1"} << 2 << false;
        QTest::newRow("leading zeros") << QStringList{"stage_0024.1"} << 24 << false;
        // A number too large for int makes the whole result empty rather than 0.
        QTest::newRow("number beyond an integer") << QStringList{"stage_99999999999.1"} << 0 << true;
    }
    void currentStage()
    {
        QFETCH(QStringList, keys);
        QFETCH(int, expected);
        QFETCH(bool, fails);
        ReadMap map;
        for (const QString &key : keys)
            map.append({key, 1});
        const auto stage = readmap::currentStage(map);
        QCOMPARE(!stage.has_value(), fails);
        if (stage)
            QCOMPARE(*stage, expected);
    }

    void weeklyReadCount_data()
    {
        QTest::addColumn<ReadMap>("map");
        QTest::addColumn<int>("expected");
        // now is an arbitrary instant; week is 7 × 24 × 3600 × 1000 = 604,800,000 ms.
        constexpr qint64 now = 1'800'000'000'000;
        constexpr qint64 week = 604'800'000;
        // The window starts at now - week inclusive and has no upper end.
        QTest::newRow("exactly seven days ago counts") << ReadMap{{"a", now - week}} << 1;
        QTest::newRow("a millisecond earlier does not") << ReadMap{{"a", now - week - 1}} << 0;
        QTest::newRow("now") << ReadMap{{"a", now}} << 1;
        QTest::newRow("future marks count") << ReadMap{{"a", now + week * 10}} << 1;
        // Each key counts once, and c at time 0 lies outside the window, giving 2.
        QTest::newRow("each section once") << ReadMap{{"a", now - 1}, {"b", now - 2}, {"c", 0}} << 2;
        // Extreme times are compared without wrapping: the minimum falls outside the window and
        // the maximum counts as a future mark, giving 1.
        QTest::newRow("extreme stored times") << ReadMap{{"a", std::numeric_limits<qint64>::min()},
                                                         {"b", std::numeric_limits<qint64>::max()}}
                                              << 1;
    }
    void weeklyReadCount()
    {
        QFETCH(ReadMap, map);
        QFETCH(int, expected);
        QCOMPARE(readmap::weeklyReadCount(map, 1'800'000'000'000), expected);
    }

    void streak_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<int>("expected");
        const QString noon = "2026-06-10 12:00:00.000";
        // The run counts whole local calendar days back from today, and with no mark today it may
        // still start from yesterday.
        QTest::newRow("today and yesterday") << noon << QStringList{"2026-06-10 08:00:00.000", "2026-06-09 08:00:00.000"} << 2;
        QTest::newRow("only yesterday") << noon << QStringList{"2026-06-09 23:59:59.999"} << 1;
        // A latest mark two days back gives no run at all.
        QTest::newRow("only the day before yesterday") << noon << QStringList{"2026-06-08 12:00:00.000"} << 0;
        QTest::newRow("nothing") << noon << QStringList{} << 0;
        // The missing day stops the count at 2 although an older mark exists.
        QTest::newRow("gap ends the run") << noon
                                          << QStringList{"2026-06-10 01:00:00.000", "2026-06-09 01:00:00.000",
                                                         "2026-06-07 01:00:00.000"}
                                          << 2;
        QTest::newRow("first millisecond of today") << "2026-06-10 00:00:00.000"
                                                    << QStringList{"2026-06-10 00:00:00.000", "2026-06-09 00:00:00.000"} << 2;
        // Today has a mark but yesterday has none, so the run is 1 even at today's last
        // millisecond.
        QTest::newRow("last millisecond of today, yesterday missing")
            << "2026-06-10 23:59:59.999" << QStringList{"2026-06-10 00:00:00.000", "2026-06-08 23:59:59.999"} << 1;
        // Marks dated after today neither start nor extend the run.
        QTest::newRow("future marks do not extend the run")
            << noon << QStringList{"2026-06-11 09:00:00.000", "2026-06-10 09:00:00.000"} << 1;
        QTest::newRow("only a future mark") << noon << QStringList{"2026-06-11 09:00:00.000"} << 0;
        // Calendar days, not 24-hour steps: the 23-hour day of 29 March.
        QTest::newRow("across spring forward")
            << "2026-03-30 00:30:00.000"
            << QStringList{"2026-03-28 23:30:00.000", "2026-03-29 00:10:00.000", "2026-03-30 00:10:00.000"} << 3;
        // A mark after the skipped hour still falls on that short day, which joins the day before
        // for a run of 2.
        QTest::newRow("spring-forward day itself")
            << "2026-03-29 23:59:59.999" << QStringList{"2026-03-29 03:00:00.000", "2026-03-28 00:00:00.000"} << 2;
        // The 25-hour day of 25 October: 24 hours after its first minute is still that day.
        QTest::newRow("across fall back")
            << "2026-10-26 00:05:00.000"
            << QStringList{"2026-10-24 23:59:00.000", "2026-10-25 00:01:00.000", "2026-10-25 23:59:00.000"} << 2;
        // The mark and now are 23 hours apart by the clock but 24 hours apart in elapsed time;
        // both lie on the long day, which joins the previous day for 2.
        QTest::newRow("fall-back day, 24 hours later")
            << "2026-10-25 23:30:00.000" << QStringList{"2026-10-25 00:30:00.000", "2026-10-24 12:00:00.000"} << 2;
    }
    void streak()
    {
        QFETCH(QString, now);
        QFETCH(QStringList, marks);
        QFETCH(int, expected);
        // streak returns an optional, and every row here expects a value.
        QCOMPARE(readmap::streak(mapOf(marks), local(now)), std::optional<int>(expected));
        // The same instant given in UTC counts by the local calendar all the same.
        QCOMPARE(readmap::streak(mapOf(marks), local(now).toUTC()), std::optional<int>(expected));
    }

    void streakFailsOnlyForUnrepresentableTimes()
    {
        const ReadMap extreme{{"a", std::numeric_limits<qint64>::max()}};
        const auto result = readmap::streak(extreme, local("2026-06-10 12:00:00.000"));
        // Either the time is refused, or it is a far-future date that never joins the run.
        QVERIFY(!result || *result == 0);
        // The current stage stands regardless.
        QCOMPARE(readmap::currentStage({{"stage_04.1", std::numeric_limits<qint64>::max()}}), std::optional<int>(4));
    }
};

VUZERED_TEST_MAIN(TestReadMap)
#include "tst_read_map.moc"
