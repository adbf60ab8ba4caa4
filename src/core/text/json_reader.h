#pragma once

#include "text/json.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The one JSON reader for files and answers (parseJson and parseJsonObject of text/json.h
// go through it too).
namespace vz {

// Arrays and objects nested deeper than this make a document unreadable. No file or answer
// of the program comes near it; the bound keeps hostile documents from exhausting the stack
// in the recursive copies, comparisons and dumps of nlohmann values.
inline constexpr int kJsonMaxDepth = 64;

// Never throws and never recurses: the depth is checked as each array or object opens,
// which ends the parse at once, and objects with many members are built in linear time
// (a plain ordered_json parse looks every key up from the front). Duplicate keys keep their
// first place and their last value. Nothing when the bytes are not JSON or nest too deep;
// `whyNot` then receives a short reason.
std::optional<Json> readJson(const QByteArray &bytes, QString *whyNot = nullptr);
// Requires an object at the top.
std::optional<Json> readJsonObject(const QByteArray &bytes, QString *whyNot = nullptr);

// For stored maps that are read entry by entry: the members of a top-level object read
// before the first fault (a text cut off, a number out of range, nesting too deep), each
// member complete; a number that ends a cut-off text is left out too (it may be the start
// of a longer one). `complete` is true only when the whole text was one readable object.
struct JsonMembers {
    Json object = Json::object();
    bool complete = false;
};
JsonMembers readJsonObjectMembers(const QByteArray &bytes);

} // namespace vz
