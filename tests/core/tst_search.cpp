// Handbook search: what is folded (traditional/simplified, full/half width, case, Greek and
// Hebrew marks), how queries combine (AND within a page, quoted phrases), where hits are
// found (table cells, 【解读】, across Greek runs, but never in markup), the order of the
// results, and that every highlight lands on the original text however folding changed
// its length.
#include "test_main.h"

#include "search/search_index.h"
#include "search/search_json.h"
#include "search/shown_text.h"
#include "search/text_folding.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace vz;
using namespace vz::search;

namespace {

// "ἀγάπη" written with combining marks (7 units) instead of precomposed letters (5).
const QString kDecomposedAgape = QString::fromUtf16(u"\u03B1\u0313\u03B3\u03B1\u0301\u03C0\u03B7");

// Two stages, a preface, a conclusion and a lamp. Traditional characters, full-width
// Latin, Greek (precomposed and decomposed) and pointed Hebrew are spread over them.
const char *const kSection11 =
    "1.1里 · 起初\n🔦 核心视角\n起初神創造天地。希腊文ἀγάπη是爱。\n\n"
    "💡 路上的灯\n📖 创世记 1:1\n“起初，神创造天地。”\n【解读】這是全书的開頭，ＡＢＣ与abc。\n\n"
    "🚶 同是路人\n希伯来文בְּרֵאשִׁית意思是起初。\n📊TBLSTART\n阶段|要点\n一|表格里的话\n📊TBLEND\n";

// Joins the decomposed Greek word into the section text and returns it as UTF-8, the form the JSON
// content below takes.
QByteArray section21()
{
    return (QStringLiteral("2.1里 · 同行\n🔦 核心视角\n他说：起初 神的话。另写") + kDecomposedAgape
            + QStringLiteral("一次。\n\n🌊 井边叩问\n你在哪里？"))
        .toUtf8();
}

// QVERIFY in a void helper only returns from the helper on failure, so the calling test carries
// on.
void writeJson(const QDir &dir, const QString &name, const Json &value)
{
    QFile f(dir.filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    const std::string text = value.dump(2);
    f.write(text.data(), qint64(text.size()));
}

void writeFixture(const QDir &dir)
{
    writeJson(dir, QStringLiteral("index.json"), Json::parse(R"({"title": "手册", "stages": [
        {"id": "stage_01", "number": "1", "title": "起初"},
        {"id": "stage_02", "number": "2", "title": "同行"}]})"));
    Json stage1 = Json::object();
    // Listed as notice, numbered section, stopover; the results order test expects the numbered
    // section before the notice.
    stage1["sections"] = Json::array({
        {{"id", "xingzhe"}, {"title", "行者须知"}, {"content", "⚠️ 行者须知\n起初要记得休息。"}},
        {{"id", "1.1"}, {"title", "起初"}, {"subtitle", "工作"}, {"location", "📍 沙龙"}, {"content", kSection11}},
        {{"id", "zhu"}, {"title", "安静"}, {"content", "第1程驻足｜安静\n📊TBLSTART\n时间|做什么\n晚上|驻足静坐\n📊TBLEND"}},
    });
    writeJson(dir, QStringLiteral("stage_01.json"), stage1);
    Json stage2 = Json::object();
    stage2["sections"] = Json::array({{{"id", "2.1"}, {"title", "同行"}, {"content", section21().toStdString()}}});
    writeJson(dir, QStringLiteral("stage_02.json"), stage2);
    // The empty preface section and the conclusion's second section are expected never to appear
    // in results.
    writeJson(dir, QStringLiteral("preface.json"), Json::parse(R"({"title": "前言", "content": "为什么读这本手册。",
        "sections": [{"id": "沙龙流程", "title": "流程", "content": "每週五晚上聚會。"},
                     {"id": "空的", "title": "不显示", "content": ""}]})"));
    writeJson(dir, QStringLiteral("conclusion.json"), Json::parse(R"({"title": "全书结语", "content": "二十四程。",
        "sections": [{"id": "结语", "content": "在地上慢慢長成。"}, {"id": "别的", "content": "不显示的结语。"}]})"));
    writeJson(dir, QStringLiteral("lamps_index.json"), Json::parse(R"({"lamps": [
        {"stage": "stage_01", "section": "1.1", "ref": "创世记 1:1", "text": "起初，神创造天地。", "interp": "全书的开头"}]})"));
}

