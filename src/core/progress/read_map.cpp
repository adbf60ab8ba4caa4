/*
 * Reads and writes the read map, a list of section-key and millisecond-time pairs kept in stored
 * order, and derives progress figures from it. decodeEntries turns stored JSON text into pairs and
 * flags anything it dropped, and encode writes the pairs back as one JSON object in the same
 * order. set, value and mergeLatest scan linearly by key, so a key keeps the position where it
 * first appeared. The weekly count, current stage and streak only read the map.
 */
#include "progress/read_map.h"

#include "sync/entry_map.h"
#include "text/json.h"
#include "text/json_reader.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace vz::readmap {

namespace {
// Seven days of 24 hours in milliseconds: 7 × 86,400,000.
constexpr qint64 kWeekMs = 604'800'000;
}

Decoded decodeEntries(const QString &stored)
{
    const JsonMembers read = readJsonObjectMembers(stored.toUtf8());
    Decoded result;
    // Starts from the reader's own completeness flag, and a skipped member below also clears it,
    // so false covers both a cut-off text and a dropped entry.
    result.intact = read.complete;
    result.map.reserve(qsizetype(read.object.size()));
    for (auto it = read.object.begin(); it != read.object.end(); ++it) {
        // A read-map entry is the time itself; an object with "updated_at" is no read mark.
        const std::optional<qint64> t = it.value().is_number() ? entrymap::entryTime(it.value()) : std::nullopt;
        // A rejected member is skipped rather than ending the decode, so the members after it
        // still load.
        if (!t) {
            result.intact = false;
            continue;
        }
        result.map.append({toQ(it.key()), *t});
    }
    return result;
}

ReadMap decode(const QString &stored)
{
    return decodeEntries(stored).map;
}

QString encode(const ReadMap &map)
{
    // Appended directly: ordered_json's own insert looks every key up from the front, which
    // would make a large (possibly hostile) map quadratic. The map's keys are distinct.
    Json obj = Json::object();
    auto &members = *obj.get_ptr<Json::object_t *>();
    members.reserve(std::size_t(map.size()));
    for (const auto &[key, t] : map)
        members.emplace_back(toStd(key), static_cast<std::int64_t>(t));
    return toQ(obj.dump());
}

void set(ReadMap &map, const QString &key, qint64 timeMs)
{
    // Linear scan: the first entry with the key is updated in place, so its position in the stored
    // order stays the same.
    for (auto &entry : map) {
        if (entry.first == key) {
            entry.second = timeMs;
            return;
        }
    }
    map.append({key, timeMs});
}

// Returns the time of the first entry with the key, or nothing when no entry has it.
std::optional<qint64> value(const ReadMap &map, const QString &key)
{
    for (const auto &entry : map) {
        if (entry.first == key)
            return entry.second;
    }
    return std::nullopt;
}

ReadMap mergeLatest(const ReadMap &a, const ReadMap &b)
{
    ReadMap result = a;
    for (const auto &[key, t] : b) {
        const auto existing = value(result, key);
        // Ties keep a's time. For example, a with k=100 and b with k=200 gives k=200 at a's
        // position, while b with k=50 leaves 100.
        if (!existing || *existing < t)
            set(result, key, t);
    }
    return result;
}

QStringList sectionsOfStage(const ReadMap &map, const QString &stageId)
{
    // The dot stops "stage_1" from also matching keys of "stage_10". For example, stage "stage_03"
    // and key "stage_03.3.2" give "3.2".
    const QString prefix = stageId + QLatin1Char('.');
    QStringList result;
    for (const auto &entry : map) {
        if (!entry.first.startsWith(prefix))
            continue;
        const QString rest = entry.first.mid(prefix.size());
        // A key that is exactly the prefix leaves an empty rest and is skipped, and a repeated
        // rest is listed once.
        if (!rest.isEmpty() && !result.contains(rest))
            result.append(rest);
    }
    return result;
}

int weeklyReadCount(const ReadMap &map, qint64 nowMs)
{
    int count = 0;
    // Compared as t >= now - week so that a stored time near the integer limits cannot
    // overflow the subtraction.
    const qint64 earliest = nowMs - kWeekMs;
    for (const auto &entry : map) {
        // With now = 1,000,000,000,000 the cutoff is 999,395,200,000, and a mark exactly at the
        // cutoff counts.
        if (entry.second >= earliest)
            ++count;
    }
    return count;
}

std::optional<int> currentStage(const ReadMap &map)
{
    // The pattern is unanchored, so the first "stage_<digits>." anywhere in a key matches. Being
    // static, it is compiled once across calls.
    static const QRegularExpression re(QStringLiteral(R"(stage_([0-9]+)\.)"));
    // best starts at 0, so a map without stage keys gives stage 0.
    qint64 best = 0;
    for (const auto &entry : map) {
        const auto m = re.match(entry.first);
        if (!m.hasMatch())
            continue;
        bool ok = false;
        const qint64 n = m.captured(1).toLongLong(&ok);
        // Digits too long for qint64 make toLongLong fail and are treated like values above the
        // int maximum: the whole result becomes nothing, not just that entry.
        if (!ok || n > std::numeric_limits<int>::max())
            return std::nullopt;
        best = std::max(best, n);
    }
    return int(best);
}

std::optional<int> streak(const ReadMap &map, const QDateTime &now)
{
    QSet<qint64> days; // Julian day numbers of local dates
    for (const auto &entry : map) {
        // fromMSecsSinceEpoch gives local time, so marks are grouped by the reader's local date,
        // as today is below.
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(entry.second);
        // One time outside the date range makes the whole streak unknown instead of skipping that
        // mark.
        if (!t.isValid() || !t.date().isValid())
            return std::nullopt;
        days.insert(t.date().toJulianDay());
    }
    qint64 day = now.toLocalTime().date().toJulianDay();
    // If today has no mark, counting starts from yesterday. For example, marks on days 10 and 11
    // give 2 when today is 12, and 0 when today is 13.
    if (!days.contains(day))
        --day;
    int count = 0;
    while (days.contains(day)) {
        ++count;
        --day;
    }
    return count;
}

} // namespace vz::readmap
