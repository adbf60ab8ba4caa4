#pragma once

#include <QRgb>
#include <QList>
#include <QString>
#include <QStringView>

// The handbook's section markup: emoji headings split a section text into a preamble (the
// meta lines) and at most one block per heading kind.
namespace vz {

// One card of a section page.
struct Block {
    QString icon;
    QString title;
    QString content; // never empty
    QRgb color = 0;

    friend bool operator==(const Block &, const Block &) = default;
};

struct ParsedSection {
    QString body;          // the meta lines of the preamble joined with "\n"
    QList<Block> sections; // in text order

    friend bool operator==(const ParsedSection &, const ParsedSection &) = default;
};

// Parses a section text. Pure and total: every input (lone surrogates included) gives a
// result; positions are UTF-16 code units.
ParsedSection parseSection(const QString &text);

namespace markup {

// The icons of the seven heading kinds, in rank order.
inline constexpr auto kCoreIcon = u"🔦";
inline constexpr auto kLampIcon = u"💡";
inline constexpr auto kTravellerIcon = u"🚶";
inline constexpr auto kFootprintIcon = u"👣";
inline constexpr auto kWellIcon = u"🌊";
inline constexpr auto kRoadIcon = u"🗺";
inline constexpr auto kNoticeIcon = u"⚠️";

// A heading pattern and the rank of the kind it opens.
struct HeadingPattern {
    int rank;
    QStringView text;
};
// Every heading pattern the parser looks for, by kind in rank order.
const QList<HeadingPattern> &headingPatterns();

// The ECMAScript \s class (WhiteSpace and LineTerminator); unlike trimming it leaves U+0085.
bool isRegexSpace(char16_t c);

// An entry head of a footprint or fellow-traveller list, as matched by
// "(👣👣|👣)过来人([①-⑩]?)\s*[：:·]\s*" (or the 🚶 同是路人 form).
struct EntryHead {
    qsizetype start = 0;
    qsizetype end = 0;
    char16_t number = 0; // ① to ⑩, or 0 when unnumbered
};

enum class EntryKind { Footprint, Traveller };

// Every entry head, left to right and without overlap.
QList<EntryHead> findEntryHeads(QStringView text, EntryKind kind);
// Rewrites an entry list into one line per entry ("👣👣 过来人①：…"); the text as it was
// when it holds no entry with a value.
QString normaliseEntries(const QString &text, EntryKind kind);

} // namespace markup

} // namespace vz
