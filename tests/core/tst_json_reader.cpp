// The one JSON reader of files and answers: nesting beyond the bound is unreadable (and
// never exhausts the stack), wide objects read in linear time with nlohmann's duplicate-key
// rule, and stored maps can be read member by member up to a fault.
#include "test_main.h"
#include "text/json.h"
#include "text/json_reader.h"

#include <QTest>

using namespace vz;

namespace {

// `levels` arrays (or objects under "k") around a 1.
QByteArray nested(int levels, bool objects = false)
{
    QByteArray open, close;
    for (int i = 0; i < levels; ++i) {
        open += objects ? "{\"k\":" : "[";
        close += objects ? "}" : "]";
    }
    return open + "1" + close;
}

} // namespace

class TestJsonReader : public QObject {
    Q_OBJECT

private slots:
    void depthBound_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        QTest::newRow("64 arrays") << nested(64) << true;
        QTest::newRow("65 arrays") << nested(65) << false;
        QTest::newRow("64 objects") << nested(64, true) << true;
        QTest::newRow("65 objects") << nested(65, true) << false;
        QTest::newRow("65 levels, mixed") << "{\"a\":" + nested(64) + "}" << false;
        QTest::newRow("100000 arrays") << nested(100000) << false;
        QTest::newRow("100000 objects") << nested(100000, true) << false;
        // The parse stops at the bound: an unterminated flood is refused just the same.
        QTest::newRow("a million opening brackets") << QByteArray(1000000, '[') << false;
        QTest::newRow("deep but wide beside") << "[" + nested(63) + "," + nested(63) + "]" << true;
    }
    void depthBound()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        QString why;
        const auto value = readJson(bytes, &why);
        QCOMPARE(value.has_value(), readable);
        if (!readable)
            QVERIFY(!why.isEmpty());
    }

    void readsLikeNlohmann_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected"); // compact dump, or empty when unreadable
        QTest::newRow("scalars") << QByteArray(R"([1,-2,3.5,"x",true,null])") << QByteArray(R"([1,-2,3.5,"x",true,null])");
        QTest::newRow("member order kept") << QByteArray(R"({"b":1,"a":2})") << QByteArray(R"({"b":1,"a":2})");
        QTest::newRow("duplicate: first place, last value")
            << QByteArray(R"({"a":1,"b":2,"a":3})") << QByteArray(R"({"a":3,"b":2})");
        QTest::newRow("nested empty") << QByteArray(R"({"a":{},"b":[]})") << QByteArray(R"({"a":{},"b":[]})");
        QTest::newRow("trailing garbage") << QByteArray("{} x") << QByteArray();
        QTest::newRow("cut off") << QByteArray(R"({"a":[1,)") << QByteArray();
        QTest::newRow("number out of range") << QByteArray("[1e999]") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xff\"]") << QByteArray();
    }
    void readsLikeNlohmann()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        const auto value = parseJson(bytes);
        QCOMPARE(value ? QByteArray::fromStdString(value->dump()) : QByteArray(), expected);
    }

    // Past the point where the key index takes over, duplicates still land on their first
    // place and every key is found.
    void wideObjectsKeepTheDuplicateRule()
    {
        QByteArray bytes = "{";
        for (int i = 0; i < 5000; ++i)
            bytes += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        bytes += "\"k3\":-3,\"k4000\":-4000,\"last\":0}";
        const auto value = parseJsonObject(bytes);
        QVERIFY(value);
        QCOMPARE(value->size(), std::size_t(5001));
        QCOMPARE(value->begin().key(), std::string("k0"));
        QCOMPARE((*value)["k3"].get<int>(), -3);
        QCOMPARE((*value)["k4000"].get<int>(), -4000);
        QCOMPARE(std::next(value->begin(), 4000).key(), std::string("k4000"));
        QCOMPARE((*value)["k4999"].get<int>(), 4999);
    }

    void objectMembersUpToAFault_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<bool>("complete");
        QTest::newRow("whole") << QByteArray(R"({"a":1,"b":"x"})") << QByteArray(R"({"a":1,"b":"x"})") << true;
        // The number may be the start of a longer one: it is left out.
        QTest::newRow("cut inside a number") << QByteArray(R"({"a":1,"b":17000)") << QByteArray(R"({"a":1})") << false;
        QTest::newRow("cut after a comma") << QByteArray(R"({"a":1,"b":2,)") << QByteArray(R"({"a":1,"b":2})") << false;
        QTest::newRow("cut inside a text") << QByteArray("{\"a\":1,\"b\":\"17") << QByteArray(R"({"a":1})") << false;
        QTest::newRow("cut inside a nested member") << QByteArray(R"({"a":1,"b":{"c":2)") << QByteArray(R"({"a":1})")
                                                    << false;
        QTest::newRow("number out of range") << QByteArray(R"({"a":1,"b":1e999,"c":3})") << QByteArray(R"({"a":1})")
                                             << false;
        QTest::newRow("member nested too deep") << QByteArray(R"({"a":1,"b":)") + nested(100) + R"(,"c":3})"
                                                << QByteArray(R"({"a":1})") << false;
        QTest::newRow("not an object") << QByteArray("[1,2]") << QByteArray("{}") << false;
        QTest::newRow("empty text") << QByteArray() << QByteArray("{}") << false;
    }
    void objectMembersUpToAFault()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, members);
        QFETCH(bool, complete);
        const JsonMembers read = readJsonObjectMembers(bytes);
        QCOMPARE(QByteArray::fromStdString(read.object.dump()), members);
        QCOMPARE(read.complete, complete);
    }
};

VUZERED_TEST_MAIN(TestJsonReader)
#include "tst_json_reader.moc"
