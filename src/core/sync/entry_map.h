#pragma once

#include "text/json.h"

#include <QString>

#include <optional>

// Timed entry maps: synced preferences whose value is the JSON text of an object, entry key
// to a timed entry. The read map holds the time itself (integer milliseconds since the
// epoch); the bookmark maps hold objects with "updated_at" (the same unit) and their
// payload, a deletion being {"updated_at": ms, "deleted": true}. The program's sync
// write-back and the server merge such maps with this one rule, entry by entry, so that
// neither side loses an entry the other has not seen.
namespace vz::entrymap {

// The entry's time: an integer value itself (a number with a fraction is truncated towards
// zero), or the "updated_at" of an object. Nothing for anything else, and for times beyond
// 64-bit integers.
std::optional<qint64> entryTime(const Json &value);

// Per key, the entry with the later time. On equal times, or when either time cannot be
// read, `base`'s entry stays; an incoming entry without a readable time is never added.
// Keys keep `base`'s order, new keys follow in `incoming`'s order. A side that is not an
// object counts as empty.
Json merge(const Json &base, const Json &incoming);

// "read_map", "bookmark_marks", "bookmark_notes", "bookmark_reflections".
bool isEntryMapKey(const QString &key);

} // namespace vz::entrymap
