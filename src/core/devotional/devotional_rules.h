#pragma once

#include "devotional/devotional_entry.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The pure rules behind the day's devotional: day strings, the daily pointer step, the
// source line and the two asset files' decoding. No stores, no clock.
namespace vz::devotional {

// Stage id to that stage's summary object in stages_index.json.
using StageIndex = QHash<QString, Json>;

// "2025-3-7": local year, month and day without leading zeros.
QString dayString(const QDate &date);

struct PointerStep {
    int index = 0;       // the entry to show, 0 .. count - 1
    bool moved = false;  // the day changed: store `day` and `stored`
    qint64 stored = 0;   // the pointer to store when moved
};

// One request's step of a rotation pointer: on a day other than the stored one the pointer
// moves on by one (wrapping, also from negative stored values); the index shown is the
// pointer clamped to the current count. `count` must be at least 1.
PointerStep advancePointer(const QString &storedDay, qint64 storedPtr, const QString &today, int count);

// "第3程 · <theme> · 3.2". The theme is the stage summary's "theme", or the first
// "｜"-separated piece of its "title" when the theme is empty. Nothing when a member that
// is read is present but not a string.
std::optional<QString> sourceLabel(const LampEntry &lamp, const Json &stageInfo);

// The stage number of an id: "stage_03" -> "3"; "" when the rest is not a decimal number.
QString stageNumberText(const QString &stageId);

// Decoded lamps_index.json, in file order. A missing or null "lamps" is an empty list.
// Nothing (with a reason) for text that is not a JSON object, a "lamps" that is not an
// array, or an element that is not a valid lamp.
std::optional<QList<LampEntry>> parseLamps(const QByteArray &bytes, QString *error = nullptr);
// Decoded stages_index.json. A missing or null "stages" is empty; a null summary is an
// empty object. Nothing (with a reason) when the shapes differ.
std::optional<StageIndex> parseStages(const QByteArray &bytes, QString *error = nullptr);

// Today's card shows at most this many UTF-16 units of the passage, then "…".
inline constexpr int kCardPassageLimit = 80;
// The passage as today's card shows it. A character made of two UTF-16 units is never cut
// in half: it is left out whole when it would straddle the limit.
QString cardPassage(const QString &text);

} // namespace vz::devotional
