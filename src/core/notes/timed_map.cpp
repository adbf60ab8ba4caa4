/*
 * Reads, writes and edits the synced timed maps. put and erase stamp through stampFor, so an
 * entry's stored time only ever rises. erase leaves a tombstone, which dropTombstonesBefore later
 * removes once it is older than a cutoff. isLive and isTombstone sort entries into listed and
 * deleted ones for the other code.
 */
#include "notes/timed_map.h"

#include <algorithm>

namespace vz::timedmap {

Json decode(const QString &stored)
{
    const std::optional<Json> parsed = parseJsonObject(stored.toUtf8());
    return parsed ? *parsed : Json::object();
}

QString encode(const Json &map)
{
    return toQ(map.dump());
}

std::optional<qint64> updatedAt(const Json &entry)
{
    if (!entry.is_object())
        return std::nullopt;
    const auto it = entry.find(kUpdatedAt);
    if (it == entry.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

bool isTombstone(const Json &entry)
{
    if (!entry.is_object())
        return false;
    const auto it = entry.find(kDeleted);
    // Only a literal true marks a deletion; a "deleted" of any other type or value does not.
    return it != entry.end() && it->is_boolean() && it->get<bool>();
}

bool isLive(const Json &entry)
{
    return updatedAt(entry).has_value() && !isTombstone(entry);
}

qint64 stampFor(const Json &map, const QString &key, qint64 nowMs)
{
    const auto it = map.find(toStd(key));
    if (it == map.end())
        return nowMs;
    const std::optional<qint64> before = updatedAt(*it);
    // Examples: stored 1000 at now 990 gives 1001, at now 1000 gives 1001, at now 1005 gives 1005.
    // An existing entry without an integer time counts as absent and gets now.
    return before && *before >= nowMs ? *before + 1 : nowMs;
}

void put(Json &map, const QString &key, Json payload, qint64 nowMs)
{
    if (!map.is_object())
        map = Json::object();
    Json entry = Json::object();
    entry[kUpdatedAt] = stampFor(map, key, nowMs);
    // Payload members are copied except the two reserved keys, so a payload can neither set its
    // own time nor mark itself deleted. A payload that is not an object stores the time alone.
    if (payload.is_object()) {
        for (auto it = payload.begin(); it != payload.end(); ++it) {
            if (it.key() != kUpdatedAt && it.key() != kDeleted)
                entry[it.key()] = it.value();
        }
    }
    map[toStd(key)] = std::move(entry);
}

bool erase(Json &map, const QString &key, qint64 nowMs)
{
    if (!map.is_object())
        return false;
    const auto it = map.find(toStd(key));
    // A missing key or an existing tombstone returns false without a new stamp, so repeating erase
    // does not move the deletion's time forward.
    if (it == map.end() || isTombstone(*it))
        return false;
    Json tombstone = Json::object();
    tombstone[kUpdatedAt] = stampFor(map, key, nowMs);
    tombstone[kDeleted] = true;
    *it = std::move(tombstone);
    return true;
}

int dropTombstonesBefore(Json &map, qint64 cutoffMs)
{
    if (!map.is_object())
        return 0;
    int dropped = 0;
    for (auto it = map.begin(); it != map.end();) {
        const std::optional<qint64> time = updatedAt(*it);
        // An entry without an integer time is never dropped, even when it is marked deleted.
        if (isTombstone(*it) && time && *time < cutoffMs) {
            it = map.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

} // namespace vz::timedmap
