/*
 * Parses the markup inside section and stopover text: table blocks between start and end markers,
 * scripture pieces, a footprint heading, runs of Hebrew and Greek letters, and a per-stage word.
 * findTables locates the table blocks, a row reader turns each body into cells, and piecesOf joins
 * the tables with the trimmed text around them into Pieces. shapeTable evens the row widths of a
 * table, and the remaining functions stand alone.
 */
#include "parser/section_markup.h"

#include "parser/section_parser.h"
#include "text/ecma.h"

#include <array>

namespace vz::markup {

namespace {

constexpr QStringView kTableStart = u"📊TBLSTART";
constexpr QStringView kTableEnd = u"📊TBLEND";
constexpr QStringView kScripture = u"📖";
constexpr QStringView kInterpretation = u"【解读】";
constexpr char16_t kOpenQuote = u'“';
constexpr char16_t kCloseQuote = u'”';
constexpr char16_t kAsciiQuote = u'"';

// Only space and tab count as blank; line ends are handled by the callers.
bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// Where "[ \t]*📊TBLEND" ends when it starts at `at`, or -1.
qsizetype matchTableEnd(QStringView text, qsizetype at)
{
    while (at < text.size() && isBlank(text[at].unicode()))
        ++at;
    if (!text.sliced(at).startsWith(kTableEnd))
        return -1;
    return at + kTableEnd.size();
}

QStringList splitCells(QStringView line)
{
    QStringList cells;
    // Every bar splits, leading and trailing ones included, so "| a | b |" gives four cells:
    // empty, a, b, empty.
    for (QStringView cell : line.tokenize(u'|'))
        cells.append(ecma::trimmed(cell).toString());
    return cells;
}

template <typename RowsOf>
QList<Piece> piecesOf(QStringView content, RowsOf rowsOf, bool keepEmptyTables)
{
    QList<Piece> pieces;
    // Text before, between and after tables is trimmed, and dropped when nothing is left.
    const auto addText = [&](QStringView text) {
        text = ecma::trimmed(text);
        if (!text.isEmpty())
            pieces.append({Piece::Text, text.toString(), {}});
    };
    qsizetype last = 0;
    for (const TableMatch &table : findTables(content)) {
        addText(content.sliced(last, table.start - last));
        TableRows rows = rowsOf(table.body);
        // Section cards drop a table without rows; stopovers keep it as an empty table piece.
        if (keepEmptyTables || !rows.isEmpty())
            pieces.append({Piece::Table, {}, std::move(rows)});
        last = table.end;
    }
    addText(content.sliced(last));
    return pieces;
}

} // namespace

QList<TableMatch> findTables(QStringView text)
{
    QList<TableMatch> tables;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text.indexOf(kTableStart, from);
        if (start < 0)
            break;
        // After the start marker only blanks and a single line end may follow. Anything else is
        // not a table start, and the search resumes one character later.
        qsizetype i = start + kTableStart.size();
        while (i < text.size() && isBlank(text[i].unicode()))
            ++i;
        if (i < text.size() && text[i] == u'\r')
            ++i;
        if (i >= text.size() || text[i] != u'\n') {
            from = start + 1;
            continue;
        }
        const qsizetype bodyStart = i + 1;
        // The lazy body ends at the first line end ("\r\n" or "\n") followed by the end
        // marker. The end marker test does not depend on the start, so when no end follows
        // this start, none follows a later one either.
        qsizetype matchEnd = -1;
        qsizetype bodyEnd = -1;
        // Each line end is tried in turn as the point just before the end marker, so the first end
        // marker on a later line closes the body.
        for (qsizetype nl = text.indexOf(u'\n', bodyStart); nl >= 0; nl = text.indexOf(u'\n', nl + 1)) {
            matchEnd = matchTableEnd(text, nl + 1);
            if (matchEnd >= 0) {
                // The body excludes that line end, including a "\r" before it, unless the "\r" is
                // the body's only content. For "📊TBLSTART\nrow\r\n📊TBLEND" the body is "row".
                bodyEnd = (nl > bodyStart && text[nl - 1] == u'\r') ? nl - 1 : nl;
                break;
            }
        }
        if (matchEnd < 0)
            break;
        tables.append({start, matchEnd, text.sliced(bodyStart, bodyEnd - bodyStart)});
        // The search resumes after the end marker, so tables never overlap.
        from = matchEnd;
    }
    return tables;
}

TableRows sectionTableRows(QStringView body)
{
    TableRows rows;
    // Blank lines and rows whose every cell is empty, such as "| |", are skipped.
    for (QStringView line : body.tokenize(u'\n')) {
        if (ecma::trimmed(line).isEmpty())
            continue;
        QStringList cells = splitCells(line);
        if (std::all_of(cells.cbegin(), cells.cend(), [](const QString &c) { return c.isEmpty(); }))
            continue;
        rows.append(std::move(cells));
    }
    return rows;
}

TableRows stopoverTableRows(QStringView body)
{
    TableRows rows;
    // Every line becomes a row here, blank ones included.
    for (QStringView line : body.tokenize(u'\n'))
        rows.append(splitCells(line));
    return rows;
}

TableRows shapeTable(const TableRows &rows)
{
    // The first row fixes the column count. With 3 header cells, a 5-cell row is cut to 3 and a
    // 1-cell row is padded with two empty cells; an empty first row yields no table.
    if (rows.isEmpty() || rows.first().isEmpty())
        return {};
    const qsizetype columns = rows.first().size();
    TableRows shaped;
    shaped.reserve(rows.size());
    for (QStringList row : rows) {
        row.resize(columns);
        shaped.append(std::move(row));
    }
    return shaped;
}

