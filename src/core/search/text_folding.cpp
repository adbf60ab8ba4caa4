/*
 * Folds text for search one code point at a time: full-width forms and the ideographic space
 * become ASCII, traditional characters go through the committed table to simplified, Hebrew points
 * and Greek diacritics are dropped, and the rest is case folded. foldWith walks the UTF-16 source,
 * joins surrogate pairs, and hands each code point's folded units to a sink. foldText only
 * concatenates them. FoldedText also records where the folded-to-source offset changes, so
 * sourceStart and sourceRange can map folded positions back. The table is built on first use and
 * shared by every caller.
 */
#include "search/text_folding.h"

#include "search/t2s_table.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace vz::search {

namespace {

struct T2sTable {
    // A flat array of 65536 entries, indexed directly by a BMP code point; a zero entry sends
    // toSimplified on to the wide list.
    std::unique_ptr<std::array<char16_t, 0x10000>> bmp; // 0: no entry
    std::vector<std::pair<char32_t, char32_t>> wide;     // either side outside the BMP, sorted

    T2sTable() : bmp(std::make_unique<std::array<char16_t, 0x10000>>())
    {
        bmp->fill(0);
        for (const auto &[from, to] : committedT2sPairs()) {
            // Pairs with both sides in the BMP fit the array; a pair with either side above U+FFFF
            // goes to the wide list.
            if (from < 0x10000 && to < 0x10000)
                (*bmp)[from] = char16_t(to);
            else
                wide.emplace_back(from, to);
        }
        // Sorted so that toSimplified can search it with lower_bound.
        std::sort(wide.begin(), wide.end());
    }
};

const T2sTable &t2sTable()
{
    // A function-local static, built on the first call to toSimplified; C++ makes that first
    // initialization thread-safe.
    static const T2sTable table;
    return table;
}

bool isGreek(char32_t c)
{
    return (c >= 0x0370 && c <= 0x03FF) || (c >= 0x1F00 && c <= 0x1FFF);
}

bool isHebrewMark(char32_t c)
{
    // Only non-spacing marks in this range are dropped, so the letters and punctuation of the
    // Hebrew block are kept.
    return c >= 0x0591 && c <= 0x05C7 && QChar::category(c) == QChar::Mark_NonSpacing;
}

bool isHebrewPresentationForm(char32_t c)
{
    return c >= 0xFB1D && c <= 0xFB4F;
}

bool isCombiningMark(char32_t c)
{
    return QChar::category(c) == QChar::Mark_NonSpacing;
}

void appendCodePoint(char32_t c, QString &out)
{
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

// Folds one code point; `afterGreek` carries whether the last letter kept was Greek, so that
// the combining marks of decomposed Greek text are dropped as well.
void foldOne(char32_t c, bool &afterGreek, QString &out)
{
    // The full-width block U+FF01..U+FF5E lies 0xFEE0 above ASCII U+0021..U+007E: Ａ (U+FF21)
    // becomes A (U+0041), which case folding later turns into a.
    if (c == 0x3000)
        c = u' ';
    else if (c >= 0xFF01 && c <= 0xFF5E)
        c -= 0xFEE0;
    c = toSimplified(c);
    if (isHebrewMark(c))
        return;
    // Marks after a non-Greek letter are kept; only those following Greek are removed.
    if (isCombiningMark(c) && afterGreek)
        return;
    // A precomposed letter is split into its canonical parts, and each part is folded again. For ἀ
    // (U+1F00 → α U+03B1, U+0313) the breathing mark is skipped and only α is appended.
    if ((isGreek(c) || isHebrewPresentationForm(c))
        && QChar::decompositionTag(c) == QChar::Canonical) {
        const QString parts = QChar::decomposition(c);
        for (char32_t part : parts.toUcs4()) {
            if (isCombiningMark(part) && part != c)
                continue;
            bool greek = isGreek(part);
            foldOne(part, greek, out);
        }
        // Set from the precomposed letter, so separate combining marks that follow it are dropped
        // too.
        afterGreek = isGreek(c);
        return;
    }
    afterGreek = isGreek(c) || (afterGreek && isCombiningMark(c));
    // Simple case folding maps one code point to one; appendCodePoint writes a surrogate pair when
    // the result is above the BMP.
    appendCodePoint(QChar::toCaseFolded(c), out);
}

template <typename Sink>
void foldWith(QStringView source, Sink &&sink)
{
    bool afterGreek = false;
    QString scratch;
    for (qsizetype i = 0; i < source.size();) {
        const QChar unit = source[i];
        qsizetype length = 1;
        char32_t c = unit.unicode();
        // A lone surrogate is folded as its own unit of length 1.
        if (unit.isHighSurrogate() && i + 1 < source.size() && source[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, source[i + 1]);
            length = 2;
        }
        scratch.clear();
        foldOne(c, afterGreek, scratch);
        // The sink gets the source offset and length in UTF-16 units together with the units the
        // code point folded to.
        sink(i, length, scratch);
        i += length;
    }
}

} // namespace

char32_t toSimplified(char32_t c)
{
    const T2sTable &table = t2sTable();
    if (c < 0x10000) {
        const char16_t to = (*table.bmp)[c];
        if (to)
            return to;
    }
    if (table.wide.empty())
        return c;
    const auto it = std::lower_bound(table.wide.begin(), table.wide.end(), std::pair<char32_t, char32_t>(c, 0));
    return it != table.wide.end() && it->first == c ? it->second : c;
}

void foldCodePoint(char32_t c, QString &out)
{
    bool afterGreek = false;
    foldOne(c, afterGreek, out);
}

FoldedText::FoldedText(QStringView source) : m_sourceSize(source.size())
{
    m_text.reserve(source.size());
    qsizetype delta = 0;
    // delta is source position minus folded position; a Shift is stored only when it changes. For
    // "α" + U+0301 + "b", the mark folds to nothing, so b lands at folded 1 from source 2 and the
    // Shift {1, 1} is stored.
    foldWith(source, [&](qsizetype at, qsizetype length, const QString &folded) {
        if (folded.size() == length) {
            // Unit for unit: the mapping keeps its current shift.
            const qsizetype here = m_text.size();
            if (at - here != delta) {
                delta = at - here;
                m_shifts.append({here, delta});
            }
            m_text.append(folded);
            return;
        }
        // A code point that grew, shrank or vanished: every unit it made maps to its start.
        for (QChar unit : folded) {
            const qsizetype here = m_text.size();
            if (at - here != delta) {
                delta = at - here;
                m_shifts.append({here, delta});
            }
            m_text.append(unit);
        }
    });
    // Whatever follows maps from the end of the source.
    const qsizetype here = m_text.size();
    // Makes text().size() map to the source's end even when the last code points folded away. For
    // "α" + U+0301, Shift {1, 1} sends folded 1 to source 2.
    if (m_sourceSize - here != delta)
        m_shifts.append({here, m_sourceSize - here});
    m_text.squeeze();
    m_shifts.squeeze();
}

qsizetype FoldedText::sourceStart(qsizetype i) const
{
    // upper_bound finds the first Shift past i, so the one before it applies; before any Shift the
    // delta is 0.
    const auto it = std::upper_bound(m_shifts.cbegin(), m_shifts.cend(), i,
                                     [](qsizetype pos, const Shift &s) { return pos < s.at; });
    const qsizetype delta = it == m_shifts.cbegin() ? 0 : std::prev(it)->delta;
    // The clamp keeps positions outside 0..text().size() inside the source.
    return std::clamp<qsizetype>(i + delta, 0, m_sourceSize);
}

FoldedText::Range FoldedText::sourceRange(qsizetype from, qsizetype length) const
{
    const qsizetype start = sourceStart(from);
    // The end comes from the start of the next folded unit, so in the example above sourceRange(0,
    // 1) gives {0, 2} and includes the dropped mark.
    const qsizetype end = std::max(start, sourceStart(from + length));
    return {start, end - start};
}

qsizetype FoldedText::memoryBytes() const
{
    // Counts capacities, which the constructor's squeeze brought down to the sizes in use.
    return qsizetype(sizeof(FoldedText)) + m_text.capacity() * qsizetype(sizeof(QChar))
        + m_shifts.capacity() * qsizetype(sizeof(Shift));
}

QString foldText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    foldWith(text, [&](qsizetype, qsizetype, const QString &folded) { out.append(folded); });
    return out;
}

} // namespace vz::search
