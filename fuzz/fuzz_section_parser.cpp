// Fuzzes the section parser and the markup helpers of the section page. The input bytes
// are read as UTF-16 (little-endian), so lone surrogates and every code unit occur.
// Besides "no crash, no hang" it checks the parse's invariants and compares the
// hand-written matchers with the same patterns run by QRegularExpression (on valid UTF-16,
// where PCRE with the ECMAScript \s class means the same).
#include "parser/section_markup.h"
#include "parser/section_parser.h"
#include "text/ecma.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// Prints the broken invariant and aborts, so the fuzzer records the input as a crash.
void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Trimming only removes characters at the ends, so an unchanged length means there was no leading
// or trailing ECMAScript whitespace.
bool isTrimmed(QStringView s)
{
    return vz::ecma::trimmed(s).size() == s.size();
}

void checkParse(const QString &text)
{
    // Every invariant below must hold for any input, including invalid UTF-16 and empty text.
    const vz::ParsedSection parsed = vz::parseSection(text);
    check(parsed.sections.size() <= 7, "at most one block per kind");
    std::set<QString> icons;
    for (const vz::Block &block : parsed.sections) {
        check(!block.content.isEmpty(), "content never empty");
        check(isTrimmed(block.content), "content trimmed");
        // insert returns false in .second when the icon is already in the set, which flags a
        // second block of the same kind.
        check(icons.insert(block.icon).second, "one block per kind");
    }
    // KeepEmptyParts makes a blank line, or a leading or trailing "\n", show up as an empty token
    // that fails the check.
    for (QStringView line : QStringView(parsed.body).tokenize(u'\n', Qt::KeepEmptyParts)) {
        // An empty body tokenizes into one empty part, which is allowed, so the loop stops there.
        if (parsed.body.isEmpty())
            break;
        check(!line.isEmpty() && isTrimmed(line), "body lines trimmed and not empty");
    }
    // A second parse of the same text must compare equal to the first.
    check(vz::parseSection(text) == parsed, "deterministic");
}

// Builds "(LL|L)words([①-⑩]?)\s*[：:·]\s*" with the ECMAScript space class, trying the doubled lead
// first so that "👣👣过来人①：" matches from its first emoji.
QRegularExpression entryRegex(const QString &lead, const QString &words)
{
    const QString space = QString::fromLatin1(vz::ecma::kSpace);
    return QRegularExpression(QStringLiteral("(") + lead + lead + QStringLiteral("|") + lead + QStringLiteral(")") + words
                              + QStringLiteral("([①②③④⑤⑥⑦⑧⑨⑩]?)") + space + QStringLiteral("*[：:·]") + space
                              + QStringLiteral("*"));
}

QList<QPair<qsizetype, qsizetype>> regexEntries(const QString &text, vz::markup::EntryKind kind)
{
    // Compiled once per process and reused for every input.
    static const QRegularExpression footprint = entryRegex(QStringLiteral("👣"), QStringLiteral("过来人"));
    static const QRegularExpression traveller = entryRegex(QStringLiteral("🚶"), QStringLiteral("同是路人"));
    const QRegularExpression &re = kind == vz::markup::EntryKind::Footprint ? footprint : traveller;
    QList<QPair<qsizetype, qsizetype>> out;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out.append({m.capturedStart(), m.capturedEnd()});
    }
    return out;
}

void compareWithRegex(const QString &text)
{
    // Only valid UTF-16 is compared with the regex engine; the parse and markup checks still run
    // on every input.
    if (!QStringView(text).isValidUtf16())
        return;
    // The lazy [\s\S]*? spans line feeds and stops at the first TBLEND, so each match yields two
    // spans: the whole table and group 1, the body.
    static const QRegularExpression tableRe(
        QStringLiteral("📊TBLSTART[ \\t]*\\r?\\n([\\s\\S]*?)\\r?\\n[ \\t]*📊TBLEND"));
    QList<QPair<qsizetype, qsizetype>> expected;
    for (auto it = tableRe.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        expected.append({m.capturedStart(), m.capturedEnd()});
        expected.append({m.capturedStart(1), m.capturedEnd(1)});
    }
    QList<QPair<qsizetype, qsizetype>> got;
    for (const auto &t : vz::markup::findTables(text)) {
        got.append({t.start, t.end});
        // t.body is read as a view into text, so its offset is the pointer difference from text's
        // data.
        const qsizetype bodyStart = t.body.data() - text.constData();
        got.append({bodyStart, bodyStart + t.body.size()});
    }
    check(got == expected, "tables match the regular expression");

    // Each entry kind is compared on its own against its own pattern.
    for (auto kind : {vz::markup::EntryKind::Footprint, vz::markup::EntryKind::Traveller}) {
        QList<QPair<qsizetype, qsizetype>> heads;
        for (const auto &h : vz::markup::findEntryHeads(text, kind))
            heads.append({h.start, h.end});
        check(heads == regexEntries(text, kind), "entry heads match the regular expression");
    }
}

void checkMarkup(const QString &text)
{
    QString joined;
    // The concatenated runs must reproduce the text exactly, which rules out gaps, overlaps and
    // reordering.
    for (const auto &run : vz::markup::splitByScript(text)) {
        check(!run.text.isEmpty(), "runs not empty");
        joined += run.text;
    }
    check(joined == text, "runs cover the text");
    // Table pieces must have rows, and every other piece must have text.
    for (const auto &piece : vz::markup::sectionCardPieces(text))
        check(piece.kind == vz::markup::Piece::Table ? !piece.rows.isEmpty() : !piece.text.isEmpty(), "pieces");
    for (const auto &piece : vz::markup::stopoverPieces(text))
        check(piece.kind == vz::markup::Piece::Table ? !piece.rows.isEmpty() : !piece.text.isEmpty(), "pieces");
    // Passages are exempt; every other lamp piece must have text.
    for (const auto &piece : vz::markup::lampPieces(text)) {
        if (piece.kind != vz::markup::LampPiece::Passage)
            check(!piece.text.isEmpty(), "lamp pieces");
    }
    (void)vz::markup::footprintText(text);
    (void)vz::markup::stagePerspective(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Two bytes make one code unit, so an odd last byte is dropped and an input of zero or one
    // byte gives an empty string.
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, (size / 2) * 2);
    checkParse(text);
    checkMarkup(text);
    compareWithRegex(text);
    return 0;
}
