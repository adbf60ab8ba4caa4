/*
 * Checks the prayer list kept under the "prayer_list" preference. The tests cover the initial
 * records shown when nothing is stored, decoding and encoding of the stored JSON text, id
 * numbering, and adding records and changing their status. They also check that the list survives
 * into a second environment. Each test first builds a MemoryEnvironment, through which
 * prayers::load and prayers::save reach the preferences; the persistence case passes a file path
 * so a later environment reads what an earlier one saved. Edits change only the in-memory list,
 * and only save writes it back; runVoidTask drives that task to completion.
 */
#include "platform/environment.h"
#include "prayer/prayer_list.h"
#include "run_task.h"
#include "store/preferences_store.h"
#include "test_main.h"

#include <QTemporaryDir>

using namespace vz;

namespace {

// Builds a record titled "t" followed by the id, so tests can tell records apart by title; only id
// and status vary, the other members are fixed.
PrayerRecord record(const QString &id, const QString &status = QStringLiteral("active"))
{
    return {id, QStringLiteral("t") + id, QStringLiteral("c"), QStringLiteral("事业"), status, QStringLiteral("2026-03-01")};
}

// Projects records to titles in list order, so a QCOMPARE failure shows which records a filter
// kept and in what order.
QStringList titles(const QList<PrayerRecord> &records)
{
    QStringList t;
    for (const auto &r : records)
        t.append(r.title);
    return t;
}

} // namespace

