// The handbook validator and index generator: the shipped handbook passes, broken
// handbooks fail with a message naming file and section, and the generated indexes are
// stable and hold the passages as the section page shows them.
#include "test_main.h"

#include "handbook/handbook_check.h"
#include "handbook/handbook_index.h"
#include "handbook/heading_forms.h"
#include "parser/section_parser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace vz;
using namespace vz::handbook;

namespace {

// A small handbook that passes every check: one stage with two numbered sections and a
// stopover, the seven preface cards and the closing section.
struct Fixture {
    // Each field becomes one input file: index.json, stage_01.json, preface.json and
    // conclusion.json, in the order writeHandbook writes them.
    Json index;
    Json stage;
    Json preface;
    Json conclusion;
};

// Section 1.1 is the only one with a 💡 block. It holds two 📖 passages, the first followed by 【解读】,
// so the fixture yields exactly two lamps. Rows address the second as lamps[1].
const char *const kSection1 = "1.1里 · 起初\n（工作的位置）\n📍 沙龙\n核心视角：创造主\n\n引言。\n\n📍 先读经文。\n\n"
                              "💡 路上的灯\n📖 创世记 1:1\n“起初，神创造天地。”\n【解读】神先做工。\n"
                              "📖 约翰福音 5:17\n“我父做事直到如今，我也做事。”\n\n🌊 井边叩问\n1. 你在做什么工？";
// Section 1.2 has no lamp block. Rows append to or replace this text to break one block at a time.
const char *const kSection2 = "🔦 核心视角\n工作是回应。\n\n👣👣过来人①：一位木匠。\n\n🗺 今日当行的路\n1. 写下一件事。";

Fixture makeFixture()
{
    Fixture f;
    // section_count is 3 because the stopover record "zhu" is counted along with 1.1 and 1.2.
    f.index = Json::parse(R"({"title": "Vuzered", "subtitle": "在地上", "version": "1",
        "stages": [{"id": "stage_01", "number": "1", "title": "起初", "subtitle": "工作的位置",
                    "stage_persp": "创造主", "section_count": 3}]})");
    // Index 0 is 1.1, 1 is 1.2 and 2 is the stopover. The section() and setContent() helpers take
    // these indexes.
    f.stage = Json::object();
    f.stage["sections"] = Json::array({
        {{"id", "1.1"}, {"title", "起初"}, {"subtitle", "工作的位置"}, {"location", "沙龙"}, {"content", kSection1}},
        {{"id", "1.2"}, {"title", "回应"}, {"subtitle", ""}, {"location", "沙龙"}, {"content", kSection2}},
        {{"id", "zhu"}, {"title", "安静"}, {"subtitle", "第一程驻足"}, {"location", "角落"}, {"content", "第1程驻足｜安静\n坐一会儿。"}},
    });
    f.preface = Json::parse(R"({"title": "前言", "content": "为什么。", "sections": []})");
    // All seven card ids must be present. One row erases index 6, the last card, to make it go
    // missing.
    for (const char *id : {"核心视角概览", "手册结构", "沙龙流程", "特别安排", "资源支持", "注意事项", "每里路标"})
        f.preface["sections"].push_back({{"id", id}, {"title", id}, {"content", "文字。"}});
    // The conclusion must contain a section whose id is 结语. Renaming it is enough to fail the
    // check.
    f.conclusion = Json::parse(R"({"title": "全书结语", "content": "回顾。",
        "sections": [{"id": "结语", "title": "结语", "content": "愿你前行。"}]})");
    return f;
}

