/*
 * Produces the text a page shows, split into units that follow its widgets, so the search index
 * matches what the reader sees. sectionPageBlocks turns a section record into blocks: a stopover
 * becomes one untitled block. Any other section gets an optional heading block, then one block per
 * parsed card. blockCardUnits and stopoverUnits break content into units, spreading tables into
 * their cells and lamp cards into references, quoted passages and interpretations.
 */
#include "search/shown_text.h"

#include "content/identifiers.h"
#include "parser/section_markup.h"
#include "parser/section_parser.h"

namespace vz::search {

namespace {

void appendTableCells(const markup::TableRows &rows, QStringList &units)
{
    // A table without a header cell is not shown at all.
    for (const QStringList &row : markup::shapeTable(rows))
        units += row;
}

} // namespace

QStringList blockCardUnits(const QString &icon, const QString &content)
{
    QStringList units;
    // Only cards with the lamp icon are split further into scripture passages, and any other card
    // keeps each piece as one unit.
    const bool lamp = icon == QString::fromUtf16(markup::kLampIcon);
    for (const markup::Piece &piece : markup::sectionCardPieces(content)) {
        if (piece.kind == markup::Piece::Table) {
            appendTableCells(piece.rows, units);
            continue;
        }
        if (!lamp) {
            units.append(piece.text);
            continue;
        }
        for (const markup::LampPiece &passage : markup::lampPieces(piece.text)) {
            switch (passage.kind) {
            case markup::LampPiece::Plain:
                units.append(passage.text);
                break;
            case markup::LampPiece::Unmatched:
                units.append(QStringLiteral("📖 ") + passage.text);
                break;
            // A matched passage becomes two or three units: the prefixed reference, the passage in
            // ASCII double quotes and, when present, the interpretation.
            case markup::LampPiece::Passage:
                units.append(QStringLiteral("📖 ") + passage.reference);
                units.append(QChar(u'"') + passage.passage + QChar(u'"'));
                if (!passage.interpretation.isEmpty())
                    units.append(passage.interpretation);
                break;
            }
        }
    }
    return units;
}

QStringList stopoverUnits(const QString &content)
{
    const QList<markup::Piece> pieces = markup::stopoverPieces(content);
    // When the stopover markup gives no pieces, the whole content becomes one unit so its text can
    // still be found.
    if (pieces.isEmpty())
        return {content};
    QStringList units;
    for (const markup::Piece &piece : pieces) {
        if (piece.kind == markup::Piece::Table)
            appendTableCells(piece.rows, units);
        else
            units.append(piece.text);
    }
    return units;
}

QList<ShownBlock> sectionPageBlocks(const Json &record, const QString &sectionId, const QString &stageId,
                                    const QString &displayTitle)
{
    const QString id = jsonString(record, "id", sectionId);
    const QString content = jsonString(record, "content");
    // A record without content gives no blocks, so SearchIndex::add stores no page for it.
    if (content.isEmpty())
        return {};
    // Stopovers are recognised by id and get no heading block, whatever title fields the record
    // has.
    if (ids::isStopoverId(id))
        return {{QString(), stopoverUnits(content)}};

    QList<ShownBlock> blocks;
    QStringList heading;
    // The title falls back to the display title passed in when the record has none.
    const QString title = jsonString(record, "title", displayTitle);
    const QString subtitle = jsonString(record, "subtitle");
    const QString location = jsonString(record, "location");
    if (!title.isEmpty())
        heading.append(title);
    if (!subtitle.isEmpty())
        heading.append(QChar(u'（') + subtitle + QChar(u'）'));
    if (!location.isEmpty())
        heading.append(location);
    // The heading parts form one unit joined by line breaks, in an untitled block placed ahead of
    // the cards.
    if (!heading.isEmpty())
        blocks.append({QString(), {heading.join(u'\n')}});

    const ParsedSection parsed = parseSection(content);
    // Content the parser cannot split into cards becomes one untitled block of the raw text.
    if (parsed.sections.isEmpty()) {
        blocks.append({QString(), {content}});
        return blocks;
    }
    const QString perspective = markup::stagePerspective(stageId);
    for (const Block &block : parsed.sections) {
        QString text = block.content;
        // On the core card the stage's perspective is put first, in 【】 followed by a blank line,
        // so matches on it land in that card.
        if (block.icon == QString::fromUtf16(markup::kCoreIcon) && !perspective.isEmpty())
            text = QChar(u'【') + perspective + QStringLiteral("】\n\n") + text;
        // Footprint cards get a fixed block title and keep only the text footprintText returns,
        // and a card left empty is dropped.
        if (block.icon == QString::fromUtf16(markup::kFootprintIcon)) {
            const QString shown = markup::footprintText(text);
            if (!shown.isEmpty())
                blocks.append({QStringLiteral("过来人的脚印"), blockCardUnits(block.icon, shown)});
            continue;
        }
        blocks.append({block.title, blockCardUnits(block.icon, text)});
    }
    return blocks;
}

} // namespace vz::search
