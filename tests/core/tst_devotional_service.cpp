/*
 * Exercises the daily devotional service: the stored pointer that picks the day's lamp, the
 * entries today() returns over a run of days, the Sunday rotation, the source label, and how the
 * service reacts to missing or malformed asset files. Each test builds a MemoryEnvironment. Where
 * assets are needed, an AssetFolder writes lamps_index.json and stages_index.json into a temporary
 * root registered on that environment. today() runs the service task through runTask, so calls
 * with different moments act as requests on different days. Stored state lives in the
 * environment's preferences under keys such as devotional_ptr and devotional_date.
 */
#include "devotional/devotional_rules.h"
#include "platform/environment.h"
#include "run_task.h"
#include "services/devotional_service.h"
#include "services/user_service.h"
#include "store/preferences_store.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vz {

namespace {

// An asset folder of the test's own, with assets/data/ inside, installed as the asset root.
class AssetFolder {
public:
    // The temporary directory lives only as long as the AssetFolder, so the asset root set on the
    // environment is valid only while this object exists.
    explicit AssetFolder(MemoryEnvironment &env)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("assets/data"));
        env.assetRoot = m_dir.path();
    }
    void write(const char *name, const QByteArray &bytes)
    {
        // Truncate lets a test overwrite a file it wrote earlier, as failedLoadIsNotKept and
        // loadedFilesAreKeptForTheRun do.
        QFile f(m_dir.path() + QStringLiteral("/assets/data/") + QString::fromLatin1(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // `count` lamps whose ref is "ref N" (N from 0), all in stage_02, section 2.N.
    void writeLamps(int count)
    {
        QByteArray json = "{\"lamps\":[";
        for (int i = 0; i < count; ++i) {
            // A comma goes before every entry except the first. With count 3 the list holds "ref
            // 0" to "ref 2" in sections 2.0 to 2.2.
            json += (i ? "," : "") + QStringLiteral("{\"stage\":\"stage_02\",\"section\":\"2.%1\",\"ref\":\"ref %1\","
                                                    "\"text\":\"text %1\",\"interp\":\"interp %1\"}")
                                         .arg(i)
                                         .toUtf8();
        }
        write("lamps_index.json", json + "]}");
    }
    // stage_02 gets the theme that weekday labels are expected to show between the stage number
    // and the section.
    void writeStages() { write("stages_index.json", "{\"stages\":{\"stage_02\":{\"theme\":\"同行\"}}}"); }

private:
    QTemporaryDir m_dir;
};

// The default of 09:00 lets a bare date give a moment well inside that day.
QDateTime at(int y, int m, int d, int h = 9, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// 2026-12-14 is a Monday; 2026-12-19 a Saturday; 2026-12-20 a Sunday.
const QDateTime kMonday = at(2026, 12, 14);

// The lamp index of a weekday entry ("ref N"), -1 for a Sunday entry, -2 for anything else.
int lampIndexOf(const std::optional<DevotionalEntry> &e)
{
    // Returns -3 when there is no entry at all, so a failed load differs from both other kinds.
    if (!e)
        return -3;
    if (e->isSunday)
        return -1;
    if (!e->lamp)
        return -2;
    // mid(4) skips the "ref " prefix that writeLamps puts before the index.
    return e->lamp->ref.mid(4).toInt();
}

} // namespace

class TestDevotionalService : public QObject {
    Q_OBJECT

    static std::optional<DevotionalEntry> today(const QDateTime &now)
    {
        // runTask's own optional and the entry's optional are merged into one, so an empty result
        // at either level reads as no entry.
        return vz::test::runTask(DevotionalService::today(now)).value_or(std::nullopt);
    }

private Q_SLOTS:
    void advancePtr_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QVariant>("storedDay"); // invalid: absent
        QTest::addColumn<QVariant>("storedPtr");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariant>("dayAfter");
        QTest::addColumn<QVariant>("ptrAfter");
        const QVariant none;
        const QDateTime now = kMonday;
        // With nothing stored, the absent pointer counts as 0 and the absent date differs from
        // today. So the very first request already moves to 1 and stores today's date.
        QTest::newRow("first request of all") << 5 << none << none << now << 1 << QVariant("2026-12-14") << QVariant(1);
        QTest::newRow("same day holds") << 5 << QVariant("2026-12-14") << QVariant(1) << now << 1
                                        << QVariant("2026-12-14") << QVariant(1);
        QTest::newRow("next day moves") << 5 << QVariant("2026-12-13") << QVariant(1) << now << 2
                                        << QVariant("2026-12-14") << QVariant(2);
        QTest::newRow("wraps after the last") << 5 << QVariant("2026-12-13") << QVariant(4) << now << 0
                                              << QVariant("2026-12-14") << QVariant(0);
        QTest::newRow("three days skipped move one") << 5 << QVariant("2026-12-10") << QVariant(2) << now << 3
                                                     << QVariant("2026-12-14") << QVariant(3);
        QTest::newRow("one lamp, first") << 1 << none << none << now << 0 << QVariant("2026-12-14") << QVariant(0);
        QTest::newRow("one lamp, new day rewrites the date") << 1 << QVariant("2026-12-13") << QVariant(0) << now << 0
                                                             << QVariant("2026-12-14") << QVariant(0);
        // On the same day, an out-of-range pointer is clamped to count - 1 for the answer, but the
        // stored 9 is left as it is.
        QTest::newRow("stored 9 of 4, same day clamps") << 4 << QVariant("2026-12-14") << QVariant(9) << now << 3
                                                        << QVariant("2026-12-14") << QVariant(9);
        // On a new day the step wraps: (9 + 1) % 4 = 2, and 2 is what gets stored.
        QTest::newRow("stored 9 of 4, next day wraps") << 4 << QVariant("2026-12-13") << QVariant(9) << now << 2
                                                       << QVariant("2026-12-14") << QVariant(2);
        // Wrapping uses a non-negative remainder: -3 + 1 = -2, which maps to 3 for five lamps.
        QTest::newRow("negative stored wraps into range") << 5 << QVariant("2026-12-13") << QVariant(-3) << now << 3
                                                          << QVariant("2026-12-14") << QVariant(3);
        QTest::newRow("negative stored, same day clamps to 0") << 5 << QVariant("2026-12-14") << QVariant(-3) << now
                                                               << 0 << QVariant("2026-12-14") << QVariant(-3);
        // The stored day "x" never matches, so the pointer steps. qint64 max (2^63 - 1) leaves 3
        // modulo 4, and the expected 0 equals (3 + 1) % 4, so the step must stay correct at this
        // edge.
        QTest::newRow("largest integer does not overflow")
            << 4 << QVariant("x") << QVariant(std::numeric_limits<qint64>::max()) << now << 0
            << QVariant("2026-12-14") << QVariant(0);
        // Any stored day that differs from today counts, even a later one, so a clock moved back
        // still advances the pointer.
        QTest::newRow("clock set back counts as a new day") << 5 << QVariant("2026-12-15") << QVariant(1) << now << 2
                                                            << QVariant("2026-12-14") << QVariant(2);
        // Days are compared as strings, and dayString writes no leading zeros. So "2025-03-07"
        // does not match "2025-3-7", and the pointer advances on what is the same calendar date.
        QTest::newRow("padded stored day differs") << 5 << QVariant("2025-03-07") << QVariant(1) << at(2025, 3, 7) << 2
                                                   << QVariant("2025-3-7") << QVariant(2);
        // With no entries the call returns 0 and writes neither key.
        QTest::newRow("no entries touches nothing") << 0 << QVariant("2026-12-13") << QVariant(7) << now << 0
                                                    << QVariant("2026-12-13") << QVariant(7);
    }
    void advancePtr()
    {
        QFETCH(int, count);
        QFETCH(QVariant, storedDay);
        QFETCH(QVariant, storedPtr);
        QFETCH(QDateTime, now);
        QFETCH(int, index);
        QFETCH(QVariant, dayAfter);
        QFETCH(QVariant, ptrAfter);
        MemoryEnvironment env;
        if (storedDay.isValid())
            QVERIFY(vz::test::runVoidTask(env.prefs().setString("p_date", storedDay.toString())));
        if (storedPtr.isValid())
            QVERIFY(vz::test::runVoidTask(env.prefs().setInt("p", storedPtr.toLongLong())));
        // The arguments are the pointer key, its date key, the entry count and the moment.
        QCOMPARE(vz::test::runTask(DevotionalService::_advancePtr("p", "p_date", count, now)), std::optional<int>(index));
        QCOMPARE(env.prefs().getString("p_date"), std::optional<QString>(dayAfter.toString()));
        QCOMPARE(env.prefs().getInt("p"), std::optional<qint64>(ptrAfter.toLongLong()));
    }

    // Several requests in a row through today(): the lamp index each one gets (-1: Sunday).
    void requestSequence_data()
    {
        QTest::addColumn<int>("lamps");
        QTest::addColumn<QList<QDateTime>>("moments");
        QTest::addColumn<QList<int>>("indices");
        // A second request on the same day holds, each new day steps by one, and the fifth weekday
        // wraps from 4 back to 0.
        QTest::newRow("five lamps over the days")
            << 5 << QList<QDateTime>{kMonday, kMonday.addSecs(3600), kMonday.addDays(1), kMonday.addDays(2),
                                     kMonday.addDays(3), kMonday.addDays(4)}
            << QList<int>{1, 1, 2, 3, 4, 0};
        // The day boundary is midnight, so two seconds apart across it are two days.
        QTest::newRow("midnight moves the pointer")
            << 5 << QList<QDateTime>{at(2026, 12, 15, 23, 59, 59), at(2026, 12, 16, 0, 0, 1)} << QList<int>{1, 2};
        // An eight-day gap still steps only once, because only a change of date is seen.
        QTest::newRow("a skipped week moves one")
            << 5 << QList<QDateTime>{kMonday, kMonday.addDays(8)} << QList<int>{1, 2};
        QTest::newRow("one lamp always the first")
            << 1 << QList<QDateTime>{kMonday, kMonday.addDays(1), kMonday.addDays(2)} << QList<int>{0, 0, 0};
        // Saturday gives 1, Sunday gives a Sunday entry, and Monday gives 2. So the Sunday request
        // did not move the weekday pointer.
        QTest::newRow("a Sunday leaves the weekday pointer alone")
            << 5 << QList<QDateTime>{at(2026, 12, 19), at(2026, 12, 20), at(2026, 12, 21)} << QList<int>{1, -1, 2};
    }
    void requestSequence()
    {
        QFETCH(int, lamps);
        QFETCH(QList<QDateTime>, moments);
        QFETCH(QList<int>, indices);
        MemoryEnvironment env;
        AssetFolder assets(env);
        assets.writeLamps(lamps);
        assets.writeStages();
        QList<int> got;
        for (const QDateTime &now : moments)
            got.append(lampIndexOf(today(now)));
        QCOMPARE(got, indices);
    }

    void weekdayEntryCarriesLampAndLabel()
    {
        MemoryEnvironment env;
        AssetFolder assets(env);
        assets.writeLamps(3);
        assets.writeStages();
        // The first request with three lamps lands on index 1. The entry is built from "ref 1" in
        // section 2.1, and the label joins stage number 2, the theme from stages_index.json and
        // the section.
        const auto e = today(kMonday);
        QVERIFY(e);
        QVERIFY(!e->isSunday);
        QCOMPARE(e->title, QStringLiteral("ref 1"));
        QCOMPARE(e->sourceLabel, QStringLiteral("第2程 · 同行 · 2.1"));
        QCOMPARE(e->displayText(), QStringLiteral("text 1"));
        QCOMPARE(e->displayCommentary(), QStringLiteral("interp 1"));
        // A weekday entry carries its content through the lamp, leaving the Sunday-only fields
        // empty.
        QVERIFY(!e->ref && !e->text && !e->note);
    }

    void sundayWithoutStoredValues()
    {
        MemoryEnvironment env;
        AssetFolder assets(env); // no asset files at all: a Sunday reads none
        // Weekday values are stored first to show that the Sunday request neither reads nor
        // changes them.
        QVERIFY(vz::test::runVoidTask(env.prefs().setInt("devotional_ptr", 3)));
        QVERIFY(vz::test::runVoidTask(env.prefs().setString("devotional_date", "2026-12-19")));
        const auto e = today(at(2026, 12, 20, 8));
        QVERIFY(e);
        QVERIFY(e->isSunday);
        QVERIFY(!e->lamp);
        QCOMPARE(e->ref, std::optional<QString>(QStringLiteral("马太福音 18:20")));
        QCOMPARE(e->title, QStringLiteral("周日：去线下，见肢体"));
        QCOMPARE(e->sourceLabel, QStringLiteral("周日 · 去线下见面"));
        QCOMPARE(e->displayCommentary(), QStringLiteral("周日，找两三个人，奉主的名相聚——祂应许在那里等你。"));
        QCOMPARE(env.prefs().getInt("devotional_ptr"), std::optional<qint64>(3));
        QCOMPARE(env.prefs().getString("devotional_date"), std::optional<QString>("2026-12-19"));
        // Sundays keep their own date and pointer keys. Starting from none, that pointer steps to
        // 1, just as the weekday one does on its first request.
        QCOMPARE(env.prefs().getString("devotional_sun_date"), std::optional<QString>("2026-12-20"));
        QCOMPARE(env.prefs().getInt("devotional_sun_ptr"), std::optional<qint64>(1));
    }

    void sundaysCycleThroughTheSevenRows()
    {
        MemoryEnvironment env;
        AssetFolder assets(env);
        QStringList refs;
        // Eight consecutive Sundays from 2026-12-20. The eighth repeats the first, so the rotation
        // has seven rows and advances once a week. The dereference relies on a Sunday entry
        // existing even with no asset files.
        for (int week = 0; week < 8; ++week)
            refs.append(today(at(2026, 12, 20).addDays(7 * week))->displayRef());
        QCOMPARE(refs, (QStringList{"马太福音 18:20", "诗篇 133:1", "使徒行传 2:46", "箴言 27:17", "传道书 4:9-10",
                                    "周日寄语", "希伯来书 10:25", "马太福音 18:20"}));
    }

    // Broken or unusual files: whether today() gives an entry, and which kind.
    void assetShapes_data()
    {
        QTest::addColumn<QByteArray>("lamps"); // "-": file missing
        QTest::addColumn<QByteArray>("stages");
        QTest::addColumn<QString>("outcome"); // "fail", "fallback", or the expected source label
        const QByteArray oneLamp = R"({"lamps":[{"stage":"stage_03","section":"3.2","ref":"r","text":"t"}]})";
        const QByteArray stages = R"({"stages":{}})";
        // A lamp file that is missing or of the wrong shape fails, while an absent, null or empty
        // lamp list falls back. The empty list falls back even with the stage index missing.
        QTest::newRow("lamp file missing") << QByteArray("-") << stages << "fail";
        QTest::newRow("lamp file not JSON") << QByteArray("{\"lamps\":[") << stages << "fail";
        QTest::newRow("top level an array") << QByteArray("[]") << stages << "fail";
        QTest::newRow("lamps a string") << QByteArray(R"({"lamps":"x"})") << stages << "fail";
        QTest::newRow("lamp not an object") << QByteArray(R"({"lamps":[null]})") << stages << "fail";
        QTest::newRow("lamp field a number") << QByteArray(R"({"lamps":[{"ref":3}]})") << stages << "fail";
        QTest::newRow("no lamps key") << QByteArray("{}") << stages << "fallback";
        QTest::newRow("lamps null") << QByteArray(R"({"lamps":null})") << stages << "fallback";
        QTest::newRow("empty lamps, stages missing") << QByteArray(R"({"lamps":[]})") << QByteArray("-") << "fallback";
        // Null stage and section fields read as empty text, so the label has no number, theme or
        // section.
        QTest::newRow("null lamp fields read as empty")
            << QByteArray(R"({"lamps":[{"stage":null,"section":null}]})") << stages << "第程 ·  · ";
        // Once there is a lamp, the stage index is required and must be an object of object
        // summaries. An absent entry, a null index or a null summary only leaves the theme empty.
        QTest::newRow("stage index missing") << oneLamp << QByteArray("-") << "fail";
        QTest::newRow("stages a list") << oneLamp << QByteArray(R"({"stages":[]})") << "fail";
        QTest::newRow("a summary a string") << oneLamp << QByteArray(R"({"stages":{"stage_09":"x"}})") << "fail";
        QTest::newRow("stage absent from the index") << oneLamp << stages << "第3程 ·  · 3.2";
        QTest::newRow("stages null") << oneLamp << QByteArray(R"({"stages":null})") << "第3程 ·  · 3.2";
        QTest::newRow("null summary") << oneLamp << QByteArray(R"({"stages":{"stage_03":null}})") << "第3程 ·  · 3.2";
        QTest::newRow("theme a number") << oneLamp << QByteArray(R"({"stages":{"stage_03":{"theme":1}}})") << "fail";
        // Only the lamp's own stage summary is examined, so a bad title on stage_04 does no harm.
        QTest::newRow("title of another stage unread")
            << oneLamp << QByteArray(R"({"stages":{"stage_03":{"theme":"A"},"stage_04":{"title":5}}})")
            << "第3程 · A · 3.2";
    }
    void assetShapes()
    {
        QFETCH(QByteArray, lamps);
        QFETCH(QByteArray, stages);
        QFETCH(QString, outcome);
        MemoryEnvironment env;
        AssetFolder assets(env);
        if (lamps != "-")
            assets.write("lamps_index.json", lamps);
        if (stages != "-")
            assets.write("stages_index.json", stages);
        const auto e = today(kMonday);
        if (outcome == "fail") {
            QVERIFY(!e);
            return;
        }
        QVERIFY(e);
        if (outcome == "fallback") {
            QCOMPARE(*e, DevotionalEntry::fallback());
            // A fallback is expected to write no preference whose key contains "devotional", so no
            // pointer or date is stored.
            QVERIFY(env.prefs().keys().filter("devotional").isEmpty());
        } else {
            QCOMPARE(e->sourceLabel, outcome);
        }
    }

    void sourceLabel_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QString>("label"); // "-": no label (the summary is malformed)
        QTest::newRow("theme") << "stage_03" << QByteArray(R"({"theme":"信心"})") << "第3程 · 信心 · 3.2";
        // An empty theme falls back to the text before the first full-width bar in the title. A
        // title that starts with a bar gives an empty theme.
        QTest::newRow("empty theme takes the title's first piece")
            << "stage_03" << QByteArray(R"({"theme":"","title":"A｜B｜C"})") << "第3程 · A · 3.2";
        QTest::newRow("title without a bar") << "stage_03" << QByteArray(R"({"title":"启程"})") << "第3程 · 启程 · 3.2";
        QTest::newRow("title starting with a bar") << "stage_03" << QByteArray(R"({"title":"｜B"})") << "第3程 ·  · 3.2";
        QTest::newRow("no summary") << "stage_03" << QByteArray("{}") << "第3程 ·  · 3.2";
        // The stage number is read after every "stage_" prefix is removed. Text that is not a
        // number, or an empty stage, leaves the number out.
        QTest::newRow("unpadded stage") << "stage_12" << QByteArray("{}") << "第12程 ·  · 3.2";
        QTest::newRow("every prefix removed") << "stage_stage_7" << QByteArray("{}") << "第7程 ·  · 3.2";
        QTest::newRow("not a number") << "stage_x" << QByteArray("{}") << "第程 ·  · 3.2";
        QTest::newRow("empty stage") << "" << QByteArray("{}") << "第程 ·  · 3.2";
        // A title of the wrong type only fails when it is needed, that is, when no usable theme is
        // present.
        QTest::newRow("non-text title read") << "stage_03" << QByteArray(R"({"title":["A"]})") << "-";
        QTest::newRow("non-text title unread") << "stage_03" << QByteArray(R"({"theme":"T","title":1})")
                                               << "第3程 · T · 3.2";
    }
    void sourceLabel()
    {
        QFETCH(QString, stage);
        QFETCH(QByteArray, info);
        QFETCH(QString, label);
        const LampEntry lamp{stage, "3.2", {}, {}, {}};
        // parseJson's result is dereferenced directly, and every info in the table is valid JSON.
        const auto got = devotional::sourceLabel(lamp, *parseJson(info));
        QCOMPARE(got, label == "-" ? std::nullopt : std::optional<QString>(label));
    }

    void failedLoadIsNotKept()
    {
        MemoryEnvironment env;
        AssetFolder assets(env);
        // A lamp that is not an object makes this request fail. The next call is then expected to
        // read the rewritten file, so a failed load is not kept.
        assets.write("lamps_index.json", "{\"lamps\":[1]}");
        assets.writeStages();
        QVERIFY(!today(kMonday));
        assets.writeLamps(2);
        QCOMPARE(lampIndexOf(today(kMonday)), 1);
    }

    void loadedFilesAreKeptForTheRun()
    {
        MemoryEnvironment env;
        AssetFolder assets(env);
        assets.write("lamps_index.json", "{}");
        QCOMPARE(*today(kMonday), DevotionalEntry::fallback());
        assets.writeLamps(3);
        assets.writeStages();
        // The empty list was kept.
        QCOMPARE(*today(kMonday), DevotionalEntry::fallback());

        // A second environment with its own asset folder is expected to load its files afresh, not
        // reuse the first one's kept list.
        MemoryEnvironment other;
        AssetFolder second(other);
        second.writeLamps(3);
        second.writeStages();
        QCOMPARE(today(kMonday)->sourceLabel, QStringLiteral("第2程 · 同行 · 2.1"));
        // Both files are rewritten, yet the next day's entry still shows the old theme and the
        // kept lamp 2.2. So the loaded lamps and the stage index are both kept for the run.
        second.write("stages_index.json", "{\"stages\":{\"stage_02\":{\"theme\":\"换了\"}}}");
        second.write("lamps_index.json", "{}");
        QCOMPARE(today(kMonday.addDays(1))->sourceLabel, QStringLiteral("第2程 · 同行 · 2.2"));
    }

    void cardPassage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Eighty copies of one Basic Multilingual Plane character, each a single UTF-16 unit.
        const QString eighty = QString(80, QChar(0x5149));
        QTest::newRow("empty") << "" << "";
        QTest::newRow("exactly 80 whole") << eighty << eighty;
        // Text longer than 80 units is cut to 80 and ends with an ellipsis, while exactly 80 is
        // left whole.
        QTest::newRow("81 cut to 80") << eighty + "x" << eighty + "…";
        // The emoji is a surrogate pair at units 79 and 80. Keeping it would need 81 units, so the
        // whole pair is dropped instead of split.
        QTest::newRow("pair straddling the limit left out whole")
            << QString(79, QChar(0x5149)) + QString::fromUtf8("😀") + "x" << QString(79, QChar(0x5149)) + "…";
        // At units 78 and 79 the pair ends within 80 and is kept before the ellipsis.
        QTest::newRow("pair just inside kept")
            << QString(78, QChar(0x5149)) + QString::fromUtf8("😀") + "x"
            << QString(78, QChar(0x5149)) + QString::fromUtf8("😀") + "…";
    }
    void cardPassage()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(devotional::cardPassage(text), shown);
    }

    void dayStringHasNoLeadingZeros_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("day");
        // This form is what advancePtr stores and compares as the day key.
        QTest::newRow("single digits") << QDate(2025, 3, 7) << "2025-3-7";
        QTest::newRow("double digits") << QDate(2026, 12, 16) << "2026-12-16";
    }
    void dayStringHasNoLeadingZeros()
    {
        QFETCH(QDate, date);
        QFETCH(QString, day);
        QCOMPARE(devotional::dayString(date), day);
    }

    void completeDevotionalCountsTheDay_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("presses");
        QTest::addColumn<qint64>("after");
        // One press adds one to the stored count, which starts from 0 when nothing is stored.
        QTest::newRow("absent, one press") << QVariant() << 1 << qint64(1);
        QTest::newRow("an existing count carries on") << QVariant(1) << 1 << qint64(2);
        QTest::newRow("two quick presses count the day once") << QVariant(5) << 2 << qint64(6);
    }
    void completeDevotionalCountsTheDay()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, presses);
        QFETCH(qint64, after);
        MemoryEnvironment env;
        if (stored.isValid())
            QVERIFY(vz::test::runVoidTask(env.prefs().setInt("devotional_days", stored.toLongLong())));
        const QDate day(2026, 12, 16);
        // Start every press before awaiting any of them.
        std::vector<QCoro::Task<bool>> pending;
        // Two presses on the same day overlap here, and a count of 5 is still expected to rise
        // only to 6.
        for (int i = 0; i < presses; ++i)
            pending.push_back(UserService::completeDevotional(day));
        for (auto &task : pending)
            QVERIFY(vz::test::runTask(std::move(task)).has_value());
        QCOMPARE(env.prefs().getInt("devotional_days"), std::optional<qint64>(after));
        // devotionalDays is expected to report the same stored count.
        QCOMPARE(UserService::devotionalDays(), after);
    }
};

} // namespace vz

VUZERED_TEST_MAIN(vz::TestDevotionalService)
#include "tst_devotional_service.moc"