void writeFile(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    // Truncate makes a rewrite replace the whole file. If open fails, QVERIFY records the failure
    // and returns from this helper only; the calling test keeps going.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

Json readFile(const QDir &dir, const QString &name)
{
    QFile f(dir.filePath(name));
    // A file that cannot be opened yields a default Json, which editFile then hands to its edit
    // function.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    return Json::parse(bytes.begin(), bytes.end());
}

// Writes the fixture and generates its indexes, as the index command does.
void writeHandbook(const QDir &dir, const Fixture &f)
{
    // Inputs are written with generatedText, the same function that produces the indexes.
    writeFile(dir, "index.json", generatedText(f.index));
    writeFile(dir, "stage_01.json", generatedText(f.stage));
    writeFile(dir, "preface.json", generatedText(f.preface));
    writeFile(dir, "conclusion.json", generatedText(f.conclusion));
    QList<Problem> problems;
    const Handbook book = readHandbook(dir.path(), problems);
    // readHandbook must report nothing even after a row's before-edit. Those edits leave the files
    // readable, and their faults are expected only from checkHandbook.
    QVERIFY(problems.isEmpty());
    const auto indexes = generateIndexes(book);
    QVERIFY(indexes);
    QString error;
    // Indexes are written into the same directory, which later "after" edits and the checker read
    // back.
    writeIndexes(dir.path(), *indexes, &error);
    QVERIFY(error.isEmpty());
}

Json &section(Fixture &f, int i)
{
    // A reference into the fixture, so row lambdas edit the record in place.
    return f.stage["sections"][i];
}

void setContent(Fixture &f, int i, const std::string &content)
{
    section(f, i)["content"] = content;
}

void editFile(const QDir &dir, const QString &name, const std::function<void(Json &)> &edit)
{
    // Read, edit, write back. This runs after indexing, so it can make a generated index disagree
    // with the files it was made from.
    Json value = readFile(dir, name);
    edit(value);
    writeFile(dir, name, generatedText(value));
}

using BeforeIndexing = std::function<void(Fixture &)>;
using AfterIndexing = std::function<void(const QDir &)>;

QString problemList(const CheckReport &report)
{
    QStringList lines;
    for (const Problem &p : report.problems)
        lines.append(p.text());
    // One problem per line, used as the failure message so a failed check shows everything that
    // was reported.
    return lines.join(u'\n');
}

} // namespace

// Declaring the two std::function types as metatypes is what lets them be QTest data columns.
Q_DECLARE_METATYPE(BeforeIndexing)
Q_DECLARE_METATYPE(AfterIndexing)

class TstHandbookCheck : public QObject {
    Q_OBJECT

private slots:
    void shippedHandbookPasses()
    {
        // The shipped handbook is looked up under assets/data next to the test executable.
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/assets/data");
        const CheckReport report = checkHandbook(dir);
        QVERIFY2(report.ok(), qPrintable(problemList(report)));
        QCOMPARE(report.stageCount, 24);

        // Every markup form the program understands appears somewhere, and each block kind
        // is opened by more than one of its heading variants.
        QList<int> variants(kKindCount, 0);
        for (const CoverageRow &row : report.coverage) {
            // Rows in the 标题 group are heading forms. A used form counts as one variant of the
            // kind whose icon its text starts with.
            if (row.group == QStringLiteral("标题")) {
                for (int rank = 0; rank < kKindCount; ++rank) {
                    if (row.count > 0 && row.form.startsWith(kindIcon(rank)))
                        ++variants[rank];
                }
            } else if (row.form != QStringLiteral("stages without one")) {
                QVERIFY2(row.count > 0, qPrintable(row.group + QStringLiteral(" · ") + row.form + " unused"));
            }
        }
        for (int rank = 0; rank < kKindCount; ++rank)
            QVERIFY2(variants[rank] >= 2, qPrintable(kindIcon(rank).toString() + " has fewer than two heading variants"));
    }

