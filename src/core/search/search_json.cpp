/*
 * Turns search hits into a JSON array, one object per hit in the hits' order, naming the page, the
 * block, the snippet and the first match's offset.
 */
#include "search/search_json.h"

namespace vz::search {

Json resultsJson(const SearchIndex &index, const QList<Hit> &hits)
{
    Json out = Json::array();
    for (const Hit &hit : hits) {
        const Place &place = index.place(hit.place);
        Json entry = Json::object();
        entry["stage"] = toStd(place.stage);
        entry["section"] = toStd(place.section);
        entry["block"] = toStd(index.blockTitle(hit.place, hit.block));
        entry["snippet"] = toStd(hit.snippet);
        // search only makes hits that have matches, but an empty list still gives offset 0.
        entry["offset"] = hit.matches.isEmpty() ? 0 : hit.matches.first().start;
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace vz::search
