/*
 * Data-driven QtTest suite for the section markup functions. Each `*_data` slot fills a table of
 * inputs and expected results, and its matching slot fetches one row at a time, calls one function
 * (`parseSection`, `sectionCardPieces` and `stopoverPieces`, `shapeTable`, `lampPieces`,
 * `footprintText`, `splitByScript` or `stagePerspective`) and compares the result. Structured
 * results are first flattened into strings by the helpers in the anonymous namespace, so a failing
 * comparison prints the whole result in one line. The slots share only the constant strings below,
 * so their order does not matter.
 */
#include "parser/section_markup.h"
#include "parser/section_parser.h"
#include "test_main.h"

using namespace vz;
using namespace vz::markup;

namespace {

// A block as "icon|content", so a failing comparison shows the whole parse.
QStringList blocksOf(const ParsedSection &parsed)
{
    QStringList out;
    for (const Block &b : parsed.sections)
        out.append(b.icon + u'|' + b.content);
    return out;
}

// Three meta lines, a blank line, then two introduction lines. Rows prepend this to a heading to
// check how the meta lines and the introduction are separated.
const QString kPreamble = QStringLiteral("1.1里 · 起初有神\n（在一切开工之前）\n📍 沙龙 · 第一次围坐\n\n引言一\n引言二\n");
// The first three lines of `kPreamble` without the trailing newline. This is the body
// `parseSection` is expected to return for it.
const QString kMeta = QStringLiteral("1.1里 · 起初有神\n（在一切开工之前）\n📍 沙龙 · 第一次围坐");

// Joins cells with '|' and rows with '/', so rows {甲,乙},{1,2} give "甲|乙/1|2". An empty row list
// gives "", and so does a single row holding one empty cell.
QString describe(const TableRows &rows)
{
    QStringList lines;
    for (const QStringList &row : rows)
        lines.append(row.join(u'|'));
    return lines.join(u'/');
}

// Writes each piece as "T:" plus its text or "R:" plus its rows, separated by " ; ". For example,
// text, then a table, then text gives "T:前 ; R:甲|乙/1|2 ; T:后".
QString describe(const QList<Piece> &pieces)
{
    QStringList out;
    for (const Piece &p : pieces)
        out.append(p.kind == Piece::Text ? QStringLiteral("T:") + p.text : QStringLiteral("R:") + describe(p.rows));
    return out.join(QStringLiteral(" ; "));
}

} // namespace

class TestSectionParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        // `body` is the expected meta text. `blocks` lists each block in the "icon|content" form
        // produced by `blocksOf`.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("blocks");

        QTest::newRow("empty") << "" << "" << QStringList();
        // Title-like lines alone open no block and leave the body empty.
        QTest::newRow("no heading") << "1.1里 · 题\n（副题）\n一段话\n\n又一段" << "" << QStringList();
        QTest::newRow("heading at position 0 keeps no preamble")
            << "🔦 核心视角\n正文一\n正文二" << "" << QStringList{"🔦|正文一\n正文二"};
        // The two introduction lines are joined by a blank line and placed in front of the core
        // content, again with a blank line between them.
        QTest::newRow("meta lines, introduction in front of the core block")
            << kPreamble + "🔦 核心视角\n正文" << kMeta << QStringList{"🔦|引言一\n\n引言二\n\n正文"};
        QTest::newRow("introduction lost without a core block")
            << kPreamble + "💡 路上的灯\n灯" << kMeta << QStringList{"💡|灯"};
        QTest::newRow("blocks in text order, not rank order")
            << "🗺 今日当行的路\n路\n🔦 核心视角\n视角\n💡 路上的灯\n灯" << ""
            << QStringList{"🗺|路", "🔦|视角", "💡|灯"};
        QTest::newRow("second heading of a kind is content")
            << "💡 路上的灯\n甲\n🚶 同是路人\n乙\n💡 路上的灯\n丙" << ""
            << QStringList{"💡|甲", "🚶|乙\n💡 路上的灯\n丙"};
        // The bracketed title splits its own line. "这句话里有" becomes one more introduction line and
        // "的字样" is dropped with the rest of the heading.
        QTest::newRow("bracketed words inside a sentence open the block")
            << "前言\n这句话里有【核心视角】的字样\n下一行" << ""
            << QStringList{"🔦|前言\n\n这句话里有\n\n下一行"};
        QTest::newRow("rest of the heading line is dropped")
            << "🔦 核心视角：同行的一句话\n第二行" << "" << QStringList{"🔦|第二行"};
        QTest::newRow("block holding only its heading line")
            << "🔦 核心视角\n💡 路上的灯\n灯" << "" << QStringList{"💡|灯"};
        // "核心视角 " followed only by a blank line gives an empty core block, and the introduction
        // goes with it.
        QTest::newRow("empty core block drops the introduction")
            << "引言\n🔦 核心视角 \n\n💡 路上的灯\n灯" << "" << QStringList{"💡|灯"};
        QTest::newRow("quarterly template is a lamp block") << "季度复盘模板\n一\n二" << "" << QStringList{"💡|一\n二"};
        // The next four rows show that U+FE0F matters. "注意事项" matches only with it, "行者须知" matches
        // without it, and "🗺️" with it matches no road heading.
        QTest::newRow("warning without U+FE0F before 注意事项") << "⚠ 注意事项\n内容" << "" << QStringList();
        QTest::newRow("warning with U+FE0F before 注意事项") << "⚠️ 注意事项\n内容" << "" << QStringList{"⚠️|内容"};
        QTest::newRow("warning without U+FE0F before 行者须知") << "⚠ 行者须知\n内容" << "" << QStringList{"⚠️|内容"};
        QTest::newRow("map emoji with U+FE0F") << "🗺️ 今日当行的路\n内容" << "" << QStringList();
        // A footprint entry line opens the block by itself. It is kept as content, rewritten as
        // "👣👣 " plus the rest.
        QTest::newRow("footprint heading that is an entry")
            << "👣👣过来人①：阿明说\n他还在路上" << "" << QStringList{"👣|👣👣 过来人①：阿明说\n他还在路上"};
        QTest::newRow("footprint heading without brackets is kept")
            << "👣过来人的脚印\n甲" << "" << QStringList{"👣|👣过来人的脚印\n甲"};
        QTest::newRow("traveller headings that are kept")
            << "🚶同是路人\n乙\n👣 过来人的脚印\n丙" << "" << QStringList{"🚶|🚶同是路人\n乙", "👣|丙"};
        QTest::newRow("double traveller heading is kept") << "🚶🚶同是路人\n乙" << "" << QStringList{"🚶|🚶🚶同是路人\n乙"};
        // Entries are sorted with the unnumbered one first, then by circled number. Each one is
        // rewritten as "👣👣 ", with one space.
        QTest::newRow("footprint entries reordered")
            << "👣 过来人的脚印\n👣过来人③：丙\n👣过来人：无号\n👣👣过来人①：甲" << ""
            << QStringList{"👣|👣👣 过来人：无号\n👣👣 过来人①：甲\n👣👣 过来人③：丙"};
        QTest::newRow("repeated number keeps the later value")
            << "👣 过来人的脚印\n👣过来人②：先\n👣过来人②：后" << "" << QStringList{"👣|👣👣 过来人②：后"};
        // A value of only blanks counts as empty, so the earlier "先" is kept for number ②.
        QTest::newRow("later empty value does not replace")
            << "👣 过来人的脚印\n👣过来人②：先\n👣过来人②：  " << "" << QStringList{"👣|👣👣 过来人②：先"};
        QTest::newRow("text before the first entry disappears")
            << "👣 过来人的脚印\n开场白\n👣过来人①：甲" << "" << QStringList{"👣|👣👣 过来人①：甲"};
        QTest::newRow("footprint block without entries stays as written")
            << "👣 过来人的脚印\n只是一段话\n第二段" << "" << QStringList{"👣|只是一段话\n第二段"};
        // "⑪" is not read as an entry number, so its line stays verbatim as a continuation of
        // entry ①.
        QTest::newRow("⑪ belongs to the entry before it")
            << "👣 过来人的脚印\n👣过来人①：甲\n👣过来人⑪：乙" << ""
            << QStringList{"👣|👣👣 过来人①：甲\n👣过来人⑪：乙"};
        // Without a preceding entry, the ⑪ line counts as lead text and is dropped along with it.
        QTest::newRow("⑪ before any entry is discarded with the lead text")
            << "👣 过来人的脚印\n👣过来人⑪：乙\n👣过来人②：丙" << "" << QStringList{"👣|👣👣 过来人②：丙"};
        // The ASCII ':' and the " · " separator are both normalised to '：'. An empty value after
        // the colon takes the next line ("乙"), and "续" remains a continuation line.
        QTest::newRow("traveller colons: ASCII and middle dot, value on the next line")
            << "🚶 同是路人\n🚶🚶同是路人 · 甲\n🚶同是路人②:\n乙\n续" << ""
            << QStringList{"🚶|🚶🚶 同是路人：甲\n🚶🚶 同是路人②：乙\n续"};
        QTest::newRow("U+3000 and U+00A0 around the colon")
            << "👣 过来人的脚印\n👣过来人①\u3000：\u00A0甲" << "" << QStringList{"👣|👣👣 过来人①：甲"};
        // Only some blanks are allowed around the colon. U+0085 is not one of them, so the line is
        // left exactly as written.
        QTest::newRow("U+0085 is no blank for the entry pattern")
            << "👣 过来人的脚印\n👣过来人①\u0085：甲" << "" << QStringList{"👣|👣过来人①\u0085：甲"};
        // The body, the introduction and the content are all trimmed of U+FEFF, U+3000 and U+00A0
        // at their ends.
        QTest::newRow("U+FEFF and U+3000 are trimmed from the preamble")
            << "\uFEFF\u3000（副题）\u3000\n\u00A0引言\u00A0\n🔦 核心视角\n正文\uFEFF" << "（副题）"
            << QStringList{"🔦|引言\n\n正文"};
        // The body and the introduction lose their '\r', but the "\r\n" between 甲 and 乙 inside the
        // core content is kept.
        QTest::newRow("CRLF line ends")
            << "1.1里 · 题\r\n引言\r\n🔦 核心视角\r\n甲\r\n乙\r\n💡 路上的灯\r\n灯\r\n" << "1.1里 · 题"
            << QStringList{"🔦|引言\n\n甲\r\n乙", "💡|灯"};
        QTest::newRow("overlapping patterns of one kind at one position")
            << "👣👣过来人：甲\n🔦 核心视角\n乙" << "" << QStringList{"👣|👣👣 过来人：甲", "🔦|乙"};
        // Both "💡路上的灯" and "【路上的灯】" are lamp patterns. The earlier one opens the block and the
        // later one stays in its content.
        QTest::newRow("earliest of a kind's patterns wins")
            << "💡路上的灯\n甲\n【路上的灯】\n乙" << "" << QStringList{"💡|甲\n【路上的灯】\n乙"};
        // Unpaired surrogate code units pass through as ordinary text in the introduction and the
        // content.
        QTest::newRow("lone surrogates are plain text")
            << QStringView(u"\xD83D前\xDC63\n🔦 核心视角\n\xD83D").toString() << ""
            << QStringList{QStringView(u"🔦|\xD83D前\xDC63\n\n\xD83D").toString()};
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, body);
        QFETCH(QStringList, blocks);
        const ParsedSection parsed = parseSection(text);
        QCOMPARE(parsed.body, body);
        QCOMPARE(blocksOf(parsed), blocks);
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("title");
        // The expected colour is an ARGB value, compared as a `QRgb`.
        QTest::addColumn<uint>("color");
        QTest::newRow("core") << "核心视角：" << "🔦" << "核心视角" << 0xFFD4A574u;
        QTest::newRow("lamp") << "💡  【路上的灯】" << "💡" << "路上的灯" << 0xFF7AAD6Au;
        QTest::newRow("quarterly") << "季度复盘模板" << "💡" << "路上的灯" << 0xFF7AAD6Au;
        QTest::newRow("traveller") << "🚶 【同是路人】" << "🚶" << "同是路人" << 0xFF6A8FC8u;
        QTest::newRow("footprint") << "👣【过来人的脚印】" << "👣" << "过来人的脚印" << 0xFFC87070u;
        QTest::newRow("well") << "🌊  【井边叩问】" << "🌊" << "井边叩问" << 0xFF9A7DC8u;
        QTest::newRow("road") << "🗺【今日当行的路】" << "🗺" << "今日当行的路" << 0xFF5AADADu;
        QTest::newRow("notice") << "【行者须知】" << "⚠️" << "行者须知" << 0xFFB8A060u;
        // Other wording with the warning emoji still resolves to the notice title "行者须知".
        QTest::newRow("notice by other words") << "⚠️ 危机识别与处理" << "⚠️" << "行者须知" << 0xFFB8A060u;
    }
    void kinds()
    {
        QFETCH(QString, heading);
        QFETCH(QString, icon);
        QFETCH(QString, title);
        QFETCH(uint, color);
        // A content line is appended so that each heading yields exactly one block with known
        // content.
        const ParsedSection parsed = parseSection(heading + "\n内容");
        QCOMPARE(parsed.sections.size(), 1);
        QCOMPARE(parsed.sections[0].icon, icon);
        QCOMPARE(parsed.sections[0].title, title);
        QCOMPARE(parsed.sections[0].color, QRgb(color));
        QCOMPARE(parsed.sections[0].content, QStringLiteral("内容"));
    }

    // The same text goes through two table readers. `section` is the expected `sectionCardPieces`
    // output and `stopover` the expected `stopoverPieces` output.
    void tables_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("stopover");
        // Markers may carry trailing blanks and a CRLF. An end marker may have leading blanks and
        // text glued after it ("后"), which becomes its own text piece.
        QTest::newRow("text around two tables")
            << "前\n📊TBLSTART\n甲|乙\n1|2\n📊TBLEND\n中\n📊TBLSTART  \r\n丙\r\n 📊TBLEND后"
            << "T:前 ; R:甲|乙/1|2 ; T:中 ; R:丙 ; T:后" << "T:前 ; R:甲|乙/1|2 ; T:中 ; R:丙 ; T:后";
        // Cells are trimmed. The section form drops blank lines and all-blank rows, while the
        // stopover form keeps the blank line as one empty cell and " | " as two empty cells.
        QTest::newRow("blank lines and blank rows")
            << "📊TBLSTART\n甲 | 乙 \n\n | \n1|2\n📊TBLEND" << "R:甲|乙/1|2" << "R:甲|乙//|/1|2";
        // A table holding only blanks disappears from the section form but stays as "R:/|" in the
        // stopover form.
        QTest::newRow("table of blanks") << "文\n📊TBLSTART\n \n|\n📊TBLEND" << "T:文" << "T:文 ; R:/|";
        QTest::newRow("empty body") << "📊TBLSTART\n\n📊TBLEND" << "" << "R:";
        QTest::newRow("start marker not on its own line")
            << "📊TBLSTART 甲\n乙\n📊TBLEND" << "T:📊TBLSTART 甲\n乙\n📊TBLEND" << "T:📊TBLSTART 甲\n乙\n📊TBLEND";
        QTest::newRow("unclosed") << "📊TBLSTART\n甲|乙" << "T:📊TBLSTART\n甲|乙" << "T:📊TBLSTART\n甲|乙";
        QTest::newRow("lazy body ends at the first end marker")
            << "📊TBLSTART\n甲\n📊TBLEND\n📊TBLEND" << "R:甲 ; T:📊TBLEND" << "R:甲 ; T:📊TBLEND";
        // "甲📊TBLEND" does not end the table, so the table runs to the next marker that stands on
        // its own line.
        QTest::newRow("end marker glued to a cell is no end")
            << "📊TBLSTART\n甲📊TBLEND\n乙\n📊TBLEND" << "R:甲📊TBLEND/乙" << "R:甲📊TBLEND/乙";
    }
    void tables()
    {
        QFETCH(QString, text);
        QFETCH(QString, section);
        QFETCH(QString, stopover);
        QCOMPARE(describe(sectionCardPieces(text)), section);
        QCOMPARE(describe(stopoverPieces(text)), stopover);
    }

    // The header row's length fixes the column count. Longer rows are cut ("1|2|3" becomes "1")
    // and shorter rows are padded with empty cells ("1" becomes "1||").
    void shapeTable_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("shaped");
        QTest::newRow("one header cell") << "甲/1|2|3" << "甲/1";
        QTest::newRow("short rows padded") << "甲|乙|丙/1" << "甲|乙|丙/1||";
        QTest::newRow("no rows") << "" << "";
    }
    void shapeTable()
    {
        QFETCH(QString, rows);
        QFETCH(QString, shaped);
        TableRows input;
        // Splitting "" would yield one row holding one empty cell, so the empty case builds no
        // rows at all.
        if (!rows.isEmpty()) {
            for (const QString &row : rows.split(u'/'))
                input.append(row.split(u'|'));
        }
        QCOMPARE(describe(markup::shapeTable(input)), shaped);
    }

    void lamp_data()
    {
        QTest::addColumn<QString>("text");
        // Each piece is encoded as P[reference][passage][interpretation], U[text] for an unmatched
        // quote, or N[text] for plain text.
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("reference, passage, interpretation")
            << "📖 创世记 1:1\n“起初，神创造天地。”\n【解读】主语。"
            << QStringList{"P[创世记 1:1][起初，神创造天地。][【解读】主语。]"};
        QTest::newRow("no interpretation") << "📖 约1:1 “太初有道”" << QStringList{"P[约1:1][太初有道][]"};
        QTest::newRow("opening quote without a closing one")
            << "📖 约1:1 “太初有道" << QStringList{"U[约1:1 “太初有道]"};
        QTest::newRow("a single ASCII quote") << "📖 约1:1 \"太初有道" << QStringList{"U[约1:1 \"太初有道]"};
        QTest::newRow("ASCII quotes") << "📖 约1:1 \"太初有道\"" << QStringList{"P[约1:1][太初有道][]"};
        // The only closing quotes lie after "【解读】", so the piece is unmatched.
        QTest::newRow("closing quote after the interpretation is not used")
            << "📖 约1:1 “太初有道【解读】他说”好”" << QStringList{"U[约1:1 “太初有道【解读】他说”好”]"};
        // The last closing quote before "【解读】" ends the passage, so the passage is "甲”乙".
        QTest::newRow("last closing quote before the interpretation")
            << "📖 约 “甲”乙”【解读】丙" << QStringList{"P[约][甲”乙][【解读】丙]"};
        QTest::newRow("no quotation mark") << "📖 只是一句话" << QStringList{"N[只是一句话]"};
        // Text before the first 📖 is parsed as a piece in the same way.
        QTest::newRow("text before the first book mark is a piece")
            << "开场“引”\n📖 约 “道”" << QStringList{"P[开场][引][]", "P[约][道][]"};
        // "📖 " with nothing after it yields no piece.
        QTest::newRow("empty pieces skipped") << "📖 \n📖甲" << QStringList{"N[甲]"};
    }
    void lamp()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QStringList got;
        for (const LampPiece &p : lampPieces(text)) {
            if (p.kind == LampPiece::Plain)
                got.append("N[" + p.text + "]");
            else if (p.kind == LampPiece::Unmatched)
                got.append("U[" + p.text + "]");
            else
                got.append("P[" + p.reference + "][" + p.passage + "][" + p.interpretation + "]");
        }
        QCOMPARE(got, pieces);
    }

    void footprint_data()
    {
        QTest::addColumn<QString>("text");
        // `footprintText` drops a first line that holds only the footprint heading plus blanks.
        // Any other text is returned unchanged.
        QTest::addColumn<QString>("shown");
        QTest::newRow("heading only") << "👣 【过来人的脚印】" << "";
        QTest::newRow("heading only, no blank, padded") << "  👣【过来人的脚印】\u3000" << "";
        QTest::newRow("heading with blanks inside") << "👣 \u3000【过来人的脚印】 \n甲" << "甲";
        QTest::newRow("other first line kept") << "👣👣 过来人①：甲\n乙" << "👣👣 过来人①：甲\n乙";
        QTest::newRow("heading with words after it is kept") << "👣 【过来人的脚印】说\n甲" << "👣 【过来人的脚印】说\n甲";
    }
    void footprint()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(footprintText(text), shown);
    }

    void scriptRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("runs");
        // Runs are tagged G for Greek, H for Hebrew and O for everything else. Hebrew points stay
        // inside the Hebrew run.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("Chinese, Greek, Chinese, Hebrew, Chinese")
            << "希腊文λόγος与希伯来文בָּרָא相通" << "O:希腊文/G:λόγος/O:与希伯来文/H:בָּרָא/O:相通";
        QTest::newRow("space splits Greek words") << "ἐν ἀρχῇ" << "G:ἐν/O: /G:ἀρχῇ";
        QTest::newRow("emoji is other") << "📖λ" << "O:📖/G:λ";
    }
    void scriptRuns()
    {
        QFETCH(QString, text);
        QFETCH(QString, runs);
        QStringList got;
        for (const ScriptRun &r : splitByScript(text))
            got.append((r.script == Script::Greek ? "G:" : r.script == Script::Hebrew ? "H:" : "O:") + r.text);
        QCOMPARE(got.join(u'/'), runs);
    }

    void perspective_data()
    {
        // `stagePerspective` is looked up from the digits in the id. Here 3 and 24 have a
        // perspective while 25 and 0 give "". An id without digits gives "创造主", and the digits do
        // not need to be adjacent.
        QTest::addColumn<QString>("stageId");
        QTest::addColumn<QString>("perspective");
        QTest::newRow("stage 3") << "stage_03" << "管家";
        QTest::newRow("stage 24") << "stage_24" << "同行者";
        QTest::newRow("stage 25") << "stage_25" << "";
        QTest::newRow("stage 0") << "stage_00" << "";
        QTest::newRow("no digits") << "stage_" << "创造主";
        QTest::newRow("digits scattered") << "s1t2" << "见证者";
    }
    void perspective()
    {
        QFETCH(QString, stageId);
        QFETCH(QString, perspective);
        QCOMPARE(stagePerspective(stageId), perspective);
    }
};

VUZERED_TEST_MAIN(TestSectionParser)
#include "tst_section_parser.moc"