    void brokenHandbookFails_data()
    {
        // before edits the fixture before indexes are generated. after edits files on disk
        // afterwards. An empty file column means the handbook must pass. message is matched as a
        // substring.
        QTest::addColumn<BeforeIndexing>("before");
        QTest::addColumn<AfterIndexing>("after");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("message");
        const BeforeIndexing keep = [](Fixture &) {};
        const AfterIndexing leave = [](const QDir &) {};

        // Control row: the unedited fixture must pass.
        QTest::newRow("intact") << keep << leave << QString() << QString() << QString();
        QTest::newRow("section without any heading")
            << BeforeIndexing([](Fixture &f) { setContent(f, 1, "1.2里 · 回应\n只有一段文字，没有标题。"); }) << leave
            << "stage_01.json" << "section 1.2" << "has no block";
        QTest::newRow("heading with nothing under it")
            << BeforeIndexing([](Fixture &f) { setContent(f, 1, std::string(kSection2) + "\n\n🌊 井边叩问\n"); }) << leave
            << "stage_01.json" << "section 1.2" << "no text under it";
        QTest::newRow("passage without quotation marks")
            << BeforeIndexing([](Fixture &f) {
                   QString text = QString::fromUtf8(kSection1);
                   text.replace(QStringLiteral("“起初，神创造天地。”"), QStringLiteral("起初，神创造天地。"));
                   setContent(f, 0, toStd(text));
               })
            << leave << "stage_01.json" << "section 1.1" << "📖 passage 1";
        QTest::newRow("passage outside the lamp block")
            << BeforeIndexing([](Fixture &f) {
                   setContent(f, 1, "🔦 核心视角\n📖 诗篇 1:1\n“不从恶人的计谋。”\n\n🗺 今日当行的路\n1. 走。");
               })
            << leave << "stage_01.json" << "section 1.2" << "outside the 💡 block";
        QTest::newRow("section numbered for another stage")
            << BeforeIndexing([](Fixture &f) { section(f, 1)["id"] = "2.2"; }) << leave << "stage_01.json"
            << "section 2.2" << "\"1.k\"";
        QTest::newRow("unknown section id")
            << BeforeIndexing([](Fixture &f) { section(f, 1)["id"] = "extra"; }) << leave << "stage_01.json"
            << "section extra" << "neither a numbered section";
        QTest::newRow("numbered section titled like a stopover")
            << BeforeIndexing([](Fixture &f) { section(f, 1)["title"] = "小驻足"; }) << leave << "stage_01.json"
            << "section 1.2" << "驻足";
        QTest::newRow("misspelt key")
            << BeforeIndexing([](Fixture &f) { section(f, 0)["subtitel"] = "x"; }) << leave << "stage_01.json"
            << "section 1.1" << "unknown key \"subtitel\"";
        QTest::newRow("table without its end line")
            << BeforeIndexing([](Fixture &f) { setContent(f, 1, std::string(kSection2) + "\n📊TBLSTART\na|b\n1|2"); })
            << leave << "stage_01.json" << "section 1.2" << "📊TBLEND";
        // The count is set as the text "4", and the message must still report 4 against the 3
        // records in stage_01.json.
        QTest::newRow("section count off by one")
            << BeforeIndexing([](Fixture &f) { f.index["stages"][0]["section_count"] = "4"; }) << leave << "index.json"
            << "stage stage_01" << "\"section_count\" is 4 but stage_01.json has 3";
        QTest::newRow("stage id without two digits")
            << BeforeIndexing([](Fixture &f) { f.index["stages"][0]["id"] = "stage_1"; }) << leave << "index.json"
            << "stage stage_1" << "should be \"stage_01\"";
        // The stage file is replaced after indexing. The place column is empty, so the report line
        // names only the file.
        QTest::newRow("stage file holding an array")
            << keep << AfterIndexing([](const QDir &dir) { writeFile(dir, "stage_01.json", "[]"); }) << "stage_01.json"
            << QString() << "not an object";
        // Lamps are numbered from 1 in messages, so lamps[1] is reported as lamp 2, labelled with
        // its stage and section.
        QTest::newRow("stale lamp")
            << keep
            << AfterIndexing([](const QDir &dir) {
                   editFile(dir, "lamps_index.json", [](Json &v) { v["lamps"][1]["text"] = "旧的经文"; });
               })
            << "lamps_index.json" << "lamp 2 (stage_01 1.1)" << "out of date";
        QTest::newRow("lamp pointing to a missing section")
            << keep
            << AfterIndexing([](const QDir &dir) {
                   editFile(dir, "lamps_index.json", [](Json &v) { v["lamps"][0]["section"] = "1.9"; });
               })
            << "lamps_index.json" << "lamp 1 (stage_01 1.9)" << "no numbered section";
        // Changing index.json after generation leaves stages_index.json stale. The problem is
        // reported against the derived file.
        QTest::newRow("stage index older than index.json")
            << keep
            << AfterIndexing([](const QDir &dir) {
                   editFile(dir, "index.json", [](Json &v) { v["stages"][0]["title"] = "太初"; });
               })
            << "stages_index.json" << "stage stage_01" << "out of date";
        QTest::newRow("stage longer than the screens take")
            << BeforeIndexing([](Fixture &f) {
                   // Adding 199 copies of 1.2 (ids 1.3 to 1.201) to the three records gives 202,
                   // two over the limit of 200.
                   for (int k = 3; k <= 201; ++k) {
                       Json extra = section(f, 1);
                       extra["id"] = "1." + std::to_string(k);
                       f.stage["sections"].push_back(extra);
                   }
               })
            << leave << "stage_01.json" << QString() << "has 202 section records; a stage may have at most 200";
        QTest::newRow("section longer than the screens take")
            << BeforeIndexing([](Fixture &f) {
                   std::string text = kSection2;
                   // kSection2 plus 100000 copies of 文 puts the section over 100000. The preface
                   // row shows the limit is counted in characters, not UTF-8 bytes.
                   for (int i = 0; i < 100000; ++i)
                       text += "文";
                   setContent(f, 1, text);
               })
            << leave << "stage_01.json" << "section 1.2" << "a section may have at most 100000";
        QTest::newRow("preface card longer than the screens take")
            << BeforeIndexing([](Fixture &f) { f.preface["sections"][2]["content"] = std::string(100001, 'a'); })
            << leave << "preface.json" << "card 沙龙流程" << "has 100001 characters";
        QTest::newRow("preface card missing")
            << BeforeIndexing([](Fixture &f) { f.preface["sections"].erase(6); }) << leave << "preface.json"
            << "card 每里路标" << "missing";
        QTest::newRow("conclusion without its closing section")
            << BeforeIndexing([](Fixture &f) { f.conclusion["sections"][0]["id"] = "尾声"; }) << leave
            << "conclusion.json" << "section 结语" << "missing";
    }

