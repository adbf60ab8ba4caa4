/*
 * Maps place kinds to and from their stored names through one table, decides the kind of a
 * stage-file entry, and compares places. Using one table for both directions keeps kindName and
 * kindFromName consistent.
 */
#include "journey/place.h"

#include "content/identifiers.h"

#include <array>

namespace vz::journey {

namespace {
struct KindName {
    PlaceKind kind;
    const char *name;
};
constexpr std::array<KindName, 5> kKindNames{{
    {PlaceKind::Preface, "preface"},
    {PlaceKind::Section, "section"},
    {PlaceKind::Stopover, "stopover"},
    {PlaceKind::Notice, "notice"},
    {PlaceKind::Conclusion, "conclusion"},
}};
} // namespace

QString kindName(PlaceKind kind)
{
    for (const KindName &k : kKindNames) {
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    }
    // An enum value missing from the table gets an empty name, which kindFromName never matches.
    return {};
}

std::optional<PlaceKind> kindFromName(const QString &name)
{
    for (const KindName &k : kKindNames) {
        if (name == QLatin1String(k.name))
            return k.kind;
    }
    return std::nullopt;
}

Place Place::entry(const QString &stageId, const QString &sectionId, const QString &title)
{
    PlaceKind kind = PlaceKind::Section;
    // The stopover test runs first, so an entry that would also pass the notice test is a
    // stopover.
    if (ids::isStopoverId(sectionId) || ids::isStageStopover(sectionId, title))
        kind = PlaceKind::Stopover;
    else if (ids::isNotice(sectionId, title))
        kind = PlaceKind::Notice;
    return {kind, stageId, sectionId};
}

bool Place::sameAs(const Place &other) const
{
    if (kind != other.kind)
        return false;
    // Preface and conclusion have one place each, so matching kinds is enough.
    if (!hasStage())
        return true;
    // Two stage ids are equal here exactly when ids::stageFilePath maps them to the same path.
    if (ids::stageFilePath(stageId) != ids::stageFilePath(other.stageId))
        return false;
    return kind == PlaceKind::Stopover || sectionId == other.sectionId;
}

} // namespace vz::journey
