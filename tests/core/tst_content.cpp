/*
 * Table-driven checks of the content helpers: how stage ids map to asset paths and numbers, how
 * section ids and titles are classified, and how JSON assets load. loadJsonAsset runs against a
 * temporary asset root in a MemoryEnvironment. Each non-object, broken, deeply nested or missing
 * file is expected to come back as an empty object with a logged error, not as an empty result.
 */
#include "content/content_service.h"
#include "content/identifiers.h"
#include "platform/environment.h"
#include "run_task.h"
#include "test_main.h"

#include <QFile>
#include <QTemporaryDir>

using namespace vz;

class TestContent : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ids are normalised before the path is built. Every leading "stage_" is removed and one digit
    // is padded to two, so "stage_7" and "3" give stage_07 and stage_03. "stage_123" keeps its
    // three digits.
    void stageFilePath_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::newRow("canonical") << "stage_03" << "assets/data/stage_03.json";
        QTest::newRow("unpadded") << "stage_7" << "assets/data/stage_07.json";
        QTest::newRow("bare two digits") << "07" << "assets/data/stage_07.json";
        QTest::newRow("bare one digit") << "3" << "assets/data/stage_03.json";
        QTest::newRow("three digits unchanged") << "stage_123" << "assets/data/stage_123.json";
        QTest::newRow("every prefix removed") << "stage_stage_5" << "assets/data/stage_05.json";
    }
    void stageFilePath()
    {
        QFETCH(QString, id);
        QFETCH(QString, path);
        QCOMPARE(ids::stageFilePath(id), path);
    }

    void sectionKinds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<bool>("stageStopover");
        QTest::addColumn<bool>("stopoverId");
        QTest::addColumn<bool>("notice");
        // Only plain ASCII digits with nothing after them count as numbered, so a trailing line
        // feed or full-width digits fail. The stage-stopover check also reads the title, but the
        // stopover-id check reads only the id, so "s3_zhu" is a stopover id and not a stage
        // stopover.
        QTest::newRow("numbered") << "3.2" << "启程" << true << false << false << false;
        QTest::newRow("trailing line feed") << "3.2\n" << "" << false << false << false << false;
        QTest::newRow("full-width digits") << "３.２" << "" << false << false << false << false;
        QTest::newRow("zhu") << "zhu" << "" << false << true << true << false;
        QTest::newRow("suffix _zhu") << "s3_zhu" << "" << false << false << true << false;
        QTest::newRow("stopover by title") << "9" << "第3程驻足" << false << true << false << false;
        QTest::newRow("stopover word in id") << "驻足" << "" << false << true << true << false;
        QTest::newRow("notice id any case") << "XingZhe" << "" << false << false << false << true;
        QTest::newRow("notice title") << "n" << "【行者须知】" << false << false << false << true;
    }
    void sectionKinds()
    {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(bool, numbered);
        QFETCH(bool, stageStopover);
        QFETCH(bool, stopoverId);
        QFETCH(bool, notice);
        QCOMPARE(ids::isNumberedSection(id), numbered);
        QCOMPARE(ids::isStageStopover(id, title), stageStopover);
        QCOMPARE(ids::isStopoverId(id), stopoverId);
        QCOMPARE(ids::isNotice(id, title), notice);
    }

    void stageNumber()
    {
        // Non-numeric text after the prefix gives 0, and stageId pads back to two digits.
        QCOMPARE(ids::stageNumber("stage_07"), 7);
        QCOMPARE(ids::stageNumber("12"), 12);
        QCOMPARE(ids::stageNumber("stage_x"), 0);
        QCOMPARE(ids::stageId(7), QStringLiteral("stage_07"));
    }

    void loadJsonAsset_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("object") << QByteArray(R"({"title":"Vuzered","n":3})") << R"({"title":"Vuzered","n":3})";
        QTest::newRow("array") << QByteArray("[1]") << "{}";
        QTest::newRow("broken") << QByteArray("{") << "{}";
        // Deep nesting is expected to be rejected like any other bad file.
        QTest::newRow("nested 100000 deep") << "{\"stages\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}"
                                            << "{}";
        QTest::newRow("missing") << QByteArray() << "{}";
    }
    void loadJsonAsset()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        MemoryEnvironment env;
        env.assetRoot = dir.path();
        // The folder is created in every row, so in the "missing" row only the file itself is
        // absent.
        QDir().mkpath(dir.filePath("assets/data"));
        if (!content.isEmpty()) {
            QFile f(dir.filePath("assets/data/x.json"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // ignoreMessage hides the expected debug line and also fails the test if that line is
        // never logged. So each fallback row checks that the error was reported.
        if (expected == "{}")
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error loading JSON: "));
        const auto value = vz::test::runTask(ContentService::loadJsonAsset("assets/data/x.json"));
        QVERIFY(value);
        QCOMPARE(QString::fromStdString(value->dump()), expected);
    }

    void shippedIndexLoads()
    {
        // No assetRoot is assigned here, so the index is read from the environment's default root.
        // The shipped file is expected to list 24 stages.
        MemoryEnvironment env;
        const Json index = ContentService::loadJsonAssetNow("assets/data/index.json");
        QCOMPARE(jsonString(index, "title"), QStringLiteral("Vuzered"));
        QCOMPARE(jsonArray(index, "stages").size(), size_t(24));
    }

    void sectionCountLenient()
    {
        // A numeric string is read as its number, while a non-numeric string or a missing key
        // gives 0.
        QCOMPARE(jsonIntLenient(Json::parse(R"({"section_count":"9"})"), "section_count"), 9);
        QCOMPARE(jsonIntLenient(Json::parse(R"({"section_count":"nine"})"), "section_count"), 0);
        QCOMPARE(jsonIntLenient(Json::parse(R"({"section_count":4})"), "section_count"), 4);
        QCOMPARE(jsonIntLenient(Json::parse(R"({})"), "section_count"), 0);
    }
};

VUZERED_TEST_MAIN(TestContent)
#include "tst_content.moc"