    void brokenHandbookFails()
    {
        QFETCH(BeforeIndexing, before);
        QFETCH(AfterIndexing, after);
        QFETCH(QString, file);
        QFETCH(QString, place);
        QFETCH(QString, message);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QDir dir(tmp.path());
        // Each row works in its own temporary directory in a fixed order: build fixture,
        // before-edit, write and index, after-edit, then check.
        Fixture f = makeFixture();
        before(f);
        writeHandbook(dir, f);
        after(dir);

        const CheckReport report = checkHandbook(dir.path());
        if (file.isEmpty()) {
            QVERIFY2(report.ok(), qPrintable(problemList(report)));
            return;
        }
        QVERIFY(!report.ok());
        // At least one problem must match file, place and message together. Other problems may be
        // reported as well.
        const bool named = std::any_of(report.problems.cbegin(), report.problems.cend(), [&](const Problem &p) {
            return p.file == file && p.place == place && p.message.contains(message);
        });
        QVERIFY2(named, qPrintable(problemList(report)));
        // The formatted report must show "file, place", or the file alone when the row expects no
        // place.
        QVERIFY(formatReport(report).contains(file + (place.isEmpty() ? QString() : QStringLiteral(", ") + place)));
    }

    void lampsAreThePassagesOfTheLampBlock_data()
    {
        QTest::addColumn<QString>("text");
        // Flattened as triples: ref, text and interp for each lamp in order, with an empty interp
        // where there is none.
        QTest::addColumn<QStringList>("lamps"); // ref, text, interp for each lamp

        QTest::newRow("reference, passage and interpretation")
            << QStringLiteral("💡 路上的灯\n📖 诗篇 23:1\n“耶和华是我的牧者。”\n【解读】牧者认得羊。")
            << QStringList{"诗篇 23:1", "耶和华是我的牧者。", "牧者认得羊。"};
        QTest::newRow("no interpretation, ASCII quotes")
            << QStringLiteral("💡路上的灯\n📖 箴言 27:17 \"铁磨铁，磨出刃来。\"")
            << QStringList{"箴言 27:17", "铁磨铁，磨出刃来。", ""};
        // Quotation marks inside the 【解读】 text belong to the interpretation and do not close the
        // passage.
        QTest::newRow("closing mark after 【解读】 does not end the passage")
            << QStringLiteral("💡 路上的灯\n📖 约 1:1\n“太初有道。”\n【解读】“道”原文是 λόγος。")
            << QStringList{"约 1:1", "太初有道。", "“道”原文是 λόγος。"};
        QTest::newRow("quoted text before the first 📖 is no lamp")
            << QStringLiteral("💡 路上的灯\n正如“经上所记”。\n📖 罗 8:28\n“万事都互相效力。”")
            << QStringList{"罗 8:28", "万事都互相效力。", ""};
        // A table between passages does not end the lamp block. Both passages are found.
        QTest::newRow("passages around a table")
            << QStringLiteral("💡 路上的灯\n📖 甲 1:1\n“一。”\n📊TBLSTART\na|b\n📊TBLEND\n📖 乙 2:2\n“二。”")
            << QStringList{"甲 1:1", "一。", "", "乙 2:2", "二。", ""};
        // This template title opens a lamp block without a 💡 heading.
        QTest::newRow("quarterly review template is a lamp block")
            << QStringLiteral("季度复盘模板\n📖 路 16:10\n“人在最小的事上忠心。”")
            << QStringList{"路 16:10", "人在最小的事上忠心。", ""};
        // A 📖 line whose passage has no quotation marks is skipped, and the next quoted passage is
        // still a lamp.
        QTest::newRow("passage without quotation marks is no lamp")
            << QStringLiteral("💡 路上的灯\n📖 创 1:1 起初\n📖 创 1:3\n“要有光。”")
            << QStringList{"创 1:3", "要有光。", ""};
        // Passages count only inside a lamp block, and a 💡 block with no 📖 yields nothing.
        QTest::newRow("📖 in another block is no lamp")
            << QStringLiteral("🔦 核心视角\n📖 诗 1:1\n“有福。”\n💡 路上的灯\n没有经文。") << QStringList{};
    }

