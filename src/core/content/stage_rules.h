#pragma once

#include "text/json.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// How a stage page is worked out from the stage file and the stage's index record: which
// records are sections and in what order, which is the stopover, and where the stage's
// core perspective and introduction come from. Pure functions, recomputed on every build.
namespace vz::stage {

struct StageContent {
    // Every record that is not the stopover; notices last, otherwise in file order.
    QList<Json> sections;
    // The stopover record, or one made from the end of the last section's text.
    std::optional<Json> stopover;
    // Absent when not found; the perspective may be found and empty.
    std::optional<QString> perspective;
    std::optional<QString> introduction;
};

StageContent splitStage(const Json &stageFile, const Json &stageRecord);

// The text after "核心视角：" on its line (the first non-blank text after it), trimmed.
std::optional<QString> perspectiveFromText(const QString &content);
// The single line after the perspective line and one blank line, when a "📍" line or
// "📍路上的灯" follows it.
std::optional<QString> introductionFromText(const QString &content);
// A stopover written at the end of a section's text ("第3程驻足｜一张收据" and what
// follows): the record {"id": "驻足", "title", "subtitle": "", "content"}.
std::optional<Json> stopoverFromText(const QString &content);

// A section record's id as text; empty when absent.
QString sectionId(const Json &record);
// The id shown on the grid card at position p: the record's id, else p + 1.
QString sectionCardId(const Json &record, int position);

// Section grid: 4 columns above 900, 3 above 700, else 2; cells are square with 3 or 4
// columns and 1.05 times wider than high with 2.
int sectionGridColumns(int width);
double sectionCellAspect(int columns);
inline constexpr int kSectionGridGap = 8;
// The unread gradient of the section card at a grid position (eight pairs, cycling).
QPair<QRgb, QRgb> sectionColors(int position);

} // namespace vz::stage
