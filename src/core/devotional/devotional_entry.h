#pragma once

#include "text/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace vz {

// One lamp passage ("路上的灯") of assets/data/lamps_index.json.
struct LampEntry {
    QString stage;   // "stage_03"
    QString section; // "3.2"
    QString ref;     // scripture reference
    QString text;    // passage
    QString interp;  // meditation and commentary

    // Builds a lamp from one element of the "lamps" array. A missing or null member reads
    // as ""; nothing when `obj` is not an object or a member holds something other than a
    // string (the file is then treated as broken).
    static std::optional<LampEntry> fromJson(const Json &obj);

    bool operator==(const LampEntry &) const = default;
};

// One of the seven built-in Sunday texts.
struct SundayRow {
    QString ref;
    QString text;
    QString note;
};

// The day's devotional as the screens receive it. Three kinds exist: a weekday entry
// (with `lamp`), a Sunday entry and the fallback shown when there are no lamps (both with
// their own ref, text and note).
struct DevotionalEntry {
    bool isSunday = false;
    std::optional<LampEntry> lamp;
    std::optional<QString> ref;
    std::optional<QString> text;
    std::optional<QString> note;
    QString sourceLabel;
    QString title;

    static DevotionalEntry weekday(const LampEntry &lamp, const QString &sourceLabel);
    static DevotionalEntry sunday(const SundayRow &row);
    static DevotionalEntry fallback();

    // What the screens show: the lamp's fields when there is a lamp, the entry's own
    // otherwise; an absent value is "".
    QString displayRef() const;
    QString displayText() const;
    QString displayCommentary() const;

    bool operator==(const DevotionalEntry &) const = default;
};

namespace devotional {

inline constexpr auto kSundaySourceLabel = "周日 · 去线下见面";
inline constexpr auto kSundayTitle = "周日：去线下，见肢体";
inline constexpr auto kFallbackTitle = "今日亮光";

// The seven Sunday rows, in their fixed order.
const QList<SundayRow> &sundayRows();

} // namespace devotional
} // namespace vz
