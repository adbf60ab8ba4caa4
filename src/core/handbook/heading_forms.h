#pragma once

#include <QList>
#include <QStringView>

#include "parser/section_parser.h"

// Which written heading opened each block of a section text. The section parser only
// needs the earliest position of each kind; the handbook check also wants to know the
// form the writer used there, to show which forms the handbook exercises.
namespace vz::handbook {

// The block kind's rank, 0 (🔦) to 6 (⚠️), and the pattern as written.
using HeadingForm = markup::HeadingPattern;

// Every heading pattern the parser recognises, kinds in rank order, each kind's patterns
// in the parser's order.
const QList<HeadingForm> &headingForms();

// The icon of a block kind ("🔦" … "⚠️").
QStringView kindIcon(int rank);
inline constexpr int kKindCount = 7;

// For each kind present in the text, the index into headingForms() of the form at the
// kind's earliest heading position. Where several forms start there ("👣👣过来人" and
// "👣👣"), the longest is the one the writer wrote.
struct HeadingUse {
    int rank;
    int form;
    qsizetype position;
};
QList<HeadingUse> headingsUsed(QStringView text);

} // namespace vz::handbook
