/*
 * Wraps the bounded reader and gives lenient member readers. Each reader first checks for an
 * object and the wanted member type, and otherwise returns the fallback, so absent, null or
 * mistyped members never throw.
 */
#include "text/json.h"

#include "text/json_reader.h"

namespace vz {

// Every parse goes through the one bounded reader.
std::optional<Json> parseJson(const QByteArray &bytes)
{
    return readJson(bytes);
}

std::optional<Json> parseJsonObject(const QByteArray &bytes)
{
    return readJsonObject(bytes);
}

QString jsonString(const Json &obj, const char *key, const QString &fallback)
{
    if (!obj.is_object())
        return fallback;
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_string())
        return fallback;
    return toQ(it->get_ref<const std::string &>());
}

bool jsonHas(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return false;
    const auto it = obj.find(key);
    return it != obj.end() && !it->is_null();
}

const Json &jsonArray(const Json &obj, const char *key)
{
    // A static empty array lets the returned reference outlive the call when the member is
    // missing.
    static const Json empty = Json::array();
    if (!obj.is_object())
        return empty;
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_array())
        return empty;
    return *it;
}

QString jsonText(const Json &value)
{
    if (value.is_string())
        return toQ(value.get_ref<const std::string &>());
    if (value.is_null())
        return {};
    // Numbers, booleans, arrays and objects come back as their compact JSON dump, so 3 gives "3".
    return toQ(value.dump());
}

qint64 jsonIntLenient(const Json &obj, const char *key, qint64 fallback)
{
    if (!obj.is_object())
        return fallback;
    const auto it = obj.find(key);
    if (it == obj.end())
        return fallback;
    if (it->is_number_integer())
        return it->get<qint64>();
    if (it->is_string()) {
        bool ok = false;
        // Qt white space is trimmed first, so " 42 " gives 42, while "4x" or "" fail and give the
        // fallback.
        const qint64 n = toQ(it->get_ref<const std::string &>()).trimmed().toLongLong(&ok, 10);
        return ok ? n : fallback;
    }
    return fallback;
}

} // namespace vz
