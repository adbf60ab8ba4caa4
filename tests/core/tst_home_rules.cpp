/*
 * Tests the home screen's pure rules. Window width sets the grid column count and body side
 * margin. Window size and stage count set the card aspect. A stage record gives the meta text, the
 * card id and the card number, the last two falling back to list position. Also covered are the
 * stage colour pair, the daily verse index, and the progress summary built from a read map. Each
 * data-driven check pairs a _data slot that fills QTest rows with a slot that fetches and compares
 * them. The record and ms helpers build JSON records and local epoch milliseconds for those rows.
 */
#include "home/home_rules.h"
#include "test_main.h"

using namespace vz;

namespace {
// Parses the row's JSON text; the meta and card tests pass each QString as UTF-8 bytes so the
// Chinese text survives the conversion.
Json record(const char *text)
{
    return Json::parse(text);
}
// Local-time epoch milliseconds for a date, at noon unless a time is given, so read marks in the
// summary rows sit well inside their day.
qint64 ms(const QDate &d, const QTime &t = QTime(12, 0))
{
    return QDateTime(d, t).toMSecsSinceEpoch();
}
} // namespace

class TestHomeRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows pin the breakpoints: two columns up to 600, four from 601, five from 901. The margin
    // stays 12 until the body column (width less both margins) would pass 760, after which the
    // margin centres a 760 column: 784 - 24 = 760, 790 gives (790 - 760) / 2 = 15, 901 gives 70.5
    // and 1000 gives 120.
    void widthRules_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("margin");
        QTest::newRow("phone") << 420 << 2 << 12.0;
        QTest::newRow("600 still two columns") << 600 << 2 << 12.0;
        QTest::newRow("601 four columns") << 601 << 4 << 12.0;
        QTest::newRow("650") << 650 << 4 << 12.0;
        QTest::newRow("700 last narrow margin") << 700 << 4 << 12.0;
        QTest::newRow("701 band keeps 12") << 701 << 4 << 12.0;
        QTest::newRow("760 band keeps 12") << 760 << 4 << 12.0;
        QTest::newRow("784 column reaches 760") << 784 << 4 << 12.0;
        QTest::newRow("790 centred") << 790 << 4 << 15.0;
        QTest::newRow("900") << 900 << 4 << 70.0;
        QTest::newRow("901 five columns") << 901 << 5 << 70.5;
        QTest::newRow("1000") << 1000 << 5 << 120.0;
    }
    void widthRules()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(double, margin);
        QCOMPARE(home::stageGridColumns(width), columns);
        QCOMPARE(home::bodySideMargin(width), margin);
    }

    void bodyColumnNeverShrinksAsTheWindowGrows()
    {
        // The margin rule must not make the content narrower on a wider window.
        double previous = 0;
        // Every whole width from 300 to 1600 is checked, so the hand-over near 784, where the
        // fixed 12 margin gives way to centring, is covered; the failing width becomes the
        // message.
        for (int w = 300; w <= 1600; ++w) {
            const double column = w - 2 * home::bodySideMargin(w);
            QVERIFY2(column >= previous, qPrintable(QString::number(w)));
            previous = column;
        }
    }

    // Card width is the body column less 32 and a 6 gap between neighbouring columns, split over
    // the columns. Card height is the window less 400, split over ceil(stages / columns) rows, or
    // 130 with no stages. The rows expect the ratio clamped between 1.0 and 1.9.
    void cardAspect_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("stages");
        QTest::addColumn<double>("aspect");
        // (420 - 24 - 32 - 6) / 2 = 179 wide; (2000 - 400) / 12 rows = 133.3 high.
        QTest::newRow("tall narrow window") << 420 << 2000 << 24 << 179.0 / (1600.0 / 12);
        // At 1100 the body column is at least 760, so cards are at least 140.8 wide, while (640 -
        // 400) / 5 rows leaves 48 high; a ratio above 2.9 is capped at 1.9.
        QTest::newRow("short window flattest") << 1100 << 640 << 24 << 1.9;
        // 179 wide over (6000 - 400) / 12 = 466.7 high is about 0.38, raised to the 1.0 floor.
        QTest::newRow("very tall never taller than wide") << 420 << 6000 << 24 << 1.0;
        // (1000 - 240 - 32 - 24) / 5 = 140.8 wide, 130 high without rows.
        QTest::newRow("no stages") << 1000 << 640 << 0 << 140.8 / 130;
        // With 400 or less height nothing is left for rows, and both rows expect the 1.9 cap
        // rather than a ratio from a zero or negative height.
        QTest::newRow("no height left") << 1000 << 400 << 24 << 1.9;
        QTest::newRow("less than nothing left") << 1000 << 300 << 24 << 1.9;
        // 26 records in 5 columns need 6 rows: (1000 - 400) / 6 = 100 high.
        QTest::newRow("rows rounded up") << 1000 << 1000 << 26 << 1.408;
    }
    void cardAspect()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, stages);
        QFETCH(double, aspect);
        QCOMPARE(home::stageCardAspect(width, height, stages), aspect);
    }

    // The shown count is section_count less one for the stopover, and never below zero, so 0, 1
    // and -3 all show 0. A numeric string counts, but a word or a fraction gives 0. stage_persp is
    // appended after a middle dot only when it is non-empty text.
    void meta_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("meta");
        QTest::newRow("nine less the stopover") << R"({"section_count": 9})" << "共8里路";
        QTest::newRow("zero") << R"({"section_count": 0})" << "共0里路";
        QTest::newRow("absent") << R"({})" << "共0里路";
        QTest::newRow("one") << R"({"section_count": 1})" << "共0里路";
        QTest::newRow("numeric string") << R"({"section_count": "9"})" << "共8里路";
        QTest::newRow("word") << R"({"section_count": "nine"})" << "共0里路";
        QTest::newRow("fraction") << R"({"section_count": 9.5})" << "共0里路";
        QTest::newRow("negative shows none") << R"({"section_count": -3})" << "共0里路";
        QTest::newRow("with perspective") << R"({"section_count": 9, "stage_persp": "看见"})" << "共8里路 · 看见";
        QTest::newRow("empty perspective") << R"({"section_count": 9, "stage_persp": ""})" << "共8里路";
        QTest::newRow("perspective not text") << R"({"section_count": 9, "stage_persp": 3})" << "共8里路";
    }
    void meta()
    {
        QFETCH(QString, json);
        QFETCH(QString, meta);
        QCOMPARE(home::stageMeta(record(json.toUtf8().constData())), meta);
    }

    // With no id, or a null one, the id falls back to position + 1 padded to two digits (0 gives
    // 01, 11 gives 12) and the number to position + 1 unpadded; a numeric number field is shown as
    // its digits.
    void cardIdAndNumber_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("number");
        QTest::newRow("given") << R"({"id": "stage_03", "number": "3"})" << 2 << "stage_03" << "3";
        QTest::newRow("absent first") << R"({})" << 0 << "01" << "1";
        QTest::newRow("absent twelfth") << R"({"id": null})" << 11 << "12" << "12";
        QTest::newRow("number as number") << R"({"id": "stage_07", "number": 7})" << 0 << "stage_07" << "7";
    }
    void cardIdAndNumber()
    {
        QFETCH(QString, json);
        QFETCH(int, position);
        QFETCH(QString, id);
        QFETCH(QString, number);
        const Json r = record(json.toUtf8().constData());
        QCOMPARE(home::stageCardId(r, position), id);
        QCOMPARE(home::stageCardNumber(r, position), number);
    }

    void colorsCycleEveryTwentyFour()
    {
        // Indexes 0 and 23 are the two ends checked here, and 24 and 47 must give the same pairs,
        // so the rows expect the colour to repeat every 24 stages.
        QCOMPARE(home::stageColors(0), (QPair<QRgb, QRgb>(0xFFF3E3CE, 0xFFE2C3A3)));
        QCOMPARE(home::stageColors(23), (QPair<QRgb, QRgb>(0xFFA8B38F, 0xFF8AAC66)));
        QCOMPARE(home::stageColors(24), home::stageColors(0));
        QCOMPARE(home::stageColors(47), home::stageColors(23));
    }

    // The index is whole days since local midnight on 1 January 2026, modulo 7: 7 January is day
    // 6, 8 January wraps to 0, and 16 December is day 349.
    void verseIndex_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("index");
        QTest::newRow("first day midnight") << QDateTime(QDate(2026, 1, 1), QTime(0, 0)) << 0;
        QTest::newRow("first day evening") << QDateTime(QDate(2026, 1, 1), QTime(23, 59)) << 0;
        QTest::newRow("7 January") << QDateTime(QDate(2026, 1, 7), QTime(8, 0)) << 6;
        QTest::newRow("8 January") << QDateTime(QDate(2026, 1, 8), QTime(0, 0)) << 0;
        QTest::newRow("16 December") << QDateTime(QDate(2026, 12, 16), QTime(9, 0)) << 349 % 7;
        // Before 2026 whole days are truncated towards zero and the remainder kept >= 0.
        QTest::newRow("noon before is day zero") << QDateTime(QDate(2025, 12, 31), QTime(12, 0)) << 0;
        // Midnight on 31 December is exactly -1 day, giving ((-1 % 7) + 7) % 7 = 6; noon on 30
        // December is -1.5 days, truncated to -1, so it also gives 6.
        QTest::newRow("midnight before is day -1") << QDateTime(QDate(2025, 12, 31), QTime(0, 0)) << 6;
        QTest::newRow("a day and a half before") << QDateTime(QDate(2025, 12, 30), QTime(12, 0)) << 6;
        // From 1 January 2020 to 1 January 2026 is 2192 days, with 2020 and 2024 as leap years;
        // -2192 % 7 is -1 in C++, so the expected index is 6.
        QTest::newRow("years before") << QDateTime(QDate(2020, 1, 1), QTime(0, 0)) << int(((-2192 % 7) + 7) % 7);
    }
    void verseIndex()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, index);
        QCOMPARE(home::verseIndex(now), index);
    }

    // Keys are a stage id, a dot and a section id, each mapped to a read time in epoch ms. In the
    // second row stage_02 was read later than stage_10, yet the stage expected is 10, so the
    // current stage is the highest read, not the latest. Reads today and yesterday give a streak
    // of 2.
    void summary_data()
    {
        QTest::addColumn<ReadMap>("map");
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("streak");
        const QDate today(2026, 1, 7);
        QTest::newRow("nothing read") << ReadMap{} << 0 << 0;
        QTest::newRow("today and yesterday")
            << ReadMap{{"stage_02.2.1", ms(today)}, {"stage_10.10.4", ms(today.addDays(-1))}} << 10 << 2;
        // 99999999999 does not fit an int, and the row expects both stage and streak to drop to
        // zero rather than to a wrapped value.
        QTest::newRow("stage beyond an integer zeroes both")
            << ReadMap{{"stage_99999999999.1.1", ms(today)}} << 0 << 0;
        // A read time of qint64 max lies past any QDateTime date, so only the streak is given up
        // and stage 4 still counts.
        QTest::newRow("time beyond the calendar zeroes the streak only")
            << ReadMap{{"stage_04.4.1", std::numeric_limits<qint64>::max()}} << 4 << 0;
    }
    void summary()
    {
        QFETCH(ReadMap, map);
        QFETCH(int, stage);
        QFETCH(int, streak);
        const QDateTime now(QDate(2026, 1, 7), QTime(20, 0));
        // weeklyRead is passed straight through as 3, and the verse depends only on now; 7 January
        // gives verse index 6 for every row.
        const home::ProgressSummary s = home::summarize(map, 3, now);
        QCOMPARE(s.currentStage, stage);
        QCOMPARE(s.streak, streak);
        QCOMPARE(s.weeklyRead, 3);
        QCOMPARE(s.verse, QStringLiteral("今日所需的力量，今日必不缺席。"));
    }
};

VUZERED_TEST_MAIN(TestHomeRules)
#include "tst_home_rules.moc"
