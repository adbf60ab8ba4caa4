#pragma once

#include "text/json.h"

#include <QString>

// Which preferences the sync carries, and the type the program keeps for each of them.
// The write-back of a sync answer goes through this table: a server can only ever change
// the keys the program itself sends, and only with a value of the kept type.
namespace vz::synced {

enum class KeptType {
    ObjectText, // the JSON text of an object (the timed entry maps, "bookmark_resume")
    Number,     // kept as a double
    Boolean,
    AsSent,     // a text, integer, double or boolean, kept with the JSON type it arrives with
};

// A key is synced when it begins with "read_map", "bookmark" or "settings" (case-sensitive).
// Copies kept aside (see asideKey) stay on this device.
bool isSyncedKey(const QString &key);
KeptType keptType(const QString &key);
// Whether a value received for `key` has its kept type (an object text must read whole).
bool fitsKeptType(const QString &key, const Json &value);

// Where a stored text that could not be read whole is kept before a map is written over
// it: "read_map" -> "read_map_unreadable".
QString asideKey(const QString &key);

// A key as it may appear in the log: received keys are not trusted to be short or printable.
QString loggableKey(const QString &key);

} // namespace vz::synced