// One line per hit: "stage section block: original text of each match".
QStringList describe(const SearchIndex &index, const QList<Hit> &hits)
{
    QStringList lines;
    for (const Hit &hit : hits) {
        const Place &place = index.place(hit.place);
        // Match ranges index the original block text, so mid shows what a reader sees highlighted,
        // not the folded form.
        const QString &text = index.blockText(hit.place, hit.block);
        QStringList matched;
        for (const Range &m : hit.matches)
            matched.append(text.mid(m.start, m.length));
        lines.append(QStringLiteral("%1 %2 %3: %4")
                         .arg(place.stage, place.section, index.blockTitle(hit.place, hit.block), matched.join(u',')));
    }
    return lines;
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT

private:
    // Holds the fixture for the whole test case; command() also passes this folder to the
    // command-line tool.
    QTemporaryDir m_dir;
    SearchIndex m_index;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        writeFixture(QDir(m_dir.path()));
        // Built once here and shared by every test below.
        m_index = SearchIndex::build(m_dir.path());
        QVERIFY(m_index.placeCount() > 0);
    }

    void folding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("matched"); // empty: no match

        QTest::newRow("traditional text, simplified query") << "读《創世記》" << "创世记" << "創世記";
        QTest::newRow("simplified text, traditional query") << "读《创世记》" << "創世記" << "创世记";
        QTest::newRow("full-width text, half-width query") << "第ＡＢＣ１２条" << "abc12" << "ＡＢＣ１２";
        QTest::newRow("half-width text, full-width query") << "a:b" << "ａ：ｂ" << "a:b";
        // The ideographic space folds to a plain blank, so the quoted phrase with an ASCII space
        // matches it.
        QTest::newRow("ideographic space is a blank") << "一\u3000二" << "\"一 二\"" << "一\u3000二";
        // Quoted so both words form one phrase and the hit is a single range.
        QTest::newRow("Latin case") << "Hello World" << "\"hello WORLD\"" << "Hello World";
        QTest::newRow("Greek breathing and accents") << "是ἀγάπη。" << "αγαπη" << "ἀγάπη";
        QTest::newRow("Greek capital with diacritics") << "Ἀγάπη" << "αγαπη" << "Ἀγάπη";
        // Final and capital sigma fold to the same letter as medial sigma.
        QTest::newRow("Greek final sigma") << "λόγος" << "ΛΟΓΟΣ" << "λόγος";
        QTest::newRow("Greek with combining marks") << "是" + kDecomposedAgape + "。" << "ἀγάπη" << kDecomposedAgape;
        QTest::newRow("Hebrew points and cantillation") << "בְּרֵאשִׁ֖ית בָּרָ֣א" << "בראשית"
                                                         << "בְּרֵאשִׁ֖ית";
        QTest::newRow("Hebrew presentation form") << "\uFB2Aלום" << "שלום" << "\uFB2Aלום";
        // The maqaf is not a point and is kept on both sides.
        QTest::newRow("Hebrew maqaf is kept") << "כָּל־" << "כל־" << "כָּל־";
        // Only Greek and Hebrew marks are dropped; Latin accents stay, so cafe does not find café.
        QTest::newRow("Latin accents are not folded") << "café" << "cafe" << "";
        QTest::newRow("different characters") << "起初" << "起先" << "";
        // Surrogate pairs pass through folding and still line up with the original text around the
        // folded Chinese.
        QTest::newRow("outside the BMP") << "😀创世记😀" << "創世記😀" << "创世记😀";
    }
    void folding()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QString, matched);
        const QList<Range> found = SearchIndex::findAll(Query::parse(query), text);
        if (matched.isEmpty()) {
            // On an unexpected hit the failure message shows the text that was matched.
            QVERIFY2(found.isEmpty(), qPrintable(text.mid(found.value(0).start, found.value(0).length)));
            return;
        }
        // Each row expects exactly one range, covering exactly the original spelling.
        QCOMPARE(found.size(), 1);
        QCOMPARE(text.mid(found.first().start, found.first().length), matched);
    }

    // Every folded position maps back inside the source, in order, and the whole text maps
    // to the whole source: a highlight never lands between the halves of a pair or outside.
    void foldedOffsetsMapBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("marks in the middle") << "a" + kDecomposedAgape + "b";
        QTest::newRow("marks at the end") << QString::fromUtf16(u"שָׁ");
        QTest::newRow("surrogates") << "x😀y𠀀";
        QTest::newRow("marks after surrogates") << QString::fromUtf16(u"😀\u0301\u03B1\u0301😀");
        QTest::newRow("empty") << QString();
    }
    void foldedOffsetsMapBack()
    {
        QFETCH(QString, text);
        const FoldedText folded(text);
        // The folded start and end map to the source's start and end, even for empty text.
        QCOMPARE(folded.sourceStart(0), 0);
        QCOMPARE(folded.sourceStart(folded.text().size()), text.size());
        for (qsizetype i = 1; i <= folded.text().size(); ++i) {
            QVERIFY(folded.sourceStart(i) >= folded.sourceStart(i - 1));
            // A code point's start maps to a code point's start.
            if (i == folded.text().size() || folded.text()[i].isLowSurrogate())
                continue;
            const qsizetype s = folded.sourceStart(i);
            QVERIFY(s == text.size() || !text[s].isLowSurrogate());
        }
    }

    void queries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("hits");

        // The 📖 reference line of the section page and the lamps entry are both found; each line
        // reads stage, section, block title and the matched original text.
        QTest::newRow("traditional query over the reference line and the lamp")
            << "創世記"
            << QStringList{"stage_01 1.1 路上的灯: 创世记", "lamps 1.1 创世记 1:1: 创世记"};
        QTest::newRow("interpretation text, traditional written")
            << "开头" << QStringList{"stage_01 1.1 路上的灯: 開頭", "lamps 1.1 创世记 1:1: 开头"};
        QTest::newRow("full width and case in 【解读】") << "ABC"
                                                         << QStringList{"stage_01 1.1 路上的灯: ＡＢＣ,abc"};
        // One query crosses a Chinese–Greek boundary and matches accented Greek with an unaccented
        // query.
        QTest::newRow("across Chinese and Greek runs")
            << "文αγαπη是" << QStringList{"stage_01 1.1 核心视角: 文ἀγάπη是"};
        QTest::newRow("Greek written with combining marks")
            << "写αγαπη一" << QStringList{"stage_02 2.1 核心视角: 写" + kDecomposedAgape + "一"};
        QTest::newRow("unpointed Hebrew") << "בראשית" << QStringList{"stage_01 1.1 同是路人: בְּרֵאשִׁית"};
        QTest::newRow("table cell") << "表格里" << QStringList{"stage_01 1.1 同是路人: 表格里"};
        QTest::newRow("stopover table") << "静坐" << QStringList{"stage_01 zhu : 静坐"};
        // AND is per page: both words must occur on the page, and every block holding either word
        // is a hit, the title block with an empty block title included.
        QTest::newRow("AND within a page")
            << "表格 起初"
            << QStringList{"stage_01 1.1 : 起初", "stage_01 1.1 核心视角: 起初", "stage_01 1.1 路上的灯: 起初",
                           "stage_01 1.1 同是路人: 起初,表格"};
        // Words in different blocks of one page still combine; no other page has both.
        QTest::newRow("AND over two blocks of one page only")
            << "你在哪里 同行" << QStringList{"stage_02 2.1 : 同行", "stage_02 2.1 井边叩问: 你在哪里"};
        QTest::newRow("AND with a missing word") << "起初 没有这句" << QStringList{};
        // The phrase needs the blank between its words; section 1.1 has the words only with a
        // comma or no blank between them, so it is not hit.
        QTest::newRow("phrase") << "\"起初 神\"" << QStringList{"stage_02 2.1 核心视角: 起初 神"};
        // Chinese curly quotes mark a phrase as well.
        QTest::newRow("phrase in Chinese quotes") << "“起初 神”" << QStringList{"stage_02 2.1 核心视角: 起初 神"};
        // 井边 occurs on that page only in a block heading, which is not searched, so nothing is
        // found.
        QTest::newRow("phrase and word") << "\"起初 神\" 井边" << QStringList{};
        QTest::newRow("notice")
            << "休息" << QStringList{"stage_01 xingzhe 行者须知: 休息"};
        // The traditional 週五 in the preface card answers the simplified query.
        QTest::newRow("preface card and conclusion closing")
            << "周五" << QStringList{"preface 沙龙流程 流程: 週五"};
        QTest::newRow("conclusion closing section only") << "长成" << QStringList{"conclusion 结语 结语: 長成"};
        // Neither the empty preface section nor the conclusion section after the closing one is
        // searched.
        QTest::newRow("hidden conclusion section") << "不显示" << QStringList{};
        QTest::newRow("heading words are markup") << "核心视角" << QStringList{};
        QTest::newRow("table markers are markup") << "TBLSTART" << QStringList{};
        // Queries that are empty once blanks or quotes are removed find nothing rather than
        // everything.
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("blanks only") << " \t\u3000 " << QStringList{};
        QTest::newRow("empty quotes") << "\"\"" << QStringList{};
    }
    void queries()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, hits);
        QCOMPARE(describe(m_index, m_index.search(Query::parse(query))), hits);
    }

    // Handbook order: preface, stages in index order (notices after the numbered sections,
    // the stopover last), conclusion, lamps.
    void resultsInHandbookOrder()
    {
        QStringList places;
        // Consecutive hits on one page collapse into one name, leaving only the order of pages.
        for (const Hit &hit : m_index.search(Query::parse(QStringLiteral("起初")))) {
            const Place &p = m_index.place(hit.place);
            const QString name = p.stage + QLatin1Char(' ') + p.section;
            if (places.isEmpty() || places.last() != name)
                places.append(name);
        }
        // xingzhe follows 1.1 although the fixture lists it first, and the lamp comes last.
        QCOMPARE(places, (QStringList{"stage_01 1.1", "stage_01 xingzhe", "stage_02 2.1", "lamps 1.1"}));
    }

    void pageTitlesAndGroups()
    {
        // Both words sit in the stopover's table, so there is one hit, whose Place carries the
        // stopover kind, its page title and stage label.
        const QList<Hit> hits = m_index.search(Query::parse(QStringLiteral("静坐 做什么")));
        QCOMPARE(hits.size(), 1);
        const Place &p = m_index.place(hits.first().place);
        QCOMPARE(p.kind, Place::Stopover);
        QCOMPARE(p.title, QStringLiteral("驻足 安静"));
        QCOMPARE(p.stageLabel, QStringLiteral("第1程 · 起初"));
    }

    // A cell is a unit of its own, so the page finds it in the right widget.
    void unitsOfATable()
    {
        const QList<Hit> hits = m_index.search(Query::parse(QStringLiteral("表格里")));
        QCOMPARE(hits.size(), 1);
        const Hit &hit = hits.first();
        // unitAt turns the match's block offset into a unit index and an offset inside that unit.
        const auto [unit, offset] = m_index.unitAt(hit.place, hit.block, hit.matches.first().start);
        // Units of the 🚶 card: the text, then the cells 阶段, 要点, 一, 表格里的话.
        QCOMPARE(unit, 4);
        QCOMPARE(offset, 0);
    }

    void snippets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("snippet");
        QTest::addColumn<QString>("highlighted");

        // 100 characters on each side of a two-character match at offset 100.
        const QString longText = QString(100, u'前') + QStringLiteral("目标") + QString(100, u'后');
        // The snippet shows 60 characters, 19 before the match, the 2 matched and 39 after, with
        // an ellipsis on each cut side.
        QTest::newRow("cut on both sides") << longText << 100 << 2
                                           << "…" + QString(19, u'前') + "目标" + QString(39, u'后') + "…" << "目标";
        // Short text is kept whole with line ends turned into blanks, and the highlight range
        // moves with it.
        QTest::newRow("short text whole, line ends as blanks") << "一\n目标\n二" << 2 << 2 << "一 目标 二" << "目标";
        // With nothing after the match, all 60 characters come before it: 59 plus the match, and
        // no trailing ellipsis.
        QTest::newRow("match at the very end") << QString(80, u'x') + "尾" << 80 << 1
                                               << "…" + QString(59, u'x') + "尾" << "尾";
    }
    void snippets()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, snippet);
        QFETCH(QString, highlighted);
        QList<Range> inSnippet;
        // snippetAround also reports where each match lands in the snippet, and that range must
        // cover the same text.
        QCOMPARE(snippetAround(text, {{start, length}}, &inSnippet), snippet);
        QCOMPARE(inSnippet.size(), 1);
        QCOMPARE(snippet.mid(inSnippet.first().start, inSnippet.first().length), highlighted);
    }

    // The same text as the section page: perspective line, 📖 reference, quoted passage.
    void shownTextOfASection()
    {
        Json record = Json::object();
        record["id"] = "1.1";
        record["title"] = "起初";
        record["content"] = kSection11;
        const QList<ShownBlock> blocks = sectionPageBlocks(record, QStringLiteral("1.1"), QStringLiteral("stage_03"), {});
        // Blocks are the page title, the 🔦 card with 【管家】 in place of its heading line, the lamp
        // split into reference, passage with straight quotes and 【解读】, and the table card whose
        // cells follow its text unit.
        QCOMPARE(blocks.size(), 4);
        QCOMPARE(blocks[0].units, QStringList{"起初"});
        QCOMPARE(blocks[1].units.first(), QStringLiteral("【管家】\n\n起初神創造天地。希腊文ἀγάπη是爱。"));
        QCOMPARE(blocks[2].units, (QStringList{"📖 创世记 1:1", "\"起初，神创造天地。\"",
                                                "【解读】這是全书的開頭，ＡＢＣ与abc。"}));
        QCOMPARE(blocks[3].units.mid(1), (QStringList{"阶段", "要点", "一", "表格里的话"}));
    }

    void json_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("no match") << "没有这句" << QByteArray("[]");
        // Offset 21 is where 静坐 starts in the snippet: the line ends have become blanks and the 📊
        // table markers are dropped.
        QTest::newRow("one match")
            << "静坐" << QByteArray(R"([{"stage":"stage_01","section":"zhu","block":"","snippet":"第1程驻足｜安静 时间 做什么 晚上 驻足静坐","offset":21}])");
    }
    void json()
    {
        QFETCH(QString, query);
        QFETCH(QByteArray, expected);
        const Json out = resultsJson(m_index, m_index.search(Query::parse(query)));
        QCOMPARE(QByteArray::fromStdString(out.dump()), expected);
    }

    // The command line: results as JSON, "[]" with exit 0, exit 2 for a missing folder.
    void command_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("stdoutStart");
        QTest::newRow("hit") << QStringList{"静坐"} << 0 << QByteArray("[\n  {\n    \"stage\": \"stage_01\"");
        QTest::newRow("none") << QStringList{"没有这句"} << 0 << QByteArray("[]");
        QTest::newRow("empty query") << QStringList{""} << 0 << QByteArray("[]");
        QTest::newRow("missing folder") << QStringList{"--data", "/nonexistent/vuzered", "起初"} << 2 << QByteArray();
        QTest::newRow("no query") << QStringList{} << 2 << QByteArray();
    }
    void command()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, stdoutStart);
        // The tool is looked for beside the test binary, and the test is skipped if it was not
        // built.
        const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/vuzered-handbook");
        if (!QFile::exists(tool))
            QSKIP("vuzered-handbook is not built");
        // Rows without --data search the fixture folder; the missing-folder row supplies its own.
        if (!args.contains(QStringLiteral("--data")))
            args = QStringList{"--data", m_dir.path()} + args;
        QProcess process;
        process.start(tool, QStringList{"search"} + args);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), exitCode);
        const QByteArray err = process.readAllStandardError();
        // Failures exit with code 2 and print exactly one line on standard error.
        if (exitCode == 2) {
            QVERIFY(!err.isEmpty());
            QCOMPARE(err.count('\n'), 1);
        }
        // Standard error is printed as the failure message if standard output does not start as
        // expected.
        QVERIFY2(process.readAllStandardOutput().startsWith(stdoutStart), err.constData());
    }
};

VUZERED_TEST_MAIN(TestSearch)
#include "tst_search.moc"
