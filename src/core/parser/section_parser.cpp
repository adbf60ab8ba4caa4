/*
 * Splits a section text into coloured cards by emoji headings. findHeadings scans the text once
 * and records where each of the seven kinds first appears. parseSection cuts the text between
 * consecutive hits, splits what comes before the first hit into meta lines and an introduction,
 * and keeps or strips each block's heading line. Footprint and fellow-traveller blocks are then
 * rewritten by normaliseEntries, which collects their numbered entries through findEntryHeads.
 * kPatterns is the single pattern table: a lazily built static indexes it by first code unit, and
 * headingPatterns exposes it.
 */
#include "parser/section_parser.h"

#include "text/ecma.h"

#include <array>
#include <bitset>
#include <map>

namespace vz {

namespace {

// The card fields of one heading kind; a kind's position in kKinds is the rank that kPatterns and
// Hit refer to.
struct HeadingKind {
    const char16_t *icon;
    const char16_t *title;
    QRgb color;
};

// Rank order: on equal positions the lower rank comes first.
constexpr std::array<HeadingKind, 7> kKinds{{
    {u"🔦", u"核心视角", 0xFFD4A574},
    {u"💡", u"路上的灯", 0xFF7AAD6A},
    {u"🚶", u"同是路人", 0xFF6A8FC8},
    {u"👣", u"过来人的脚印", 0xFFC87070},
    {u"🌊", u"井边叩问", 0xFF9A7DC8},
    {u"🗺", u"今日当行的路", 0xFF5AADAD},
    {u"⚠️", u"行者须知", 0xFFB8A060},
}};
// Core blocks receive the preamble's introduction; traveller and footprint blocks may keep their
// heading line and have their entries normalised.
constexpr int kCoreRank = 0;
constexpr int kTravellerRank = 2;
constexpr int kFootprintRank = 3;

// Every heading pattern. Overlaps between the patterns of one kind are harmless: a kind
// counts only its earliest position. "🗺" carries no U+FE0F, "⚠" sometimes does.
const std::array<markup::HeadingPattern, 50> kPatterns{{
    {0, u"🔦核心视角"}, {0, u"🔦 核心视角"}, {0, u"🔦【核心视角】"}, {0, u"核心视角："}, {0, u"【核心视角】"},
    {1, u"💡【路上的灯】"}, {1, u"💡 路上的灯"}, {1, u"💡路上的灯"}, {1, u"💡  【路上的灯】"},
    {1, u"【路上的灯】"}, {1, u"季度复盘模板"},
    {2, u"🚶 【同是路人】"}, {2, u"🚶🚶同是路人"}, {2, u"🚶【同是路人】"}, {2, u"🚶 同是路人"}, {2, u"🚶同是路人"},
    {3, u"👣 【过来人的脚印】"}, {3, u"👣👣过来人"}, {3, u"👣👣"}, {3, u"👣 过来人的脚印"},
    {3, u"👣【过来人的脚印】"}, {3, u"👣过来人的脚印"}, {3, u"👣过来人"},
    {4, u"🌊 【井边叩问】"}, {4, u"🌊【井边叩问】"}, {4, u"🌊 井边叩问"}, {4, u"🌊  【井边叩问】"}, {4, u"🌊井边叩问"},
    {5, u"🗺 【今日当行的路】"}, {5, u"🗺【今日当行的路】"}, {5, u"🗺 今日当行的路"}, {5, u"🗺  【今日当行的路】"},
    {5, u"🗺今日当行的路"},
    {6, u"⚠️ 【行者须知"}, {6, u"⚠️【行者须知"}, {6, u"⚠️ 行者须知"}, {6, u"⚠️  【行者须知"}, {6, u"⚠️行者须知"},
    {6, u"⚠【行者须知"}, {6, u"⚠ 行者须知"}, {6, u"⚠  【行者须知"}, {6, u"⚠行者须知"}, {6, u"行者须知】"},
    {6, u"【行者须知】"}, {6, u"⚠️ 文化敏感提示"}, {6, u"⚠️ 领路人实用指引"}, {6, u"⚠️ 心理安全机制"},
    {6, u"⚠️ 原则层面的讨论"}, {6, u"⚠️ 危机识别与处理"}, {6, u"⚠️ 注意事项"},
}};

// The first code units of the patterns, so that the scan skips most characters with one
// table look-up.
struct PatternIndex {
    // One bit for every possible char16_t, so test() is in range for any code unit. Emoji patterns
    // start with a high surrogate, so several kinds share one bit here.
    std::bitset<65536> firstUnit;
    // Indices into kPatterns in table order. It is only looked up after the bitset reports the
    // unit, so find() always lands on an entry.
    std::map<char16_t, std::vector<int>> byFirstUnit;

