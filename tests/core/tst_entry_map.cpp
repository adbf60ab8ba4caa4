// The one merge rule of timed entry maps (read map, bookmark maps), shared by the sync
// write-back and the server.
#include "sync/entry_map.h"
#include "test_main.h"

#include <QTest>

using namespace vz;

namespace {
Json json(const char *text) { return Json::parse(text); }
} // namespace

class TestEntryMap : public QObject {
    Q_OBJECT

private slots:
    void entryTime_data()
    {
        QTest::addColumn<QByteArray>("value");
        // A value of -1 in this column means entryTime is expected to give no time at all, because
        // -1 is what the test substitutes for an empty result.
        QTest::addColumn<qint64>("expected"); // -1: no time
        QTest::newRow("read-map integer") << QByteArray("1700000000000") << qint64(1700000000000);
        // A fraction is cut toward zero, so 12.9 yields 12 and not 13.
        QTest::newRow("fraction truncated") << QByteArray("12.9") << qint64(12);
        QTest::newRow("updated_at") << QByteArray(R"({"updated_at":5,"text":"x"})") << qint64(5);
        QTest::newRow("tombstone") << QByteArray(R"({"updated_at":7,"deleted":true})") << qint64(7);
        // Only a numeric updated_at counts; the same number written as text gives no time.
        QTest::newRow("updated_at as text") << QByteArray(R"({"updated_at":"5"})") << qint64(-1);
        QTest::newRow("object without time") << QByteArray(R"({"text":"x"})") << qint64(-1);
        QTest::newRow("text") << QByteArray(R"("5")") << qint64(-1);
        QTest::newRow("null") << QByteArray("null") << qint64(-1);
        // Values that do not fit a qint64 give no time: 2^64-1 as an integer and 1e300 as a
        // double.
        QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551615") << qint64(-1);
        QTest::newRow("huge double") << QByteArray("1e300") << qint64(-1);
    }
    void entryTime()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, expected);
        const auto time = entrymap::entryTime(Json::parse(value.constData()));
        QCOMPARE(time.value_or(-1), expected);
    }

    void merge_data()
    {
        QTest::addColumn<QByteArray>("base");
        QTest::addColumn<QByteArray>("incoming");
        QTest::addColumn<QByteArray>("expected");
        // The expected text also fixes the order of keys: base keys keep their base order ("b"
        // then "a"), and keys new in incoming ("c") follow.
        QTest::newRow("later time wins per key, base order then new keys")
            << QByteArray(R"({"b":10,"a":20})") << QByteArray(R"({"c":1,"a":30,"b":5})")
            << QByteArray(R"({"b":10,"a":30,"c":1})");
        QTest::newRow("tie keeps base")
            << QByteArray(R"({"k":{"updated_at":5,"text":"mine"}})")
            << QByteArray(R"({"k":{"updated_at":5,"text":"theirs"}})")
            << QByteArray(R"({"k":{"updated_at":5,"text":"mine"}})");
        // A tombstone is merged like any other entry. "a" is deleted because 6 > 5. "b" keeps its
        // text because 8 < 9.
        QTest::newRow("later tombstone deletes, earlier one does not")
            << QByteArray(R"({"a":{"updated_at":5,"text":"x"},"b":{"updated_at":9,"text":"y"}})")
            << QByteArray(R"({"a":{"updated_at":6,"deleted":true},"b":{"updated_at":8,"deleted":true}})")
            << QByteArray(R"({"a":{"updated_at":6,"deleted":true},"b":{"updated_at":9,"text":"y"}})");
        // Incoming entries that have no time are dropped. The text "999" does not replace "a", and
        // the null "n" is not added.
        QTest::newRow("unreadable incoming entry neither replaces nor is added")
            << QByteArray(R"({"a":1})") << QByteArray(R"({"a":"999","n":null})") << QByteArray(R"({"a":1})");
        // A base entry without a time is kept even when the incoming entry has one.
        QTest::newRow("unreadable base entry stays")
            << QByteArray(R"({"a":{"text":"no time"}})") << QByteArray(R"({"a":{"updated_at":3}})")
            << QByteArray(R"({"a":{"text":"no time"}})");
        // A non-object base acts as empty, so the result is the readable incoming entries. A
        // non-object incoming leaves base as it is.
        QTest::newRow("base not an object") << QByteArray("[1]") << QByteArray(R"({"a":1})")
                                            << QByteArray(R"({"a":1})");
        QTest::newRow("incoming not an object") << QByteArray(R"({"a":1})") << QByteArray("5")
                                                << QByteArray(R"({"a":1})");
    }
    void merge()
    {
        QFETCH(QByteArray, base);
        QFETCH(QByteArray, incoming);
        QFETCH(QByteArray, expected);
        const Json merged = entrymap::merge(Json::parse(base.constData()), Json::parse(incoming.constData()));
        // Both sides are parsed and dumped, so spacing in the expected literal does not matter,
        // while the key order Json keeps does.
        QCOMPARE(QByteArray::fromStdString(merged.dump()), QByteArray::fromStdString(json(expected.constData()).dump()));
    }

    void entryMapKeys()
    {
        // Each recognised key must match in full. QVERIFY2 passes the key as the message, so a
        // failure names it.
        for (const char *key : {"read_map", "bookmark_marks", "bookmark_notes", "bookmark_reflections"})
            QVERIFY2(entrymap::isEntryMapKey(QLatin1String(key)), key);
        // Names that only share a prefix or stem with an entry map key, and the empty string, are
        // rejected.
        for (const char *key : {"read_map_unreadable", "bookmark_resume", "settings_text_scale", "bookmark", ""})
            QVERIFY2(!entrymap::isEntryMapKey(QLatin1String(key)), key);
    }
};

VUZERED_TEST_MAIN(TestEntryMap)
#include "tst_entry_map.moc"
