/*
 * Builds the reading order of the handbook from per-stage outlines and steps one place along it.
 * outlineStage turns a stage's index record and stage file into a StageOutline, and walk flattens
 * an Outline into the list of places. nextPlace and previousPlace rebuild that list on every call
 * and find the starting place through locate, which also positions notices that are not in the
 * list. findStage and findEntry look up a stage or one of its entries by id.
 */
#include "journey/walk.h"

#include "content/identifiers.h"
#include "content/stage_rules.h"

namespace vz::journey {

namespace {

// Where a place stands in the walk: its index, or for a notice the index of its stage's
// last numbered section (the notice sits just after it). -1 when it is not in the walk.
struct Position {
    int index = -1;
    bool between = false; // a notice: after `index`, before index + 1
};

// Exact matches are tried first; only a notice falls back to counting. Example: preface at 0,
// stage A with 3 numbered sections and a stopover (1..4), then stage B with 2 sections (5..6). For
// a notice of B, index runs 3, then 4, then 6, giving {6, true}: B's last section.
Position locate(const QList<Place> &places, const Outline &outline, const Place &from)
{
    for (int i = 0; i < places.size(); ++i) {
        if (places[i].sameAs(from))
            return {i, false};
    }
    if (from.kind != PlaceKind::Notice)
        return {};
    // The walk holds the preface, then per stage its sections and its stopover.
    int index = 0;
    const QString file = ids::stageFilePath(from.stageId);
    for (const StageOutline &stage : outline) {
        index += int(stage.numbered.size());
        // Stages are compared by the file path their ids map to, not by the id text, so two ids
        // naming the same file match.
        if (ids::stageFilePath(stage.stageId) == file)
            return {index, true};
        index += stage.stopoverId.isEmpty() ? 0 : 1;
    }
    return {};
}

} // namespace

StageOutline outlineStage(const QString &stageId, const Json &stageRecord, const Json &stageFile)
{
    StageOutline outline;
    outline.stageId = stageId;
    outline.record = stageRecord.is_object() ? stageRecord : Json::object();
    for (const Json &record : jsonArray(stageFile, "sections")) {
        if (!record.is_object())
            continue;
        const QString id = stage::sectionId(record);
        // Records that are not objects are skipped. A numbered section that isStageStopover
        // recognises is left out here, so it cannot appear both as a section and as the stopover.
        if (ids::isNumberedSection(id) && !ids::isStageStopover(id, jsonString(record, "title")))
            outline.numbered.append(id);
    }
    const stage::StageContent content = stage::splitStage(stageFile, outline.record);
    if (content.stopover) {
        const QString id = stage::sectionId(*content.stopover);
        // A stopover record without an id still gets a fixed non-empty id, so walk includes the
        // stop.
        outline.stopoverId = id.isEmpty() ? QStringLiteral("驻足") : id;
    }
    return outline;
}

QList<Place> walk(const Outline &outline)
{
    QList<Place> places{Place::preface()};
    for (const StageOutline &stage : outline) {
        for (const QString &id : stage.numbered)
            places.append({PlaceKind::Section, stage.stageId, id});
        if (!stage.stopoverId.isEmpty())
            places.append({PlaceKind::Stopover, stage.stageId, stage.stopoverId});
    }
    places.append(Place::conclusion());
    return places;
}

std::optional<Place> nextPlace(const Outline &outline, const Place &from)
{
    const QList<Place> places = walk(outline);
    const Position at = locate(places, outline, from);
    // For a notice, index + 1 is the place after its stage's last section, so the walk goes on to
    // the stopover or the next stage. The conclusion, being last, has no next place.
    if (at.index < 0 || at.index + 1 >= places.size())
        return std::nullopt;
    return places[at.index + 1];
}

std::optional<Place> previousPlace(const Outline &outline, const Place &from)
{
    const QList<Place> places = walk(outline);
    const Position at = locate(places, outline, from);
    if (at.index < 0)
        return std::nullopt;
    // A notice sits after the stage's last section, so stepping back lands on that section itself
    // rather than the one before it.
    if (at.between)
        return places[at.index];
    if (at.index == 0)
        return std::nullopt;
    return places[at.index - 1];
}

const StageOutline *findStage(const Outline &outline, const QString &stageId)
{
    const QString file = ids::stageFilePath(stageId);
    for (const StageOutline &stage : outline) {
        if (ids::stageFilePath(stage.stageId) == file)
            return &stage;
    }
    return nullptr;
}

std::optional<Entry> findEntry(const Json &stageFile, const Json &stageRecord, const Place &place)
{
    // The preface and the conclusion have no stage file entry to open.
    if (!place.hasStage())
        return std::nullopt;
    const stage::StageContent content = stage::splitStage(stageFile, stageRecord);
    if (place.kind == PlaceKind::Stopover) {
        if (!content.stopover)
            return std::nullopt;
        // The title falls back to the fixed stopover word when the record has no title.
        return Entry{*content.stopover, QStringLiteral("驻足 ") + jsonString(*content.stopover, "title", QStringLiteral("驻足"))};
    }
    // Only the sections that splitStage leaves in the content are searched, so an id matching the
    // split-off stopover is not found here.
    for (const Json &record : content.sections) {
        if (stage::sectionId(record) == place.sectionId)
            return Entry{record, place.sectionId + QStringLiteral("里 ") + jsonString(record, "title")};
    }
    return std::nullopt;
}

} // namespace vz::journey
