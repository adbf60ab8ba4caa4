#pragma once

#include "search/search_index.h"
#include "text/json.h"

namespace vz::search {

// The results as `vuzered-handbook search` prints them: an array, in display order, of
// {"stage", "section", "block", "snippet", "offset"}; "offset" is the first match's place
// in the block's shown text, in UTF-16 units.
Json resultsJson(const SearchIndex &index, const QList<Hit> &hits);

} // namespace vz::search
