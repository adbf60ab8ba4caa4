/*
 * Reads the time of a timed entry and merges two maps of such entries key by key, keeping the
 * later entry and using a key-to-position index so the merge stays linear; it also recognises the
 * preference keys that hold such maps.
 */
#include "sync/entry_map.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

namespace vz::entrymap {

namespace {

constexpr std::array kEntryMapKeys = {"read_map", "bookmark_marks", "bookmark_notes", "bookmark_reflections"};

// Any JSON number becomes a signed 64-bit time, or nothing when it cannot fit; fractions are
// truncated towards zero, e.g. 1900.7 gives 1900 and -2.5 gives -2.
std::optional<qint64> timeOf(const Json &number)
{
    // Unsigned values are checked first because they also count as integers, and reading a value
    // above the signed range as signed would not catch the overflow.
    if (number.is_number_unsigned()) {
        const auto u = number.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    if (number.is_number_integer())
        return number.get<std::int64_t>();
    if (number.is_number_float()) {
        const double d = std::trunc(number.get<double>());
        // 2^63 itself is not representable; stay strictly inside.
        if (!std::isfinite(d) || std::abs(d) >= 9.2e18)
            return std::nullopt;
        return qint64(d);
    }
    return std::nullopt;
}

} // namespace

std::optional<qint64> entryTime(const Json &value)
{
    if (value.is_number())
        return timeOf(value);
    if (value.is_object()) {
        const auto it = value.find("updated_at");
        if (it != value.end())
            return timeOf(*it);
    }
    return std::nullopt;
}

Json merge(const Json &base, const Json &incoming)
{
    Json result = base.is_object() ? base : Json::object();
    if (!incoming.is_object())
        return result;
    // The members of an ordered_json object are a vector searched from the front: an index
    // keeps the merge linear however many entries a (possibly hostile) map holds.
    auto &members = *result.get_ptr<Json::object_t *>();
    std::unordered_map<std::string, std::size_t> index;
    index.reserve(members.size() + incoming.size());
    for (std::size_t i = 0; i < members.size(); ++i)
        index.emplace(members.begin()[std::ptrdiff_t(i)].first, i);
    for (auto it = incoming.begin(); it != incoming.end(); ++it) {
        const std::optional<qint64> theirs = entryTime(it.value());
        // An incoming entry whose time cannot be read is skipped, whether or not the key is new.
        if (!theirs)
            continue;
        const auto at = index.find(it.key());
        if (at == index.end()) {
            // The index is updated with the new key, so a later incoming entry under the same key
            // is compared with this one instead of being appended again.
            index.emplace(it.key(), members.size());
            members.emplace_back(it.key(), it.value());
            continue;
        }
        Json &mine = members.begin()[std::ptrdiff_t(at->second)].second;
        const std::optional<qint64> ours = entryTime(mine);
        // Only a strictly later time replaces: ours 100 and theirs 200 takes theirs; 200 against
        // 200, or an unreadable time of ours, keeps ours.
        if (ours && *theirs > *ours)
            mine = it.value();
    }
    return result;
}

bool isEntryMapKey(const QString &key)
{
    for (const char *name : kEntryMapKeys) {
        if (key == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace vz::entrymap
