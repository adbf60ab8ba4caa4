#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The markup shown inside blocks and stopover texts: tables, scripture passages, the
// footprint heading line, Greek and Hebrew runs, and the stage perspectives. Pure
// functions, so the section page's rules are testable without widgets.
namespace vz::markup {

using TableRows = QList<QStringList>;

// One table of a text, as matched by
// "📊TBLSTART[ \t]*\r?\n([\s\S]*?)\r?\n[ \t]*📊TBLEND" (leftmost, lazy body).
struct TableMatch {
    qsizetype start = 0;
    qsizetype end = 0;
    QStringView body; // group 1
};
QList<TableMatch> findTables(QStringView text);

// Rows of a table body in a section card: blank lines and rows of blank cells are left out.
TableRows sectionTableRows(QStringView body);
// Rows of a table body in a stopover: every line is a row, blank ones included.
TableRows stopoverTableRows(QStringView body);
// Every row cut or padded to the header's cell count; nothing when there is no header
// or it has no cell.
TableRows shapeTable(const TableRows &rows);

// A section card's or a stopover's content: text and table pieces in order.
struct Piece {
    enum Kind { Text, Table } kind = Text;
    QString text;   // Text: trimmed, never empty
    TableRows rows; // Table: never empty
};
QList<Piece> sectionCardPieces(QStringView content);
QList<Piece> stopoverPieces(QStringView content);

// One piece of a 💡 block, cut at each "📖".
struct LampPiece {
    enum Kind {
        Plain,     // no quotation mark at all
        Unmatched, // an opening mark without a closing one before 【解读】
        Passage,   // reference, quoted passage and interpretation
    } kind = Plain;
    QString text;           // Plain, Unmatched: the trimmed piece
    QString reference;      // Passage
    QString passage;        // Passage: between the marks, trimmed
    QString interpretation; // Passage: from "【解读】" (included), or empty
};
QList<LampPiece> lampPieces(QStringView text);

// The 👣 block's text without its own "👣 【过来人的脚印】" heading line, trimmed.
QString footprintText(const QString &text);

// A run of one script: Greek and Hebrew get their own font.
enum class Script { Other, Greek, Hebrew };
Script scriptOf(char16_t unit);
struct ScriptRun {
    QString text;
    Script script = Script::Other;
    friend bool operator==(const ScriptRun &, const ScriptRun &) = default;
};
QList<ScriptRun> splitByScript(QStringView text);

// The perspective a stage is read under: the digits of the id as a number (1 when there
// are none), looked up for stages 1 to 24; otherwise empty.
QString stagePerspective(const QString &stageId);

} // namespace vz::markup
