#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace vz {

using Json = nlohmann::ordered_json;

inline QString toQ(const std::string &s) { return QString::fromStdString(s); }
inline std::string toStd(const QString &s) { return s.toStdString(); }

// Parses without exceptions; nothing when the bytes are not JSON.
std::optional<Json> parseJson(const QByteArray &bytes);
// Parses and requires an object; nothing otherwise.
std::optional<Json> parseJsonObject(const QByteArray &bytes);

// Member readers for records whose members are all optional. A missing, null or
// differently typed member yields the fallback.
QString jsonString(const Json &obj, const char *key, const QString &fallback = {});
// True when the member exists and is not null.
bool jsonHas(const Json &obj, const char *key);
// An array member, or an empty array.
const Json &jsonArray(const Json &obj, const char *key);
// A member as display text: strings as they are, numbers and other values in JSON form.
QString jsonText(const Json &value);
// An integer, or a string holding a decimal integer; anything else is `fallback`.
qint64 jsonIntLenient(const Json &obj, const char *key, qint64 fallback = 0);

} // namespace vz