QList<Piece> sectionCardPieces(QStringView content)
{
    return piecesOf(content, sectionTableRows, false);
}

QList<Piece> stopoverPieces(QStringView content)
{
    return piecesOf(content, stopoverTableRows, true);
}

QList<LampPiece> lampPieces(QStringView text)
{
    QList<LampPiece> pieces;
    // The text is split at each scripture mark. A piece without any quote mark stays plain text.
    for (QStringView piece : text.tokenize(kScripture)) {
        piece = ecma::trimmed(piece);
        if (piece.isEmpty())
            continue;
        const qsizetype open = piece.indexOf(QChar(kOpenQuote));
        const qsizetype ascii = piece.indexOf(QChar(kAsciiQuote));
        if (open < 0 && ascii < 0) {
            pieces.append({LampPiece::Plain, piece.toString(), {}, {}, {}});
            continue;
        }
        // b is the first opening mark of either kind, curly or straight.
        const qsizetype b = open < 0 ? ascii : ascii < 0 ? open : std::min(open, ascii);
        const qsizetype c = piece.indexOf(kInterpretation);
        const qsizetype limit = c < 0 ? piece.size() : c;
        // The last closing mark at or before the limit that comes after the opening one.
        qsizetype d = -1;
        // The search runs back from the interpretation marker, or from the last character when
        // there is none, down to just after b. Everything before b becomes the reference, and the
        // interpretation keeps its marker.
        for (qsizetype i = std::min(limit, piece.size() - 1); i > b; --i) {
            const char16_t u = piece[i].unicode();
            if (u == kCloseQuote || u == kAsciiQuote) {
                d = i;
                break;
            }
        }
        // No closing mark after the opening one: the whole piece is kept as Unmatched.
        if (d < 0) {
            pieces.append({LampPiece::Unmatched, piece.toString(), {}, {}, {}});
            continue;
        }
        LampPiece passage;
        passage.kind = LampPiece::Passage;
        passage.reference = ecma::trimmed(piece.first(b)).toString();
        passage.passage = ecma::trimmed(piece.sliced(b + 1, d - b - 1)).toString();
        if (c >= 0)
            passage.interpretation = ecma::trimmed(piece.sliced(c)).toString();
        pieces.append(std::move(passage));
    }
    return pieces;
}

QString footprintText(const QString &text)
{
    const QStringView all(text);
    const qsizetype lineEnd = all.indexOf(u'\n');
    const QStringView first = ecma::trimmed(lineEnd < 0 ? all : all.first(lineEnd));
    // "^👣\s*【过来人的脚印】\s*$" on the trimmed first line.
    bool isHeading = false;
    constexpr QStringView kFoot = u"👣";
    constexpr QStringView kWords = u"【过来人的脚印】";
    if (first.startsWith(kFoot)) {
        qsizetype i = kFoot.size();
        while (i < first.size() && isRegexSpace(first[i].unicode()))
            ++i;
        if (first.sliced(i).startsWith(kWords)) {
            i += kWords.size();
            while (i < first.size() && isRegexSpace(first[i].unicode()))
                ++i;
            isHeading = i == first.size();
        }
    }
    // Without the heading the whole text is trimmed. A heading line with nothing after it gives an
    // empty text.
    if (!isHeading)
        return ecma::trim(text);
    return lineEnd < 0 ? QString() : ecma::trimmed(all.sliced(lineEnd + 1)).toString();
}

Script scriptOf(char16_t u)
{
    // Fixed Unicode blocks: Hebrew, then Greek and Coptic plus Greek Extended.
    if (u >= 0x0590 && u <= 0x05FF)
        return Script::Hebrew;
    if ((u >= 0x0370 && u <= 0x03FF) || (u >= 0x1F00 && u <= 0x1FFF))
        return Script::Greek;
    return Script::Other;
}

QList<ScriptRun> splitByScript(QStringView text)
{
    QList<ScriptRun> runs;
    Script current = Script::Other;
    qsizetype runStart = 0;
    // The loop runs one step past the end to flush the last run. Because a run is added only when
    // it has characters, a text that starts with Greek gives no empty leading Other run.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        const Script script = atEnd ? current : scriptOf(text[i].unicode());
        if (atEnd || script != current) {
            if (i > runStart)
                runs.append({text.sliced(runStart, i - runStart).toString(), current});
            runStart = i;
            current = script;
        }
    }
    return runs;
}

QString stagePerspective(const QString &stageId)
{
    static constexpr std::array<const char16_t *, 24> kPerspectives{
        u"创造主", u"保惠师", u"管家",   u"牧人",   u"建造者", u"守望者", u"同行者", u"受托者",
        u"管家",   u"治理者", u"代求者", u"见证者", u"工作者", u"同行者", u"供应者", u"受托者",
        u"预备者", u"受苦者", u"安息者", u"探索者", u"传承者", u"转型者", u"工人",   u"同行者",
    };
    // All the digits of the id are joined: "stage_05" gives 5, "s1_2" gives 12. An id without
    // digits fails to parse and counts as stage 1, and any number outside 1..24 gives an empty
    // text.
    QString digits;
    for (QChar c : stageId) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok, 10);
    const qlonglong stage = ok ? n : 1;
    if (stage < 1 || stage > qlonglong(kPerspectives.size()))
        return {};
    return QString::fromUtf16(kPerspectives[stage - 1]);
}

} // namespace vz::markup
