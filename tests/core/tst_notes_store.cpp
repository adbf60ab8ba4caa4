// The reader's bookmarks, notes and reflections (timed-entry maps with tombstones) and
// the devotional-day counter, on the real preferences file across runs.
#include "devotional/devotional_entry.h"
#include "notes/note_items.h"
#include "notes/timed_map.h"
#include "platform/environment.h"
#include "run_task.h"
#include "services/notes_service.h"
#include "services/user_service.h"
#include "store/preferences_store.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vz;
using vz::test::runTask;
using vz::test::runVoidTask;

namespace {

// Fixed start time for the test clock, so every stored updated_at and every reflection's day key
// is the same on every run.
const QDateTime kMorning(QDate(2026, 12, 16), QTime(8, 0));
// One day in milliseconds (86,400,000), held as qint64 so multiples such as 20 * kDay for the test
// clock stay 64-bit.
constexpr qint64 kDay = 24 * 3600 * 1000LL;

Json parsed(const char *json)
{
    return Json::parse(json);
}

// Keeps list order, so a comparison against a QStringList checks the sort order as well as which
// keys are present.
QStringList keysOf(const QList<NoteItem> &items)
{
    QStringList keys;
    for (const NoteItem &item : items)
        keys.append(item.key);
    return keys;
}

} // namespace

