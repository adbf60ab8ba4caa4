// Stages and notes printed to PDF: what goes into the document, how it is laid out on
// pages, and that the file is a PDF other programs read (pdftotext, where installed).
#include "content/content_service.h"
#include "export/notes_print.h"
#include "export/pdf_export.h"
#include "export/stage_print.h"
#include "platform/environment.h"
#include "test_main.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace vz;
using namespace vz::print;

namespace {

Json stageRecord(const QString &id)
{
    const Json index = ContentService::loadJsonAssetNow(QStringLiteral("assets/data/index.json"));
    for (const Json &record : jsonArray(index, "stages")) {
        if (jsonString(record, "id") == id)
            return record;
    }
    return Json::object();
}

// Pages as the file itself counts them (each page object is "/Type /Page").
int pageObjects(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(bytes).count(page));
}

// The text of a PDF through poppler; nothing when pdftotext is not installed.
std::optional<QString> pdfText(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList kindsOf(const Document &doc)
{
    static const char *names[] = {"Title", "Subtitle", "Small", "Heading", "Subheading", "Text",
                                  "Reference", "Passage", "Note", "Table"};
    QStringList kinds;
    for (const Block &b : doc.blocks)
        kinds.append(QString::fromLatin1(names[b.kind]));
    return kinds;
}

QStringList textsOf(const Document &doc, Block::Kind kind)
{
    QStringList texts;
    for (const Block &b : doc.blocks) {
        if (b.kind == kind)
            texts.append(b.text);
    }
    return texts;
}

} // namespace

class TestPdfExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileNames_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("name");
        QTest::newRow("number and title") << R"({"number":"5","title":"在磐石上"})" << "第5程-在磐石上.pdf";
        QTest::newRow("characters a file system refuses") << R"({"number":"3","title":"钱/资源: 管家?"})"
                                                         << "第3程-钱-资源- 管家-.pdf";
        QTest::newRow("no title") << R"({"number":7})" << "第7程.pdf";
    }
    void fileNames()
    {
        QFETCH(QString, record);
        QFETCH(QString, name);
        QCOMPARE(stageFileName(Json::parse(record.toStdString())), name);
    }

    // Every section in grid order with its blocks open, the stopover last, the reader's
    // note after its own section only.
    void stageDocumentHoldsEverySection()
    {
        MemoryEnvironment env;
        const Json file = Json::parse(R"({"sections":[
            {"id":"9.1","title":"第一里","subtitle":"副题","content":"🔦 核心视角：信靠\n\n引言一句。\n\n📍路上的灯\n💡 路上的灯\n📖 诗篇 23:1 “耶和华是我的牧者” 【解读】不缺乏。\n🚶 同是路人\n同行的话。\n📊TBLSTART\n甲|乙\n1|2\n📊TBLEND"},
            {"id":"xingzhe","title":"行者须知","content":"只有一段没有标题的话。"},
            {"id":"9.2","title":"第二里","content":"🚶 同是路人\nΛόγος 与 שָׁלוֹם"},
            {"id":"zhu","title":"停一停","content":"驻足的话。\n📊TBLSTART\n问|答\n📊TBLEND"}]})");
        const Json record = Json::parse(R"({"number":"9","title":"试炼","subtitle":"一程","theme":"信"})");
        const Document doc = stageDocument("stage_09", file, record, {{"9.2", "我的想法"}, {"zhu", "驻足笔记"}, {"9.9", "别处"}});
        QCOMPARE(doc.runningHead, QStringLiteral("第9程 试炼"));
        QCOMPARE(textsOf(doc, Block::Heading),
                 (QStringList{"9.1里 第一里", "9.2里 第二里", "xingzhe里 行者须知", "驻足 停一停"}));
        QCOMPARE(textsOf(doc, Block::Note), (QStringList{"我的想法", "驻足笔记"}));
        QCOMPARE(textsOf(doc, Block::Reference), QStringList{"诗篇 23:1"});
        QVERIFY(textsOf(doc, Block::Text).contains("只有一段没有标题的话。"));
        QVERIFY(textsOf(doc, Block::Text).contains("Λόγος 与 שָׁלוֹם"));
        int tables = 0;
        for (const Block &b : doc.blocks)
            tables += b.kind == Block::Table;
        QCOMPARE(tables, 2);
        // The perspective from the first section heads the document.
        QCOMPARE(kindsOf(doc).mid(0, 5), (QStringList{"Title", "Subtitle", "Small", "Subheading", "Text"}));
        QCOMPARE(doc.blocks[4].text, QStringLiteral("信靠"));

        const Document bare = stageDocument("stage_09", file, record);
        QVERIFY(textsOf(bare, Block::Note).isEmpty());
    }

    // The handbook's own stage on paper: pages numbered in the file, the title and a
    // section's words readable by another program.
    void stagePdfOpensElsewhere()
    {
        MemoryEnvironment env;
        const Json record = stageRecord("stage_01");
        const Json file = ContentService::loadJsonAssetNow(QStringLiteral("assets/data/stage_01.json"));
        QTemporaryDir dir;
        const QString path = dir.filePath("第1程-起初.pdf");
        const PdfResult result = writePdf(stageDocument("stage_01", file, record, {{"1.2", "周五要带的问题：谁在看守？"}}), path);
        QVERIFY2(result.ok, qPrintable(result.error));
        // Title page material plus one page at least for each of the five parts.
        QVERIFY2(result.pages >= 5, qPrintable(QString::number(result.pages)));
        QCOMPARE(pageObjects(path), result.pages);
        const auto text = pdfText(path);
        if (!text)
            QSKIP("pdftotext is not installed (poppler-utils)");
        QVERIFY(!text->isEmpty());
        // Qt's PDF maps some CJK glyphs back to their Kangxi radical code points (⾥ for 里);
        // compatibility normalisation folds them onto the ideographs.
        QString squeezed = text->normalized(QString::NormalizationForm_KC);
        squeezed.remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY(squeezed.contains(QStringLiteral("第1程起初")));
        QVERIFY(squeezed.contains(QStringLiteral("1.1里起初有神")));
        QVERIFY(squeezed.contains(QStringLiteral("周五要带的问题")));
        QVERIFY(squeezed.contains(QStringLiteral("1/%1").arg(result.pages)));
    }

    // A table that fits a page is never cut: it moves to the next page whole; one longer
    // than a page breaks between rows.
    void tablesStayWholeWhereTheyFit_data()
    {
        QTest::addColumn<int>("fillerLines");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("tablePage");
        QTest::addColumn<int>("minPages");
        QTest::newRow("table fits after the text") << 5 << 6 << 0 << 1;
        QTest::newRow("table moves whole to the next page") << 20 << 16 << 1 << 2;
        QTest::newRow("table longer than a page breaks at once") << 20 << 120 << 0 << 4;
    }
    void tablesStayWholeWhereTheyFit()
    {
        QFETCH(int, fillerLines);
        QFETCH(int, rows);
        QFETCH(int, tablePage);
        QFETCH(int, minPages);
        Document doc;
        doc.runningHead = QStringLiteral("表格");
        QStringList filler;
        for (int i = 0; i < fillerLines; ++i)
            filler.append(QStringLiteral("第%1行：路上的灯照着脚前的一步。").arg(i));
        doc.add(Block::Text, filler.join('\n'));
        markup::TableRows table{{"问题", "回答"}};
        for (int r = 0; r < rows; ++r)
            table.append({QStringLiteral("第%1问").arg(r), QStringLiteral("答案")});
        doc.addTable(table);
        doc.add(Block::Text, QStringLiteral("表后的话"));
        QTemporaryDir dir;
        const PdfResult result = writePdf(doc, dir.filePath("t.pdf"));
        QVERIFY(result.ok);
        QCOMPARE(result.blockPages[0], 0);
        QCOMPARE(result.blockPages[1], tablePage);
        QVERIFY2(result.pages >= minPages, qPrintable(QString::number(result.pages)));
        // What follows the table comes after its last row, on the last page.
        QCOMPARE(result.blockPages[2], result.pages - 1);
    }

    void notesPdf()
    {
        NoteItem note{NoteKind::Note, "stage_05.5.2", 1765843200000, "地基先打好", "5.2里 在磐石上", Json::object()};
        NoteItem day{NoteKind::Reflection, "2026-12-16", 1765843200000, "先听团队说完", "传道书 4:9-10",
                     Json{{"ref", "传道书 4:9-10"}}};
        const Document doc = notesDocument({note}, {day});
        QCOMPARE(textsOf(doc, Block::Heading), (QStringList{"笔记", "心得"}));
        QCOMPARE(textsOf(doc, Block::Subheading), (QStringList{"第5程 · 5.2里 在磐石上", "2026年12月16日"}));
        QCOMPARE(notesFileName(QDate(2026, 12, 16)), QStringLiteral("我的笔记-2026-12-16.pdf"));
        QTemporaryDir dir;
        const PdfResult result = writePdf(doc, dir.filePath("n.pdf"));
        QVERIFY(result.ok);
        QCOMPARE(result.pages, 2);
        QCOMPARE(writePdf(notesDocument({}, {}), dir.filePath("empty.pdf")).pages, 1);
    }

    void unwritablePathFails()
    {
        Document doc;
        doc.add(Block::Text, "x");
        const PdfResult result = writePdf(doc, QStringLiteral("/nonexistent-folder/x.pdf"));
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
    }
};

VUZERED_TEST_MAIN(TestPdfExport)
#include "tst_pdf_export.moc"
