#pragma once

#include "parser/section_markup.h"

#include <QList>
#include <QRgb>
#include <QString>

// A document to print: a running head and a column of blocks, in reading order. Built
// from the handbook or the reader's notes (stage_print.h, notes_print.h), laid out on
// paper by pdf_export.h.
namespace vz::print {

struct Block {
    enum Kind {
        Title,      // the document's title, large
        Subtitle,   // a line under the title
        Small,      // a quiet line (notices, dates)
        Heading,    // a section of the document: starts a new page unless it is the first
        Subheading, // a block inside a section, in its own colour
        Text,       // wrapped text; Greek and Hebrew runs in their font
        Reference,  // a scripture reference
        Passage,    // quoted scripture, italic, with a bar at its side
        Note,       // the reader's own words, with a bar at its side
        Table,      // rows of cells, the first row the header
    };
    Kind kind = Text;
    QString text;
    markup::TableRows rows; // Table
    QRgb color = 0;         // Subheading, Passage, Note: the accent (0: the default)
};

struct Document {
    QString title;       // the PDF's own title
    QString runningHead; // printed at the top of every page
    QList<Block> blocks;

    void add(Block::Kind kind, const QString &text, QRgb color = 0) { blocks.append({kind, text, {}, color}); }
    void addTable(const markup::TableRows &rows) { blocks.append({Block::Table, {}, rows, 0}); }
};

} // namespace vz::print
