#pragma once

#include "progress/read_map.h"
#include "text/json.h"

#include <QColor>
#include <QDateTime>
#include <QPair>
#include <QString>
#include <QStringList>

// The home page's rules, kept free of widgets: the stage grid's shape for a window size,
// the stage cards' colours and meta line, and the progress banner's figures.
namespace vz::home {

// Stage grid columns for the width of the page body: 5 above 900, 4 above 600, else 2.
int stageGridColumns(int width);
inline constexpr int kStageGridGap = 6;
inline constexpr int kBodyVerticalMargin = 16;
// The body's left and right margin: 12 up to 700; above that a 760-wide column is
// centred, but the margin never drops below 12, so between 701 and 784 the column takes
// the whole width less 12 on each side and the content widens without a jump.
double bodySideMargin(int width);
// Width over height of a stage card: the card width of the layout rule divided by the
// height that shares what the page leaves below the banner and headings (available
// height - 400) among the grid's rows, bounded to 1.0..1.9. Without rows the height is
// 130. When no height is left at all the cards take their flattest shape (1.9).
double stageCardAspect(int width, int availableHeight, int stageCount);

// "共8里路 · 看见": the record's "section_count" less one (the stopover), and its
// "stage_persp" when there is one.
QString stageMeta(const Json &stageRecord);
// The stage identifier of the record at grid position p: its "id", else p + 1 with two
// digits. The number shown between 第 and 程: its "number", else p + 1.
QString stageCardId(const Json &stageRecord, int position);
QString stageCardNumber(const Json &stageRecord, int position);
// The two gradient colours (top left, bottom right) of the stage card at a grid position;
// positions cycle every 24.
QPair<QRgb, QRgb> stageColors(int position);

// The seven verses of the day, and the index of today's: whole days from local midnight of
// 1 January 2026 to now, truncated towards zero, taken modulo 7 as a non-negative number.
// Days are counted on the calendar, so a daylight-saving shift never moves the verse.
const QStringList &verses();
int verseIndex(const QDateTime &now);

// What the progress banner shows.
struct ProgressSummary {
    int currentStage = 0;
    int streak = 0;
    int weeklyRead = 0;
    QString verse;
};
// The banner's figures from the read map: current stage and streak by the read-map rules
// (a current stage that cannot be computed zeroes both; a streak that cannot, only
// itself), the week's count as given, and the verse of the day.
ProgressSummary summarize(const ReadMap &readMap, int weeklyRead, const QDateTime &now);

} // namespace vz::home
