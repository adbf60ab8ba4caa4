#pragma once

#include "journey/place.h"
#include "text/json.h"

#include <QList>
#include <QStringList>

#include <optional>

// The order in which "下一里" leads through the handbook: the preface, then per stage its
// numbered sections in file order and its stopover, and at last the conclusion. Notices
// stand outside the walk: from a notice the walk goes on after the stage's last section.
namespace vz::journey {

// One stage as the walk sees it.
struct StageOutline {
    QString stageId;              // as the index gives it
    Json record = Json::object(); // the stage's index record (the stage page takes it)
    QStringList numbered;         // numbered section ids, file order
    QString stopoverId;           // empty when the stage has no stopover
};
using Outline = QList<StageOutline>;

// A stage from its index record and its stage file (the stage page's split: a stopover
// record, or one written at the end of the last section's text).
StageOutline outlineStage(const QString &stageId, const Json &stageRecord, const Json &stageFile);

// Every place of the walk, in order.
QList<Place> walk(const Outline &outline);
std::optional<Place> nextPlace(const Outline &outline, const Place &from);
std::optional<Place> previousPlace(const Outline &outline, const Place &from);

// The stage of the outline that `stageId` names, or nothing.
const StageOutline *findStage(const Outline &outline, const QString &stageId);

// What opens a place of a stage: its record from the stage file and the page title the
// stage page gives it ("5.2里 title", "驻足 title"). Nothing when the stage file has no
// such entry.
struct Entry {
    Json record;
    QString displayTitle;
};
std::optional<Entry> findEntry(const Json &stageFile, const Json &stageRecord, const Place &place);

} // namespace vz::journey