class TestPrayerList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nothingStoredGivesTheInitialList()
    {
        MemoryEnvironment env;
        // The initial list has three records, two active and one answered, and withStatus keeps
        // their list order.
        const auto list = prayers::load();
        QCOMPARE(list, prayers::initialRecords());
        QCOMPARE(list.size(), 3);
        QCOMPARE(titles(prayers::withStatus(list, "active")), (QStringList{"公司融资顺利", "家庭平安"}));
        QCOMPARE(titles(prayers::withStatus(list, "answered")), QStringList{"团队合一"});
        // Reading never writes: the key appears only once the reader changes something.
        QVERIFY(!env.prefs().contains("prayer_list"));
    }

    void decode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("count"); // -1: unreadable
        QTest::addColumn<QString>("firstTitle");
        QTest::newRow("empty array") << "[]" << 0 << "";
        QTest::newRow("one record") << R"([{"id":"9","title":"平安","content":"","category":"家庭","status":"active","date":"2026-01-02"}])"
                                    << 1 << "平安";
        // Elements that are not objects are dropped and missing members are tolerated, so only the
        // lone object survives as a record.
        QTest::newRow("non-objects skipped") << R"([1,null,"x",{"title":"留下"}])" << 1 << "留下";
        // A member of the wrong JSON type reads as an empty string instead of failing the whole
        // decode.
        QTest::newRow("non-text members read as empty") << R"([{"title":5}])" << 1 << "";
        // Only a top-level array decodes: an object, broken JSON or empty text give no list at
        // all, unlike "[]", which gives an empty one.
        QTest::newRow("an object is unreadable") << "{}" << -1 << "";
        QTest::newRow("not JSON") << "[{" << -1 << "";
        QTest::newRow("empty text") << "" << -1 << "";
    }
    void decode()
    {
        QFETCH(QString, stored);
        QFETCH(int, count);
        QFETCH(QString, firstTitle);
        const auto list = prayers::decode(stored);
        // A negative count marks rows where decode must return an empty optional.
        if (count < 0) {
            QVERIFY(!list);
            return;
        }
        QVERIFY(list);
        QCOMPARE(list->size(), count);
        if (count > 0)
            QCOMPARE(list->first().title, firstTitle);
    }

    void encodeKeepsEveryMember()
    {
        QList<PrayerRecord> list = prayers::initialRecords();
        // Quotes, a backslash and a newline check that encode escapes text so decode restores
        // every member exactly.
        list.append({"4", "引号\"与\\反斜杠", "多行\n说明", "其他", "answered", "2026-12-16"});
        QCOMPARE(prayers::decode(prayers::encode(list)), std::optional<QList<PrayerRecord>>(list));
    }

    void nextId_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("next");
        // The next id is one above the largest id that reads as a positive integer, or "1" when
        // none does: "0012" counts as 12, while text ids and negatives are skipped.
        QTest::newRow("initial list") << QStringList{"1", "2", "3"} << "4";
        QTest::newRow("empty list") << QStringList{} << "1";
        QTest::newRow("gaps: above the largest") << QStringList{"7", "2"} << "8";
        QTest::newRow("padded ids count by value") << QStringList{"0012", "3"} << "13";
        QTest::newRow("text ids ignored") << QStringList{"abc", "2"} << "3";
        QTest::newRow("only negatives") << QStringList{"-5"} << "1";
        QTest::newRow("largest integer taken")
            << QStringList{QString::number(std::numeric_limits<qint64>::max()), "2"} << "3";
    }
    void nextId()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, next);
        QList<PrayerRecord> list;
        for (const auto &id : ids)
            list.append(record(id));
        QCOMPARE(prayers::nextId(list), next);
    }

    void add_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("storedTitle");
        QTest::addColumn<QString>("storedContent");
        QTest::newRow("title and detail") << "新工作" << "求带领" << true << "新工作" << "求带领";
        // Title and detail are trimmed of Unicode blanks, the ideographic space and newlines
        // included; a detail of blanks only is stored empty.
        QTest::newRow("trimmed, ideographic space too") << "\u3000 孩子\n" << "  " << true << "孩子" << "";
        // A title that is empty after trimming is refused: add returns false and the list keeps
        // its three records.
        QTest::newRow("empty title") << "" << "只有说明" << false << "" << "";
        QTest::newRow("blank title") << " \u3000\t" << "说明" << false << "" << "";
    }
    void add()
    {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(bool, added);
        QFETCH(QString, storedTitle);
        QFETCH(QString, storedContent);
        QList<PrayerRecord> list = prayers::initialRecords();
        QCOMPARE(prayers::add(list, title, content, QDate(2026, 3, 7)), added);
        QCOMPARE(list.size(), added ? 4 : 3);
        if (!added)
            return;
        // The added record gets the next id, a fixed category, status active and the given date in
        // yyyy-MM-dd form.
        const PrayerRecord expected{"4", storedTitle, storedContent, "其他", "active", "2026-03-07"};
        QCOMPARE(list.last(), expected);
    }

    void statusSwitchesBothWays()
    {
        QList<PrayerRecord> list = prayers::initialRecords();
        // setStatus finds records by id; the filters then keep list order, so record 1 precedes 3;
        // an unknown id returns false.
        QVERIFY(prayers::setStatus(list, "1", "answered"));
        QCOMPARE(titles(prayers::withStatus(list, "answered")), (QStringList{"公司融资顺利", "团队合一"}));
        QVERIFY(prayers::setStatus(list, "2", "active"));
        QCOMPARE(titles(prayers::withStatus(list, "active")), (QStringList{"团队合一", "家庭平安"}));
        QVERIFY(!prayers::setStatus(list, "99", "answered"));
    }

    void listOutlivesTheRun()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("preferences.json");
        QList<PrayerRecord> list;
        {
            // The inner scope ends the first environment before the second opens the same file.
            MemoryEnvironment env(file);
            list = prayers::load();
            QVERIFY(prayers::add(list, "新的", "", QDate(2026, 12, 16)));
            QVERIFY(prayers::setStatus(list, "3", "answered"));
            QVERIFY(vz::test::runVoidTask(prayers::save(list)));
        }
        MemoryEnvironment next(file);
        QCOMPARE(prayers::load(), list);
    }

    // A saved empty list loads as empty instead of falling back to the initial records.
    void emptiedListStaysEmpty()
    {
        MemoryEnvironment env;
        QVERIFY(vz::test::runVoidTask(prayers::save({})));
        QCOMPARE(prayers::load(), QList<PrayerRecord>{});
    }

    // Undecodable stored text shows an empty list, and load leaves that text in place instead of
    // overwriting it.
    void unreadableStoredValueShowsNothing()
    {
        MemoryEnvironment env;
        QVERIFY(vz::test::runVoidTask(env.prefs().setString("prayer_list", "{oops")));
        QCOMPARE(prayers::load(), QList<PrayerRecord>{});
        QCOMPARE(env.prefs().getString("prayer_list"), std::optional<QString>("{oops"));
    }
};

VUZERED_TEST_MAIN(TestPrayerList)
#include "tst_prayer_list.moc"
