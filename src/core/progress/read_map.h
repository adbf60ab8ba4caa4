#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

namespace vz {

// Section key ("stage_03.3.2") to the time of its latest read mark, in milliseconds since
// the epoch, in the stored order (new keys at the end).
using ReadMap = QList<QPair<QString, qint64>>;

namespace readmap {

// The stored text read entry by entry: a JSON object of numbers (fractions truncated).
// Entries that are not numbers (or beyond 64-bit times) are left out, and a text cut off or
// broken part-way keeps the entries before the fault. `intact` is false whenever something
// of the text was left out: writing a map over such a text first keeps the text aside.
struct Decoded {
    ReadMap map;
    bool intact = true;
};
Decoded decodeEntries(const QString &stored);
// The entries `decodeEntries` keeps.
ReadMap decode(const QString &stored);
QString encode(const ReadMap &map);
// Sets (or moves) the time of one key; new keys go to the end.
void set(ReadMap &map, const QString &key, qint64 timeMs);
std::optional<qint64> value(const ReadMap &map, const QString &key);
// Per key, the later time of the two maps; keys of `a` first, then new keys of `b`.
ReadMap mergeLatest(const ReadMap &a, const ReadMap &b);

// Section ids read under a stage id ("3.1", "zhu"), in map order.
QStringList sectionsOfStage(const ReadMap &map, const QString &stageId);
// Sections whose latest mark is at most seven days (of 24 hours) before now; future
// marks count too.
int weeklyReadCount(const ReadMap &map, qint64 nowMs);
// Highest N of the first "stage_N." in any key; 0 when none. Nothing when a number does
// not fit an integer.
std::optional<int> currentStage(const ReadMap &map);
// Consecutive local days with a mark, ending today or yesterday. Nothing when a time is
// outside the representable dates.
std::optional<int> streak(const ReadMap &map, const QDateTime &now);

} // namespace readmap
} // namespace vz
