/*
 * Turns a ResumePlace into the JSON object text kept under the resume key, and back again.
 * encodeResume writes the kind, and writes the stage and section only for places that have a
 * stage; it also writes the open card indexes, the clamped scroll and the time. decodeResume
 * refuses text that names no place. The members that only refine the place fall back one by one
 * through the two helpers, so a single bad member never discards the whole place.
 */
#include "journey/resume_place.h"

#include "text/json.h"

#include <algorithm>
#include <cmath>

namespace vz::journey {

namespace {
// Far more than any section has cards: a longer list is not one the program wrote.
constexpr std::size_t kMaxOpenCards = 256;

// An absent, non-array or over-long list gives no open cards, and so does any member that is not
// an integer in 0..255. One bad member empties the whole list rather than leaving a partial one.
// The kept list is sorted and deduplicated, so [2, 0, 2] becomes [0, 2].
QList<int> openCardsFrom(const Json &object)
{
    const auto it = object.find("open");
    if (it == object.end() || !it->is_array() || it->size() > kMaxOpenCards)
        return {};
    QList<int> cards;
    for (const Json &v : *it) {
        if (!v.is_number_integer() || v.get<qint64>() < 0 || v.get<qint64>() >= qint64(kMaxOpenCards))
            return {};
        cards.append(int(v.get<qint64>()));
    }
    std::sort(cards.begin(), cards.end());
    cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
    return cards;
}

double scrollFrom(const Json &object)
{
    const auto it = object.find("scroll");
    if (it == object.end() || !it->is_number())
        return 0;
    const double v = it->get<double>();
    // NaN and the infinities fall to the top; other values clamp, so 1.7 gives 1.0 and -0.2 gives
    // 0.
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}
} // namespace

QString encodeResume(const ResumePlace &resume)
{
    Json object = Json::object();
    object["kind"] = toStd(kindName(resume.place.kind));
    // The same hasStage test that decodeResume uses decides whether these two members are written,
    // so an encoded place decodes to the same kind and ids.
    if (resume.place.hasStage()) {
        object["stage"] = toStd(resume.place.stageId);
        object["section"] = toStd(resume.place.sectionId);
    }
    Json open = Json::array();
    for (int i : resume.openCards)
        open.push_back(i);
    object["open"] = open;
    // Clamped on the way out as well, so a scroll outside 0..1 in memory is stored as the nearest
    // bound.
    object["scroll"] = std::clamp(resume.scroll, 0.0, 1.0);
    object["updated_at"] = resume.updatedAt;
    return toQ(object.dump());
}

std::optional<ResumePlace> decodeResume(const QString &stored)
{
    const std::optional<Json> parsed = parseJsonObject(stored.toUtf8());
    if (!parsed)
        return std::nullopt;
    const Json &object = *parsed;
    const auto kindIt = object.find("kind");
    if (kindIt == object.end() || !kindIt->is_string())
        return std::nullopt;
    const std::optional<PlaceKind> kind = kindFromName(toQ(kindIt->get<std::string>()));
    if (!kind)
        return std::nullopt;
    ResumePlace resume;
    resume.place.kind = *kind;
    // The kind alone decides whether stage and section are required. For such places both must be
    // present, must be strings and must be non-empty, or the whole text names no place.
    if (resume.place.hasStage()) {
        const auto stageIt = object.find("stage");
        const auto sectionIt = object.find("section");
        if (stageIt == object.end() || !stageIt->is_string() || sectionIt == object.end() || !sectionIt->is_string())
            return std::nullopt;
        resume.place.stageId = toQ(stageIt->get<std::string>());
        resume.place.sectionId = toQ(sectionIt->get<std::string>());
        if (resume.place.stageId.isEmpty() || resume.place.sectionId.isEmpty())
            return std::nullopt;
    }
    resume.openCards = openCardsFrom(object);
    resume.scroll = scrollFrom(object);
    const auto timeIt = object.find("updated_at");
    resume.updatedAt = timeIt != object.end() && timeIt->is_number_integer() ? timeIt->get<qint64>() : 0;
    return resume;
}

} // namespace vz::journey
