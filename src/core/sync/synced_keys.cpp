/*
 * Decides which preference keys take part in sync, by prefix, and which JSON shape each synced key
 * must keep; it also names the side key for a value set aside and gives a shortened printable form
 * of a key for logs.
 */
#include "sync/synced_keys.h"

#include "text/json_reader.h"

#include <array>
#include <cmath>

namespace vz::synced {

namespace {

constexpr std::array kSyncedPrefixes = {"read_map", "bookmark", "settings"};
constexpr auto kAsideSuffix = "_unreadable";

struct KeyType {
    const char *key;
    KeptType type;
};
constexpr std::array kKeptTypes = {
    KeyType{"read_map", KeptType::ObjectText},
    KeyType{"bookmark_marks", KeptType::ObjectText},
    KeyType{"bookmark_notes", KeptType::ObjectText},
    KeyType{"bookmark_reflections", KeptType::ObjectText},
    KeyType{"bookmark_resume", KeptType::ObjectText},
    KeyType{"settings_text_scale", KeptType::Number},
    KeyType{"settings_reading_dark", KeptType::Boolean},
};

} // namespace

bool isSyncedKey(const QString &key)
{
    // Aside keys are checked before the prefixes: "read_map_unreadable" starts with "read_map" but
    // is not synced.
    if (key.endsWith(QLatin1String(kAsideSuffix)))
        return false;
    for (const char *prefix : kSyncedPrefixes) {
        // A bare prefix match: "bookmark_resume" and every key starting with "settings" qualify,
        // and so would "bookmarks".
        if (key.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

KeptType keptType(const QString &key)
{
    for (const KeyType &entry : kKeptTypes) {
        if (key == QLatin1String(entry.key))
            return entry.type;
    }
    return KeptType::AsSent;
}

bool fitsKeptType(const QString &key, const Json &value)
{
    switch (keptType(key)) {
    case KeptType::ObjectText:
        // Object text is a string whose contents parseJsonObject accepts; a number, or an object
        // sent as JSON rather than as text, does not fit.
        return value.is_string()
               && parseJsonObject(QByteArray::fromStdString(value.get_ref<const std::string &>())).has_value();
    case KeptType::Number:
        // NaN and infinities are refused, any finite integer or double fits.
        return value.is_number() && std::isfinite(value.get<double>());
    case KeptType::Boolean:
        return value.is_boolean();
    case KeptType::AsSent:
        // Keys not listed accept any string, boolean or number, but no object, array or null.
        return value.is_string() || value.is_boolean() || value.is_number();
    }
    return false;
}

QString asideKey(const QString &key)
{
    return key + QLatin1String(kAsideSuffix);
}

QString loggableKey(const QString &key)
{
    constexpr int kMax = 64;
    QString shown = key.left(kMax);
    for (QChar &c : shown) {
        // Non-printable characters become '?'; a 70-character key is shown as its first 64
        // characters followed by "... (70 characters)".
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    if (key.size() > kMax)
        shown += QStringLiteral("... (%1 characters)").arg(key.size());
    return shown;
}

} // namespace vz::synced