    PatternIndex()
    {
        // Every pattern is non-empty, which front() requires.
        for (int i = 0; i < int(kPatterns.size()); ++i) {
            const char16_t first = kPatterns[i].text.front().unicode();
            firstUnit.set(first);
            byFirstUnit[first].push_back(i);
        }
    }
};

const PatternIndex &patternIndex()
{
    // Built on first use; initialisation of a function-local static runs once, even with
    // concurrent callers.
    static const PatternIndex index;
    return index;
}

struct Hit {
    qsizetype index;
    int rank;
};

// The earliest position of each kind, found in one pass: the smallest position at which
// any of a kind's patterns starts is exactly the minimum of its first-occurrence searches.
QList<Hit> findHeadings(QStringView text)
{
    const PatternIndex &index = patternIndex();
    // The first position found for each rank, or -1 while none is known; the scan runs left to
    // right, so the first hit is the earliest.
    std::array<qsizetype, kKinds.size()> earliest;
    earliest.fill(-1);
    // Once all seven kinds have a position, the loop stops scanning.
    int missing = int(kKinds.size());
    for (qsizetype i = 0; i < text.size() && missing > 0; ++i) {
        const char16_t c = text[i].unicode();
        if (!index.firstUnit.test(c))
            continue;
        const QStringView rest = text.sliced(i);
        for (int p : index.byFirstUnit.find(c)->second) {
            const markup::HeadingPattern &pattern = kPatterns[p];
            // A rank that already has a position ignores later matches, so overlapping patterns of
            // one kind cannot move it.
            if (earliest[pattern.rank] < 0 && rest.startsWith(pattern.text)) {
                earliest[pattern.rank] = i;
                --missing;
            }
        }
    }
    QList<Hit> hits;
    for (int rank = 0; rank < int(kKinds.size()); ++rank) {
        if (earliest[rank] >= 0)
            hits.append({earliest[rank], rank});
    }
    // Hits are appended by rank, and stable_sort keeps that order for equal positions. Example:
    // two kinds at position 10 give the lower rank an empty slice in parseSection, and the higher
    // rank's block starts at 10.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) { return a.index < b.index; });
    return hits;
}

bool isMetaLine(QStringView line)
{
    // Lines matching here go to ParsedSection::body; every other non-blank preamble line becomes
    // the introduction.
    return line.contains(u"里 ·") || line.startsWith(u'（') || line.contains(u"📍");
}

struct Preamble {
    QString body;
    QString introduction;
};

Preamble readPreamble(QStringView before)
{
    QStringList meta;
    QStringList intro;
    for (QStringView line : ecma::trimmed(before).tokenize(u'\n')) {
        line = ecma::trimmed(line);
        if (isMetaLine(line))
            meta.append(line.toString());
        else if (!line.isEmpty())
            intro.append(line.toString());
    }
    // Introduction lines are joined with a blank line, so each line becomes its own paragraph in
    // the core card.
    return {meta.join(u'\n'), intro.join(QStringLiteral("\n\n"))};
}

// Whether a block keeps its heading line as its first entry.
bool keepsHeadingLine(int rank, QStringView headingLine)
{
    // Only the doubled-emoji and emoji-plus-words heads are kept, because such a line can itself
    // be an entry head for normaliseEntries. For example "👣过来人：…" keeps its value, while a "👣
    // 【过来人的脚印】" line is dropped.
    if (rank == kFootprintRank)
        return headingLine.startsWith(u"👣👣") || headingLine.startsWith(u"👣过来人");
    if (rank == kTravellerRank)
        return headingLine.startsWith(u"🚶🚶") || headingLine.startsWith(u"🚶同是路人");
    return false;
}

QString blockContent(QStringView segment, int rank)
{
    segment = ecma::trimmed(segment);
    const qsizetype lineEnd = segment.indexOf(u'\n');
    // With no newline, the whole segment is the heading line. If that line is not kept, rest stays
    // empty and parseSection drops the block.
    const QStringView headingLine = lineEnd < 0 ? segment : segment.first(lineEnd);
    QStringView rest;
    if (keepsHeadingLine(rank, headingLine))
        rest = segment;
    else if (lineEnd >= 0)
        rest = segment.sliced(lineEnd + 1);
    return ecma::trimmed(rest).toString();
}

} // namespace

ParsedSection parseSection(const QString &text)
{
    ParsedSection result;
    // An empty text yields no body and no sections.
    if (text.isEmpty())
        return result;
    const QStringView all(text);
    const QList<Hit> hits = findHeadings(all);

    Preamble preamble;
    // With no hit at all, no preamble is read, so a text without headings yields an empty body and
    // no cards.
    if (!hits.isEmpty() && hits.first().index > 0)
        preamble = readPreamble(all.first(hits.first().index));
    result.body = preamble.body;

    for (qsizetype h = 0; h < hits.size(); ++h) {
        const qsizetype start = hits[h].index;
        const qsizetype end = h + 1 < hits.size() ? hits[h + 1].index : all.size();
        // Equal positions from tied kinds give an empty slice, which is skipped.
        if (start >= end)
            continue;
        const int rank = hits[h].rank;
        QString content = blockContent(all.sliced(start, end - start), rank);
        if (content.isEmpty())
            continue;
        if (rank == kFootprintRank)
            content = markup::normaliseEntries(content, markup::EntryKind::Footprint);
        else if (rank == kTravellerRank)
            content = markup::normaliseEntries(content, markup::EntryKind::Traveller);
        // The introduction goes only into the core block; when there is no non-empty core block it
        // is not shown.
        if (rank == kCoreRank && !preamble.introduction.isEmpty())
            content = preamble.introduction + QStringLiteral("\n\n") + content;
        const HeadingKind &kind = kKinds[rank];
        result.sections.append({QString::fromUtf16(kind.icon), QString::fromUtf16(kind.title), content, kind.color});
    }
    return result;
}

namespace markup {

bool isRegexSpace(char16_t c)
{
    // ecma::isSpace is the trimming set; dropping U+0085 gives the \s class quoted for the entry
    // pattern.
    return c != 0x85 && ecma::isSpace(c);
}

namespace {

// ① to ⑩ are consecutive code points (U+2460 to U+2469), which the slot arithmetic in
// normaliseEntries relies on.
constexpr char16_t kFirstCircled = u'①';
constexpr char16_t kLastCircled = u'⑩';

struct EntryWords {
    QStringView doubleLead; // "👣👣过来人"
    QStringView singleLead; // "👣过来人"
    QStringView outputLead; // "👣👣 过来人"
};

EntryWords entryWords(EntryKind kind)
{
    if (kind == EntryKind::Footprint)
        return {u"👣👣过来人", u"👣过来人", u"👣👣 过来人"};
    return {u"🚶🚶同是路人", u"🚶同是路人", u"🚶🚶 同是路人"};
}

bool isEntryColon(char16_t c)
{
    // Accepts a full-width colon, an ASCII colon or a middle dot.
    return c == u'：' || c == u':' || c == u'·';
}

// The end of an entry head that starts at `at`, or -1. The alternation tries the double
// emoji first; a single emoji followed by another emoji cannot reach the words, so the
// two alternatives never both succeed at one position.
qsizetype matchEntryHead(QStringView text, qsizetype at, const EntryWords &words, char16_t *number)
{
    // Tries the double lead first. Example: in "👣过来人② ： 走" the number is ②, the spaces on both
    // sides of the colon are skipped, and the returned end is the index of 走.
    const QStringView rest = text.sliced(at);
    qsizetype i;
    if (rest.startsWith(words.doubleLead))
        i = at + words.doubleLead.size();
    else if (rest.startsWith(words.singleLead))
        i = at + words.singleLead.size();
    else
        return -1;
    *number = 0;
    // At most one circled digit is taken. A unit outside ① to ⑩, such as ⑪, is not consumed, and
    // the head then fails at the colon check.
    if (i < text.size() && text[i].unicode() >= kFirstCircled && text[i].unicode() <= kLastCircled)
        *number = text[i++].unicode();
    while (i < text.size() && isRegexSpace(text[i].unicode()))
        ++i;
    // Without a separator the position is not a head, so a bare "👣过来人" at the end of the text is
    // ignored.
    if (i >= text.size() || !isEntryColon(text[i].unicode()))
        return -1;
    ++i;
    while (i < text.size() && isRegexSpace(text[i].unicode()))
        ++i;
    return i;
}

} // namespace

QList<EntryHead> findEntryHeads(QStringView text, EntryKind kind)
{
    const EntryWords words = entryWords(kind);
    // The double and single leads start with the same emoji, so searching for its first unit finds
    // both forms. Other emoji that share the high surrogate are rejected by matchEntryHead.
    const char16_t lead = words.singleLead.front().unicode();
    QList<EntryHead> heads;
    qsizetype i = 0;
    while (i < text.size()) {
        i = text.indexOf(QChar(lead), i);
        if (i < 0)
            break;
        char16_t number = 0;
        const qsizetype end = matchEntryHead(text, i, words, &number);
        if (end < 0) {
            // Advancing by one unit guarantees progress after a rejected position.
            ++i;
            continue;
        }
        heads.append({i, end, number});
        // Resuming at the end of a match keeps heads from overlapping.
        i = end;
    }
    return heads;
}

QString normaliseEntries(const QString &text, EntryKind kind)
{
    const QStringView all(text);
    const QList<EntryHead> heads = findEntryHeads(all, kind);
    // Slot 0: the unnumbered entry; 1..10: ① to ⑩. A later entry replaces an earlier one.
    std::array<QStringView, 11> values;
    // Only a head followed by a non-empty value marks its slot, so an empty entry never replaces
    // an earlier filled one.
    std::array<bool, 11> present{};
    for (qsizetype h = 0; h < heads.size(); ++h) {
        const qsizetype valueEnd = h + 1 < heads.size() ? heads[h + 1].start : all.size();
        const QStringView value = ecma::trimmed(all.sliced(heads[h].end, valueEnd - heads[h].end));
        if (value.isEmpty())
            continue;
        // Example: ③ is U+2462, and U+2462 − U+2460 + 1 gives slot 3; an unnumbered head uses slot
        // 0.
        const int slot = heads[h].number ? heads[h].number - kFirstCircled + 1 : 0;
        values[slot] = value;
        present[slot] = true;
    }
    const QStringView lead = entryWords(kind).outputLead;
    QStringList lines;
    // Output follows slot order, not text order. "🚶同是路人②：B 🚶同是路人①：A" becomes "🚶🚶 同是路人①：A" then "🚶🚶
    // 同是路人②：B". Text before the first head is dropped.
    for (int slot = 0; slot < int(values.size()); ++slot) {
        if (!present[slot])
            continue;
        QString line = lead.toString();
        if (slot > 0)
            line += QChar(char16_t(kFirstCircled + slot - 1));
        line += u'：';
        line += values[slot];
        lines.append(line);
    }
    // When no head carried a value, the input is returned unchanged.
    return lines.isEmpty() ? text : lines.join(u'\n');
}

const QList<HeadingPattern> &headingPatterns()
{
    // The views point into string literals, which have static storage, so the copy stays valid for
    // the program's lifetime.
    static const QList<HeadingPattern> patterns(kPatterns.begin(), kPatterns.end());
    return patterns;
}

} // namespace markup

} // namespace vz
