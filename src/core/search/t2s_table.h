#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The traditional → simplified character table that search folds with. It is generated
// from OpenCC's t2s dictionaries on a development machine (`vuzered-handbook t2s-table`)
// and committed as t2s_table.inc, so the program itself needs no OpenCC (there is none in
// the Windows build) and never edits the table by hand.
namespace vz::search {

// (traditional, simplified), sorted by the first, each pair two different code points.
using CharPairs = QList<QPair<char32_t, char32_t>>;

// The committed table.
CharPairs committedT2sPairs();

// The text of t2s_table.inc for a table; `origin` names the dictionaries it came from.
QByteArray t2sTableSource(const CharPairs &pairs, const QString &origin);

// The code points the generator converts: the CJK unified and compatibility ideographs.
QList<QPair<char32_t, char32_t>> cjkRanges();

} // namespace vz::search