// The first tests call the timedmap and noteitems functions on bare Json; the rest call the static
// NotesService and UserService functions, always after building a MemoryEnvironment that provides
// the clock, the preferences and, in one case, the asset root.
class TestNotesStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One change on a stored map: the resulting map and whether anything changed.
    void timedMapChanges_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("op"); // put:<key> / erase:<key>
        QTest::addColumn<qint64>("now");
        QTest::addColumn<QString>("after");
        // The stored updated_at is taken from now, not from the value passed in.
        QTest::newRow("put new") << R"({})" << "put:a" << 100LL << R"({"a":{"updated_at":100,"text":"x"}})";
        // The old entry is replaced whole, so its "extra" field does not survive.
        QTest::newRow("put replaces, later time")
            << R"({"a":{"updated_at":50,"text":"old","extra":1}})" << "put:a" << 100LL
            << R"({"a":{"updated_at":100,"text":"x"}})";
        // A clock set back must not make the new edit older than the one it replaces.
        QTest::newRow("clock set back") << R"({"a":{"updated_at":500,"text":"old"}})" << "put:a" << 100LL
                                        << R"({"a":{"updated_at":501,"text":"x"}})";
        // Putting over a tombstone at the same time as its date gives 101, one past the tombstone,
        // so the live entry is strictly newer.
        QTest::newRow("put over tombstone") << R"({"a":{"updated_at":100,"deleted":true}})" << "put:a" << 100LL
                                            << R"({"a":{"updated_at":101,"text":"x"}})";
        // Erasing turns the entry into a dated tombstone where it stood, so "a" still comes before
        // "b".
        QTest::newRow("erase live keeps order")
            << R"({"a":{"updated_at":1,"text":"1"},"b":{"updated_at":2,"text":"2"}})" << "erase:a" << 100LL
            << R"({"a":{"updated_at":100,"deleted":true},"b":{"updated_at":2,"text":"2"}})";
        // Erasing a key that is not there adds no tombstone.
        QTest::newRow("erase absent") << R"({"b":{"updated_at":2}})" << "erase:a" << 100LL << R"({"b":{"updated_at":2}})";
        QTest::newRow("erase tombstone again keeps its date")
            << R"({"a":{"updated_at":7,"deleted":true}})" << "erase:a" << 100LL << R"({"a":{"updated_at":7,"deleted":true}})";
        // Entries that are not objects pass through untouched, and the new key is appended after
        // them.
        QTest::newRow("unknown entries stay") << R"({"z":[1,2],"y":"text"})" << "put:a" << 100LL
                                              << R"({"z":[1,2],"y":"text","a":{"updated_at":100,"text":"x"}})";
    }
    void timedMapChanges()
    {
        QFETCH(QString, before);
        QFETCH(QString, op);
        QFETCH(qint64, now);
        QFETCH(QString, after);
        Json map = timedmap::decode(before);
        // Takes the text after the colon, so "put:a" gives "a".
        const QString key = op.section(':', 1);
        if (op.startsWith("put"))
            timedmap::put(map, key, Json{{"text", "x"}, {"updated_at", 1}, {"deleted", true}}, now);
        else
            timedmap::erase(map, key, now);
        // The expected text is parsed and dumped again, so spacing in the literal does not matter
        // and both sides share one serialisation.
        QCOMPARE(timedmap::encode(map), toQ(parsed(after.toUtf8().constData()).dump()));
    }

    void unreadableStoredTextIsEmpty_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not json") << "{oops";
        QTest::newRow("array") << "[1]";
        QTest::newRow("number") << "3";
        QTest::newRow("empty") << "";
    }
    void unreadableStoredTextIsEmpty()
    {
        QFETCH(QString, stored);
        // Anything that is not a JSON object, including the empty string, decodes to an empty
        // object rather than failing.
        QVERIFY(timedmap::decode(stored) == Json::object());
    }

    void tombstonesDropOnlyWhenOld()
    {
        Json map = parsed(R"({"old":{"updated_at":10,"deleted":true},"new":{"updated_at":90,"deleted":true},
                              "live":{"updated_at":1,"text":"t"},"odd":{"deleted":true}})");
        // With cutoff 50, only "old" (dated 10) goes. "new" (90) is too recent, "live" is not a
        // tombstone despite its age, and "odd" has no date, so it is kept.
        QCOMPARE(timedmap::dropTombstonesBefore(map, 50), 1);
        QCOMPARE(timedmap::encode(map), toQ(parsed(R"({"new":{"updated_at":90,"deleted":true},
            "live":{"updated_at":1,"text":"t"},"odd":{"deleted":true}})").dump()));
    }

    void itemsListNewestFirstAndFilter()
    {
        const Json notes = parsed(R"({
            "stage_05.5.2":{"updated_at":300,"text":"磐石上的家","title":"5.2里 在磐石上"},
            "stage_01.1.1":{"updated_at":500,"text":"起初 Faith","title":"1.1里 起初有神"},
            "stage_02.2.1":{"updated_at":400,"deleted":true},
            "stage_03.zhu":{"updated_at":450,"text":"  ","title":"驻足 同行"},
            "broken":{"text":"no time"}})");
        // Tombstones, blank text ("  ") and entries without updated_at are left out; the rest sort
        // newest first, 500 before 300.
        const QList<NoteItem> items = noteitems::liveItems(notes, NoteKind::Note);
        QCOMPARE(keysOf(items), (QStringList{"stage_01.1.1", "stage_05.5.2"}));
        // The key splits at its first dot: "stage_05.5.2" gives stage "stage_05" and section
        // "5.2".
        QCOMPARE(items[1].stageId(), QStringLiteral("stage_05"));
        QCOMPARE(items[1].sectionId(), QStringLiteral("5.2"));
        // The place is the stage number taken from the stage id, then " · ", then the stored
        // title.
        QCOMPARE(noteitems::placeText(items[1]), QStringLiteral("第5程 · 5.2里 在磐石上"));
        QVERIFY(noteitems::matches(items[0], "faith"));     // case-insensitive, in the text
        // The query is trimmed and is also matched against the place text; an empty query matches
        // every item.
        QVERIFY(noteitems::matches(items[1], " 第5程 "));    // in the place, trimmed
        QVERIFY(!noteitems::matches(items[1], "起初"));
        QVERIFY(noteitems::matches(items[1], ""));

        // Reflections go by their day, not by their last edit.
        const Json reflections = parsed(R"({
            "2026-12-14":{"updated_at":900,"text":"a","ref":"诗篇 23:1"},
            "2026-12-16":{"updated_at":100,"text":"b","ref":"箴言 3:5","source":"第5程 · 信靠 · 5.1"}})");
        // Reflections sort by their day key, so 12-16 comes first although 12-14 has the later
        // updated_at (900 against 100).
        const QList<NoteItem> days = noteitems::liveItems(reflections, NoteKind::Reflection);
        QCOMPARE(keysOf(days), (QStringList{"2026-12-16", "2026-12-14"}));
        QCOMPARE(noteitems::dateText(days[0]), QStringLiteral("2026年12月16日"));
        // A reflection's place joins its ref and its source with " · ".
        QCOMPARE(noteitems::placeText(days[0]), QStringLiteral("箴言 3:5 · 第5程 · 信靠 · 5.1"));
    }

    // What the reader keeps is still there in the next run, and a deletion stays deleted.
    void keptAcrossTwoRuns()
    {
        // Both runs use one preferences file: the first environment writes to it and is destroyed,
        // and a second one reads it back.
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        const LampEntry lamp{"stage_05", "5.1", "箴言 3:5-6", "你要专心仰赖耶和华", "默想"};
        {
            MemoryEnvironment env(path);
            env.fixedClock().set(kMorning);
            QVERIFY(runVoidTask(NotesService::setBookmarked("stage_05", "5.2", "5.2里 在磐石上", true)));
            QVERIFY(runVoidTask(NotesService::setNote("stage_05", "5.2", "5.2里 在磐石上", "第一行\n第二行")));
            QVERIFY(runVoidTask(NotesService::setNote("stage_01", "1.1", "1.1里 起初有神", "要删掉的")));
            // The reflection is built from the lamp, so its stored ref is the lamp's reference,
            // checked after the reopen.
            QVERIFY(runVoidTask(NotesService::setReflection(kMorning.date(), "今天的感动",
                                                            DevotionalEntry::weekday(lamp, "第5程 · 信靠 · 5.1"))));
            // The removal is dated one minute after the writes it follows.
            env.fixedClock().advanceMs(60000);
            QVERIFY(runVoidTask(NotesService::remove(NoteKind::Note, "stage_01.1.1")));
            // The flush is awaited so the file holds every change before the second environment
            // opens it.
            QVERIFY(runVoidTask(env.prefs().flush()));
        }
        MemoryEnvironment env(path);
        QVERIFY(NotesService::isBookmarked("stage_05", "5.2"));
        QVERIFY(!NotesService::isBookmarked("stage_05", "5.1"));
        QCOMPARE(NotesService::noteText("stage_05", "5.2"), QStringLiteral("第一行\n第二行"));
        // A deleted note reads as an empty string, not as its old text.
        QCOMPARE(NotesService::noteText("stage_01", "1.1"), QString());
        QCOMPARE(keysOf(NotesService::items(NoteKind::Note)), QStringList{"stage_05.5.2"});
        // The deletion is kept as a dated tombstone until it has been synced.
        QVERIFY(timedmap::isTombstone(NotesService::map(NoteKind::Note)["stage_01.1.1"]));
        const auto reflection = NotesService::reflection(kMorning.date());
        QVERIFY(reflection);
        QCOMPARE(jsonString(*reflection, "text"), QStringLiteral("今天的感动"));
        QCOMPARE(jsonString(*reflection, "ref"), QStringLiteral("箴言 3:5-6"));
        QVERIFY(!NotesService::reflection(kMorning.date().addDays(1)));
        // Only sections with a live bookmark are returned; 5.1 was never marked.
        QCOMPARE(NotesService::sectionsWith(NoteKind::Bookmark, "stage_05"), QSet<QString>{"5.2"});
    }

    void blankTextDeletesAndUnchangedTextKeepsItsTime()
    {
        MemoryEnvironment env;
        env.fixedClock().set(kMorning);
        QVERIFY(runVoidTask(NotesService::setNote("stage_05", "5.2", "t", "note")));
        const qint64 first = *timedmap::updatedAt(NotesService::map(NoteKind::Note)["stage_05.5.2"]);
        env.fixedClock().advanceMs(5000);
        // The same text again, 5000 ms later, leaves the first timestamp unchanged.
        QVERIFY(runVoidTask(NotesService::setNote("stage_05", "5.2", "t", "note")));
        QCOMPARE(*timedmap::updatedAt(NotesService::map(NoteKind::Note)["stage_05.5.2"]), first);
        // Whitespace-only text counts as blank and turns the existing note into a tombstone.
        QVERIFY(runVoidTask(NotesService::setNote("stage_05", "5.2", "t", " \n ")));
        QVERIFY(timedmap::isTombstone(NotesService::map(NoteKind::Note)["stage_05.5.2"]));
        // Blank text where there is nothing stores nothing at all.
        QVERIFY(runVoidTask(NotesService::setNote("stage_05", "5.3", "t", "")));
        QVERIFY(!NotesService::map(NoteKind::Note).contains("stage_05.5.3"));
        QVERIFY(runVoidTask(NotesService::setBookmarked("stage_05", "5.3", "t", false)));
        // Clearing a bookmark that never existed does not even create the "bookmark_marks"
        // preference.
        QVERIFY(!env.prefs().contains("bookmark_marks"));
    }

    void undoRestoresTheEntryNewerThanItsTombstone()
    {
        MemoryEnvironment env;
        env.fixedClock().set(kMorning);
        QVERIFY(runVoidTask(NotesService::setNote("stage_05", "5.2", "5.2里 在磐石上", "keep me")));
        const NoteItem item = NotesService::items(NoteKind::Note).first();
        QVERIFY(runVoidTask(NotesService::remove(NoteKind::Note, item.key)));
        QVERIFY(NotesService::items(NoteKind::Note).isEmpty());
        // The clock has not moved, yet the restored entry must come out later than the tombstone,
        // as in the "put over tombstone" row above.
        QVERIFY(runVoidTask(NotesService::restore(item)));
        QCOMPARE(NotesService::noteText("stage_05", "5.2"), QStringLiteral("keep me"));
        const Json entry = NotesService::map(NoteKind::Note)["stage_05.5.2"];
        QVERIFY(*timedmap::updatedAt(entry) > item.updatedAt);
        QCOMPARE(jsonString(entry, "title"), QStringLiteral("5.2里 在磐石上"));
    }

    // Timeline: 1.1 is bookmarked and cleared on day 0, and 1.2 is cleared on day 20. On day 20
    // the 20-day-old tombstone stays (0 dropped); on day 31 only the 31-day-old one goes, so the
    // keep time lies over 20 and at most 31 days.
    void syncedTombstonesDropAfterTheKeepTime()
    {
        MemoryEnvironment env;
        env.fixedClock().set(kMorning);
        QVERIFY(runVoidTask(NotesService::setBookmarked("stage_01", "1.1", "a", true)));
        QVERIFY(runVoidTask(NotesService::setBookmarked("stage_01", "1.2", "b", true)));
        QVERIFY(runVoidTask(NotesService::setBookmarked("stage_01", "1.1", "a", false)));
        env.fixedClock().advanceMs(20 * kDay);
        QVERIFY(runVoidTask(NotesService::setBookmarked("stage_01", "1.2", "b", false)));
        QCOMPARE(runTask(NotesService::dropSyncedTombstones()), std::optional<int>(0));
        env.fixedClock().advanceMs(11 * kDay);
        QCOMPARE(runTask(NotesService::dropSyncedTombstones()), std::optional<int>(1));
        const Json marks = NotesService::map(NoteKind::Bookmark);
        QVERIFY(!marks.contains("stage_01.1.1"));
        QVERIFY(timedmap::isTombstone(marks["stage_01.1.2"]));
    }

    // "光照天数" counts days: a second completion on the same day, in the same run or the
    // next, changes nothing; the next day counts again. A count kept by an older version
    // (no day beside it) goes on from its value.
    void devotionalDaysCountEachDayOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        const QDate monday(2026, 12, 14);
        {
            MemoryEnvironment env(path);
            QVERIFY(runVoidTask(env.prefs().setInt("devotional_days", 5)));
            QVERIFY(!UserService::devotionalCompletedOn(monday));
            // The seeded count of 5 with no stored day becomes 6 on the first completion; the
            // second call on the same day returns false and leaves it at 6.
            QCOMPARE(runTask(UserService::completeDevotional(monday)), std::optional<bool>(true));
            QCOMPARE(runTask(UserService::completeDevotional(monday)), std::optional<bool>(false));
            QCOMPARE(UserService::devotionalDays(), 6);
            QVERIFY(runVoidTask(env.prefs().flush()));
        }
        MemoryEnvironment env(path);
        // The completion day is read from the file, so the new run still refuses a second count
        // for Monday.
        QVERIFY(UserService::devotionalCompletedOn(monday));
        QCOMPARE(runTask(UserService::completeDevotional(monday)), std::optional<bool>(false));
        QCOMPARE(UserService::devotionalDays(), 6);
        QVERIFY(!UserService::devotionalCompletedOn(monday.addDays(1)));
        QCOMPARE(runTask(UserService::completeDevotional(monday.addDays(1))), std::optional<bool>(true));
        QCOMPARE(UserService::devotionalDays(), 7);
        // The stored day is the most recently counted one, Tuesday the 15th.
        QCOMPARE(env.prefs().getString("devotional_days_date"), std::optional<QString>("2026-12-15"));
    }

    void reflectionReopensItsPassage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("passage");
        QTest::addColumn<bool>("sunday");
        // When the stored stage and section still name a lamp in the index, its title is the ref
        // and its passage is the lamp's text, replacing the stored "old".
        QTest::newRow("lamp still in the handbook")
            << R"({"stage":"stage_03","section":"3.2","ref":"约翰福音 8:12","source":"第3程 · 同路 · 3.2","passage":"old"})"
            << "约翰福音 8:12" << "我是世界的光" << false;
        QTest::newRow("sunday row") << R"({"sunday":true,"ref":"诗篇 133:1","title":"周日：去线下，见肢体"})"
                                    << "周日：去线下，见肢体" << "看哪，弟兄和睦同居，是何等的善，何等的美！" << true;
        // With no such lamp the stored title and passage are used; "sunday" as the string "yes"
        // does not count as true.
        QTest::newRow("lamp gone: the stored passage")
            << R"({"stage":"stage_09","section":"9.9","ref":"x 1:1","title":"x 1:1","passage":"kept text","sunday":"yes"})"
            << "x 1:1" << "kept text" << false;
    }
    void reflectionReopensItsPassage()
    {
        QFETCH(QString, stored);
        QFETCH(QString, title);
        QFETCH(QString, passage);
        QFETCH(bool, sunday);
        QTemporaryDir dir;
        // A one-lamp index is written under assets/data in the temporary folder, and assetRoot
        // points there so entryOf looks lamps up in this file.
        QDir(dir.path()).mkpath("assets/data");
        QFile lamps(dir.filePath("assets/data/lamps_index.json"));
        QVERIFY(lamps.open(QIODevice::WriteOnly));
        lamps.write(R"({"lamps":[{"stage":"stage_03","section":"3.2","ref":"约翰福音 8:12","text":"我是世界的光","interp":"默想"}]})");
        lamps.close();
        MemoryEnvironment env;
        env.assetRoot = dir.path();
        const auto entry = runTask(NotesService::entryOf(Json::parse(stored.toStdString())));
        QVERIFY(entry);
        QCOMPARE(entry->title, title);
        QCOMPARE(entry->displayText(), passage);
        QCOMPARE(entry->isSunday, sunday);
    }
};

VUZERED_TEST_MAIN(TestNotesStore)
#include "tst_notes_store.moc"
