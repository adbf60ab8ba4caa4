#pragma once

#include "parser/section_markup.h"
#include "parser/section_parser.h"
#include "screens/section/section_style.h"

#include <QList>
#include <QWidget>

class QScrollArea;

// The builders that turn parsed blocks and stopover texts into the widgets of the section
// page. Each returns new widgets without a parent.
namespace vz::section {

// One card per block in block order (👣 blocks through buildFootprintCards). A 🔦 block of a
// stage with a perspective starts with 【perspective】 and a blank line.
QList<QWidget *> buildAllSectionCards(const QList<Block> &blocks, const QString &stageId);
// One expandable card; its content's tables become table widgets, the rest text.
QWidget *buildSectionCard(const QString &icon, const QString &title, const QString &content, QRgb color);
// A table in a rounded frame that scrolls sideways; nothing for rows without a header cell.
QWidget *buildTableWidget(const markup::TableRows &rows);
// The scripture passages of a 💡 text: reference, quoted passage, 【解读】.
QWidget *buildLampContent(const QString &text);
// Zero or one 👣 card.
QList<QWidget *> buildFootprintCards(const QString &text, QRgb color);
// The heading card: a gradient strip over the section's title lines.
QWidget *buildBodyCard(const QString &text);
// A card with the whole text as it stands.
QWidget *buildRawCard(const QString &text);
// Selectable text with Greek and Hebrew runs in the script font.
QWidget *buildStyledText(const QString &text, const TextStyle &style);
// The stopover's one card of text and table pieces.
QWidget *buildStopoverCard(const QString &content);

} // namespace vz::section