    void lampsAreThePassagesOfTheLampBlock()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lamps);
        QStringList got;
        for (const Lamp &lamp : lampsOf(text))
            got << lamp.ref << lamp.text << lamp.interp;
        QCOMPARE(got, lamps);
    }

    void stageSummaryLabelsTheSourceLine_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("title");
        QTest::newRow("perspective and subtitle")
            << R"({"id": "stage_03", "title": "托付", "subtitle": "钱与管家", "stage_persp": "管家"})" << "管家"
            << "托付｜钱与管家";
        // A blank stage_persp falls back to the theme listed for that stage id, here 管家 for
        // stage_09.
        QTest::newRow("no perspective: the stage's own from the table")
            << R"({"id": "stage_09", "title": "光阴", "stage_persp": " "})" << "管家" << "光阴";
        // With an empty subtitle the title stands alone. Otherwise it is joined to the subtitle
        // with "｜".
        QTest::newRow("no subtitle") << R"({"id": "stage_22", "title": "薪火", "subtitle": "", "stage_persp": "转型者"})"
                                     << "转型者" << "薪火";
    }

    void stageSummaryLabelsTheSourceLine()
    {
        QFETCH(QString, record);
        QFETCH(QString, theme);
        QFETCH(QString, title);
        Json index = Json::object();
        index["stages"] = Json::array({Json::parse(toStd(record))});
        // The index holds one stage record, so its summary is the first element of the "stages"
        // output.
        const Json summary = stagesIndex(index)["stages"].begin().value();
        QCOMPARE(jsonString(summary, "theme"), theme);
        QCOMPARE(jsonString(summary, "title"), title);
    }

    void regeneratingChangesNothing()
    {
        QTemporaryDir tmp;
        const QDir dir(tmp.path());
        writeHandbook(dir, makeFixture());
        QFile lamps(dir.filePath("lamps_index.json"));
        QVERIFY(lamps.open(QIODevice::ReadOnly));
        const QByteArray first = lamps.readAll();
        QVERIFY(first.endsWith("}\n"));
        QVERIFY(first.contains("“起初，神创造天地。”") || first.contains("起初，神创造天地。"));
        QVERIFY(!first.contains("\\u"));

        QList<Problem> problems;
        const auto again = generateIndexes(readHandbook(dir.path(), problems));
        QVERIFY(again);
        // Generating again from the written files must give byte-identical lamp text. The count of
        // 2 is the two passages of section 1.1.
        QCOMPARE(again->lamps, first);
        QCOMPARE(again->lampCount, 2);
        QString error;
        // Writing the identical indexes again must return an empty list.
        QCOMPARE(writeIndexes(dir.path(), *again, &error), QStringList());
    }

    // The validator keeps its own list of heading forms to name them; each must open a
    // block of its kind in the parser and be recognised as itself.
    void headingFormsMatchTheParser()
    {
        const QList<HeadingForm> &forms = headingForms();
        // There are 50 forms. Each is given one line of content so it parses as a single block.
        QCOMPARE(forms.size(), 50);
        for (int i = 0; i < forms.size(); ++i) {
            const QString text = forms[i].text.toString() + QStringLiteral("\n内容");
            const ParsedSection parsed = parseSection(text);
            QVERIFY2(parsed.sections.size() == 1, qPrintable(text));
            QCOMPARE(parsed.sections.first().icon, kindIcon(forms[i].rank).toString());
            const QList<HeadingUse> uses = headingsUsed(text);
            QCOMPARE(uses.size(), 1);
            // Mapping back must give index i, so no form is claimed by a different entry in the
            // list.
            QCOMPARE(uses.first().form, i);
        }
    }
};

// The moc include after this line is required because the Q_OBJECT class lives in this .cpp file.
VUZERED_TEST_MAIN(TstHandbookCheck)
#include "tst_handbook_check.moc"
