#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Folding for search: both the handbook's text and the reader's query are folded the same
// way before matching, so that 創世記 finds 创世记, ＡＢＣ finds abc, "αγαπη" finds "ἀγάπη"
// and unpointed Hebrew finds pointed text. Folding works one code point at a time (never
// on phrases), so every folded unit knows the code point it came from and a match maps
// back to the original text exactly, whatever the folding did to the length.
namespace vz::search {

// Traditional → simplified for one code point (itself when the table has no entry). The
// table is generated from OpenCC's t2s dictionaries (t2s_table.inc).
char32_t toSimplified(char32_t c);

// The folding of one code point, appended to `out` (nothing for a dropped mark):
// traditional → simplified, full-width ASCII and the ideographic space → ASCII, simple
// case folding, Greek letters without their diacritics, Hebrew without points and
// cantillation marks.
void foldCodePoint(char32_t c, QString &out);

// A folded text with the way back to the text it was made from.
class FoldedText {
public:
    FoldedText() = default;
    explicit FoldedText(QStringView source);

    const QString &text() const { return m_text; }
    qsizetype sourceSize() const { return m_sourceSize; }

    // Source position of folded position `i` (0 ≤ i ≤ text().size()): the start of the
    // code point that made unit i; text().size() maps to the source's end.
    qsizetype sourceStart(qsizetype i) const;
    // Source range [start, end) of the folded range [from, from + length): the end is
    // where the next kept code point starts, so dropped marks of the last letter are
    // inside the range.
    struct Range {
        qsizetype start = 0;
        qsizetype length = 0;
        friend bool operator==(const Range &, const Range &) = default;
    };
    Range sourceRange(qsizetype from, qsizetype length) const;

    // Bytes held (for the index's memory figure).
    qsizetype memoryBytes() const;

private:
    QString m_text;
    qsizetype m_sourceSize = 0;
    // Where the source offset changes: from folded position `at` on, source = at + delta.
    // Most text folds one unit to one unit, so this stays empty or short.
    struct Shift {
        qsizetype at;
        qsizetype delta;
    };
    QList<Shift> m_shifts;
};

// Folds a query word or the text without keeping the way back.
QString foldText(QStringView text);

} // namespace vz::search
