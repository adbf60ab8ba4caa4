#include "content/stage_rules.h"
#include "test_main.h"

using namespace vz;

namespace {
// Stands in the expected columns for `std::nullopt`, so an absent result is told apart from an
// empty string.
const QString kNone = QStringLiteral("<none>");

QString orNone(const std::optional<QString> &s)
{
    return s ? *s : kNone;
}

Json parse(const QString &text)
{
    return Json::parse(text.toStdString());
}

// A stage file from compact rows "id|title|content" (an empty id leaves "id" out).
Json stageFile(const QStringList &rows)
{
    Json sections = Json::array();
    for (const QString &row : rows) {
        // Only the first '|' and the second '|' separate fields.
        const QStringList parts = row.split(QLatin1Char('|'));
        Json r = Json::object();
        // An empty id leaves the key out, which checks the rules that fall back on position or
        // title.
        if (!parts.value(0).isEmpty())
            r["id"] = parts.value(0).toStdString();
        r["title"] = parts.value(1).toStdString();
        // The remaining parts are re-joined, so content may itself contain bars. For example,
        // "a|b|c|d" gives content "c|d".
        r["content"] = parts.mid(2).join(QLatin1Char('|')).toStdString();
        sections.push_back(r);
    }
    return Json{{"sections", sections}};
}

QStringList idsOf(const QList<Json> &records)
{
    QStringList ids;
    for (const Json &r : records)
        ids << stage::sectionId(r);
    return ids;
}

// A first section in handbook form: a title line, a pin line, a perspective line, a blank line,
// one introduction line, a blank line and a closing pin line. It yields "管家" and "管家不是主人。".
const QString kFirst = QStringLiteral("3.1里 · 得货财\n📍 沙龙\n核心视角：管家\n\n管家不是主人。\n\n📍 这一里先谈身份。");
} // namespace

class TestStageRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void perspective_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("perspective");
        QTest::newRow("handbook form") << kFirst << "管家";
        QTest::newRow("ascii colon, padded") << "核心视角:  看见  \n下一行" << "看见";
        QTest::newRow("at the end of the text") << "前文\n核心视角：管家" << "管家";
        QTest::newRow("only spaces after it") << "前文\n核心视角：   " << "";
        QTest::newRow("ideographic space trimmed") << "核心视角：\u3000牧人\u3000\n" << "牧人";
        // \s also spans line ends, so the next non-blank line is taken.
        QTest::newRow("value on the next line") << "核心视角：\n\n旷野\n后文" << "旷野";
        // "." stops at a carriage return and "$" is the end of the text only.
        QTest::newRow("carriage return line end") << "核心视角：管家\r\n后文" << kNone;
        QTest::newRow("no marker") << "核心：管家\n" << kNone;
        // Only the first marker is read.
        QTest::newRow("first match wins") << "核心视角：一\n核心视角：二" << "一";
    }
    void perspective()
    {
        QFETCH(QString, content);
        QFETCH(QString, perspective);
        QCOMPARE(orNone(stage::perspectiveFromText(content)), perspective);
    }

    void introduction_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("introduction");
        QTest::newRow("handbook form") << kFirst << "管家不是主人。";
        QTest::newRow("lamp right after") << "核心视角：管家\n\n一行引言📍路上的灯\n" << "一行引言";
        QTest::newRow("trimmed") << "核心视角：管家\n\n  引言  \n\n📍" << "引言";
        QTest::newRow("two lines") << "核心视角：管家\n\n第一行\n第二行\n\n📍 地点" << kNone;
        QTest::newRow("two blank lines") << "核心视角：管家\n\n\n引言\n\n📍" << kNone;
        QTest::newRow("empty perspective line") << "核心视角：\n\n引言\n\n📍" << kNone;
        QTest::newRow("no pin after") << "核心视角：管家\n\n引言\n\n正文" << kNone;
        QTest::newRow("pin without a blank line") << "核心视角：管家\n\n引言\n📍 地点" << kNone;
    }
    void introduction()
    {
        QFETCH(QString, content);
        QFETCH(QString, introduction);
        QCOMPARE(orNone(stage::introductionFromText(content)), introduction);
    }

    void stopoverFromText_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The title is the trimmed text after the full-width or ASCII bar. The content runs from
        // the start of that line to the end of the text, with the trailing newline trimmed.
        QTest::newRow("handbook form") << "正文\n\n第3程驻足｜一张收据\n\n想象有一天。\n"
                                       << "一张收据" << "第3程驻足｜一张收据\n\n想象有一天。";
        QTest::newRow("ascii bar, no stage") << "正文\n驻足| 安静 \n后文" << "安静" << "驻足| 安静 \n后文";
        // When nothing follows the bar, the title falls back to "驻足".
        QTest::newRow("bar at the very end") << "正文\n第3程驻足｜" << "驻足" << "第3程驻足｜";
        QTest::newRow("title to the end") << "第十程驻足｜最后" << "最后" << "第十程驻足｜最后";
        QTest::newRow("no bar") << "正文\n第3程驻足：标题\n" << kNone << kNone;
        QTest::newRow("no stopover") << "正文" << kNone << kNone;
    }
    void stopoverFromText()
    {
        QFETCH(QString, content);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const auto r = stage::stopoverFromText(content);
        QCOMPARE(r ? jsonString(*r, "title") : kNone, title);
        QCOMPARE(r ? jsonString(*r, "content") : kNone, text);
        if (r) {
            QCOMPARE(jsonString(*r, "id"), QStringLiteral("驻足"));
            // `jsonString` returns `kNone` when the key is absent, so this checks that "subtitle"
            // is present and empty.
            QCOMPARE(jsonString(*r, "subtitle", kNone), QString());
        }
    }

    void split_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("stopover"); // "id/title" or <none>
        QTest::addColumn<QString>("perspective");
        QTest::addColumn<QString>("introduction");
        // The notice section moves to the end, the "zhu" stopover leaves the list, and the
        // perspective and introduction come from the first section's text.
        QTest::newRow("notice last, zhu set aside")
            << QStringList{"3.1|一|" + kFirst, "xingzhe|行者须知|须知", "3.2|二|正文", "zhu|一张收据|驻足"} << "{}"
            << QStringList{"3.1", "3.2", "xingzhe"} << "zhu/一张收据" << "管家" << "管家不是主人。";
        // A notice is recognised by a title starting "行者须知" or by an id differing from "xingzhe"
        // only in case. Notices keep their relative order.
        QTest::newRow("notice by title, notices keep their order")
            << QStringList{"n1|行者须知 · 甲|", "3.1|一|", "XingZhe|乙|", "3.2|二|"} << "{}"
            << QStringList{"3.1", "3.2", "n1", "XingZhe"} << kNone << kNone << kNone;
        // Once the first section is a stopover, both texts are absent, even though the record
        // supplies them.
        QTest::newRow("first record a stopover hides the record's texts")
            << QStringList{"zhu|驻足|x", "3.1|一|" + kFirst} << R"({"stage_persp": "看见", "intro": "引"})"
            << QStringList{"3.1"} << "zhu/驻足" << kNone << kNone;
        QTest::newRow("record texts win over the first section")
            << QStringList{"3.1|一|" + kFirst} << R"({"stage_persp": "看见", "intro": "引"})"
            << QStringList{"3.1"} << kNone << "看见" << "引";
        // Empty strings in the record count as missing, so the values come from the section text.
        QTest::newRow("empty record texts fall back to the section")
            << QStringList{"3.1|一|" + kFirst} << R"({"stage_persp": "", "intro": ""})" << QStringList{"3.1"}
            << kNone << "管家" << "管家不是主人。";
        QTest::newRow("empty perspective")
            << QStringList{"3.1|一|正文\n核心视角：  "} << "{}" << QStringList{"3.1"} << kNone << "" << kNone;
        // "3驻足" and "第3程驻足" both mark stopovers and both leave the list. The later one becomes
        // `c.stopover`.
        QTest::newRow("stopover by id or title, the later one wins")
            << QStringList{"3.1|一|", "3驻足|甲|", "3.2|二|", "9|第3程驻足|"} << "{}" << QStringList{"3.1", "3.2"}
            << "9/第3程驻足" << kNone << kNone;
        // With no stopover section, one is made by `stopoverFromText` from the last section's
        // text, and gets the id "驻足".
        QTest::newRow("stopover made from the last text")
            << QStringList{"3.1|一|", "3.2|二|正文\n第3程驻足｜一张收据\n想象"} << "{}" << QStringList{"3.1", "3.2"}
            << "驻足/一张收据" << kNone << kNone;
        // Only the last section's text is searched. Here that is the trailing notice, so the bar
        // inside 3.1 is ignored.
        QTest::newRow("made stopover searched in a trailing notice")
            << QStringList{"3.1|一|驻足｜不是这个", "xingzhe|须知|须知\n驻足｜在须知里"} << "{}"
            << QStringList{"3.1", "xingzhe"} << "驻足/在须知里" << kNone << kNone;
        // With no sections, the record's own texts are not returned either.
        QTest::newRow("no sections") << QStringList{} << R"({"stage_persp": "看见"})" << QStringList{} << kNone
                                     << kNone << kNone;
    }
    void split()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, record);
        QFETCH(QStringList, order);
        QFETCH(QString, stopover);
        QFETCH(QString, perspective);
        QFETCH(QString, introduction);
        const stage::StageContent c = stage::splitStage(stageFile(rows), parse(record));
        QCOMPARE(idsOf(c.sections), order);
        QCOMPARE(c.stopover ? stage::sectionId(*c.stopover) + "/" + jsonString(*c.stopover, "title") : kNone,
                 stopover);
        QCOMPARE(orNone(c.perspective), perspective);
        QCOMPARE(orNone(c.introduction), introduction);
    }

    void splitToleratesOddFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("sections");
        // A missing or non-array "sections" gives no sections. Entries without an id, or that are
        // not objects, are still counted.
        QTest::newRow("empty object") << "{}" << 0;
        QTest::newRow("sections not a list") << R"({"sections": {"id": "3.1"}})" << 0;
        QTest::newRow("record without id") << R"({"sections": [{"title": "一"}]})" << 1;
        QTest::newRow("record not an object") << R"({"sections": ["3.1", null]})" << 2;
    }
    void splitToleratesOddFiles()
    {
        QFETCH(QString, file);
        QFETCH(int, sections);
        QCOMPARE(stage::splitStage(parse(file), Json::object()).sections.size(), sections);
    }

    void cardId_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("id");
        QTest::newRow("given") << R"({"id": "3.2"})" << 4 << "3.2";
        // Without an id, the card id is the position plus one, so 4 gives "5".
        QTest::newRow("absent: position") << R"({"title": "一"})" << 4 << "5";
    }
    void cardId()
    {
        QFETCH(QString, json);
        QFETCH(int, position);
        QFETCH(QString, id);
        QCOMPARE(stage::sectionCardId(parse(json), position), id);
    }

    void grid_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("aspect");
        // Widths above 900 give 4 columns, above 700 give 3, and otherwise 2. The cell aspect is
        // 1.0 for 3 or 4 columns and 1.05 for 2.
        QTest::newRow("901") << 901 << 4 << 1.0;
        QTest::newRow("900") << 900 << 3 << 1.0;
        QTest::newRow("701") << 701 << 3 << 1.0;
        QTest::newRow("700") << 700 << 2 << 1.05;
        QTest::newRow("420") << 420 << 2 << 1.05;
    }
    void grid()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(double, aspect);
        QCOMPARE(stage::sectionGridColumns(width), columns);
        QCOMPARE(stage::sectionCellAspect(columns), aspect);
    }

    void sectionColorsCycleEveryEight()
    {
        QCOMPARE(stage::sectionColors(0), (QPair<QRgb, QRgb>(0xFFF3E3CE, 0xFFE2C3A3)));
        QCOMPARE(stage::sectionColors(7), (QPair<QRgb, QRgb>(0xFFD7E9E9, 0xFFC0DDDD)));
        // Index 8 returns the pair for index 0, so the colours repeat with period 8.
        QCOMPARE(stage::sectionColors(8), stage::sectionColors(0));
    }
};

VUZERED_TEST_MAIN(TestStageRules)
#include "tst_stage_rules.moc"
