#pragma once

#include "text/json.h"

#include <QString>

#include <optional>

// A synced map of the reader's own entries (bookmarks, notes, reflections): the JSON text
// of an object from entry key to an object with "updated_at" (milliseconds since the
// epoch) and the entry's payload. A deletion stays as a dated tombstone
// {"updated_at": ms, "deleted": true}, so a sync merge keeping the later time carries the
// deletion to other installations instead of bringing the entry back. Pure functions.
namespace vz::timedmap {

inline constexpr auto kUpdatedAt = "updated_at";
inline constexpr auto kDeleted = "deleted";

// The stored text decoded: the object as it stands (entries this version does not
// understand are kept, so they go back to the server unchanged). Anything but a JSON
// object gives an empty map.
Json decode(const QString &stored);
QString encode(const Json &map);

// The entry's time: its "updated_at" when that is an integer.
std::optional<qint64> updatedAt(const Json &entry);
// An object with a time that is not a tombstone.
bool isLive(const Json &entry);
bool isTombstone(const Json &entry);

// The time a change made at `nowMs` is stored with: never earlier than, nor equal to, the
// entry it replaces, so a clock set back or two edits in one millisecond still leave the
// newest edit the later one for the merge.
qint64 stampFor(const Json &map, const QString &key, qint64 nowMs);

// Stores `payload` (an object; its own "updated_at"/"deleted" are replaced) under `key`.
void put(Json &map, const QString &key, Json payload, qint64 nowMs);
// Replaces a live entry by a tombstone; false (nothing changed) when there is none.
bool erase(Json &map, const QString &key, qint64 nowMs);
// Drops the tombstones dated before `cutoffMs`; the number dropped.
int dropTombstonesBefore(Json &map, qint64 cutoffMs);

} // namespace vz::timedmap
