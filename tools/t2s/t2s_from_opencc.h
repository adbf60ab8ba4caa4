#pragma once

#include "search/t2s_table.h"

#include <optional>

// Asks Debian's OpenCC, one character at a time, for the simplified form of every CJK
// ideograph (t2s.json: the traditional-to-simplified phrase and character dictionaries).
// Only the generator and its check use this; the program folds with the committed table.
namespace vz::search {

// The pairs whose conversion is one different character; nothing (and `error` set) when
// OpenCC cannot open its configuration.
std::optional<CharPairs> t2sPairsFromOpenCC(QString *error);

// What the generated file names as its origin: "OpenCC 1.1.6 t2s.json".
QString openccOrigin();

} // namespace vz::search
