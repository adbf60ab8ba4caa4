#pragma once

#include "text/json.h"

#include <QList>
#include <QString>
#include <QStringList>

// The text a reader sees on each page, card by card, worked out with the same parser and
// markup helpers the pages use: headings and markup are gone, 【perspective】 lines, 📖
// reference lines and the quotes around passages are there. Search matches this text, so
// a hit is always something the reader can find on the page it opens.
namespace vz::search {

// One card of a page: its title as shown and the texts of its text widgets in page order
// (a table gives one text per cell, row by row).
struct ShownBlock {
    QString title; // "路上的灯"; empty for the heading card, the raw card and the stopover card
    QStringList units;

    // The units joined with line feeds: the block's shown text, which offsets refer to.
    QString text() const { return units.join(u'\n'); }
    friend bool operator==(const ShownBlock &, const ShownBlock &) = default;
};

// The section page of a record: the heading card (title, （subtitle）, location), then a
// block per block card, or the raw card when the parse has no blocks; the stopover page
// for a stopover id. `displayTitle` stands in for a missing "title", as on the page.
QList<ShownBlock> sectionPageBlocks(const Json &record, const QString &sectionId, const QString &stageId,
                                    const QString &displayTitle);

// The units of one block card (its tables cell by cell, 💡 passages as reference, quoted
// passage and 【解读】 lines); the 👣 card's text must already be without its heading line.
QStringList blockCardUnits(const QString &icon, const QString &content);

// The stopover's one card.
QStringList stopoverUnits(const QString &content);

} // namespace vz::search
