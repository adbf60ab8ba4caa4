#include "services/sync_service.h"

#include "net/http_client.h"
#include "platform/environment.h"
#include "store/preferences_store.h"
#include "sync/entry_map.h"
#include "sync/synced_keys.h"
#include "text/json_reader.h"

#include <QDebug>
#include <QUrl>

#include <array>
#include <limits>
#include <stdexcept>

namespace vz {

namespace {

constexpr auto kApiBaseKey = "api_base_url";
constexpr auto kTokenKey = "auth_token";           // secure store
constexpr auto kSyncDeviceIdKey = "device_id";     // preferences store
constexpr auto kLastSyncTimeKey = "last_sync_time";
constexpr auto kMergePath = "/api/v1/sync/merge";
constexpr auto kPushPath = "/api/v1/sync/push";
constexpr auto kPullPath = "/api/v1/sync/pull";

// Raised for a broken connection or a malformed answer: it ends the start-up sequence.
class SyncError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

PreferencesStore &prefs() { return PreferencesStore::shared(); }
QString latin(const char *text) { return QString::fromLatin1(text); }

// No answer at all, or a 200 whose body broke off: the exchange itself failed.
bool exchangeFailed(const http::Response &response)
{
    return response.timedOut || response.status == 0 || (response.status == 200 && !response.error.isEmpty());
}

// The stored map under an entry-map key as an object. A stored value that is not the text
// of one readable object is kept aside first (under its own key), so that writing the
// merged map never destroys what could not be read; its readable entries still count.
QCoro::Task<Json> localEntryMap(QString key)
{
    const std::optional<Json> stored = prefs().raw(key);
    if (!stored)
        co_return Json::object();
    if (stored->is_string()) {
        const QString text = toQ(stored->get_ref<const std::string &>());
        JsonMembers read = readJsonObjectMembers(text.toUtf8());
        if (!read.complete)
            co_await prefs().setString(synced::asideKey(key), text);
        co_return std::move(read.object);
    }
    co_await prefs().setString(synced::asideKey(key), toQ(stored->dump()));
    co_return Json::object();
}

[[noreturn]] void failExchange(const char *step, const http::Response &response)
{
    throw SyncError(std::string(step) + " failed: " + response.error.toStdString());
}

QByteArray dump(const Json &value)
{
    return QByteArray::fromStdString(value.dump());
}

// Writes a returned value by its JSON type (numbers kept as doubles where the key says so);
// false when the type is not one the store keeps.
QCoro::Task<bool> writeByType(QString key, Json value)
{
    if (value.is_number() && synced::keptType(key) == synced::KeptType::Number) {
        co_await prefs().setDouble(key, value.get<double>());
    } else if (value.is_string()) {
        co_await prefs().setString(key, toQ(value.get<std::string>()));
    } else if (value.is_boolean()) {
        co_await prefs().setBool(key, value.get<bool>());
    } else if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max())) {
        // Too large for an integer value: kept as the nearest double rather than wrapped.
        co_await prefs().setDouble(key, value.get<double>());
    } else if (value.is_number_integer()) {
        co_await prefs().setInt(key, value.get<std::int64_t>());
    } else if (value.is_number_float()) {
        co_await prefs().setDouble(key, value.get<double>());
    } else {
        co_return false;
    }
    co_return true;
}

} // namespace

SyncService *SyncService::_instance = nullptr;

SyncService &SyncService::instance()
{
    if (!_instance)
        _instance = new SyncService; // lives for the whole run
    return *_instance;
}

QString SyncService::formatUpdatedAt(const QDateTime &local)
{
    // QDateTime keeps milliseconds only, so the microsecond digits are always zero and
    // therefore never written.
    return local.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

QByteArray SyncService::encodeUriComponent(const QString &text)
{
    // toPercentEncoding keeps letters, digits and -._~ as they are; "!*'()" stay too.
    return text.toUtf8().toPercentEncoding("!*'()");
}

bool SyncService::isSyncedKey(const QString &key)
{
    return synced::isSyncedKey(key);
}

std::chrono::milliseconds &SyncService::_requestTimeout()
{
    static std::chrono::milliseconds timeout = kRequestTimeout;
    return timeout;
}

QCoro::Task<> SyncService::init()
{
    m_base = prefs().getString(latin(kApiBaseKey)).value_or(QString());
    m_token = (co_await Environment::current().secureStore->read(latin(kTokenKey))).value_or(QString());
    m_deviceId = prefs().getString(latin(kSyncDeviceIdKey)).value_or(QString());
    m_lastServerTime = prefs().getString(latin(kLastSyncTimeKey)).value_or(QString());
    if (m_deviceId.isEmpty()) {
        m_deviceId = QString::number(Environment::current().clock->nowMs());
        co_await prefs().setString(latin(kSyncDeviceIdKey), m_deviceId);
    }
}

SyncService::Outgoing SyncService::_buildEntries() const
{
    Outgoing out;
    for (const QString &key : prefs().keys()) {
        if (!isSyncedKey(key))
            continue;
        const std::optional<Json> value = prefs().raw(key);
        if (!value)
            continue;
        Json entry = Json::object();
        entry["key"] = toStd(key);
        entry["value"] = *value;
        entry["updated_at"] = toStd(formatUpdatedAt(Environment::current().clock->now()));
        out.entries.push_back(std::move(entry));
        out.sentValues.insert(key, *value);
    }
    return out;
}

QByteArray SyncService::_bearer() const
{
    return "Bearer " + m_token.toUtf8();
}

QCoro::Task<> SyncService::_applyEntries(Json answer, QHash<QString, Json> sentValues)
{
    const auto entries = answer.find("entries");
    if (entries == answer.end() || !entries->is_array())
        throw SyncError("the answer has no list of entries");
    for (const Json &entry : *entries) {
        if (!entry.is_object() || !entry.contains("key") || !entry["key"].is_string())
            throw SyncError("an entry has no text key");
        const QString key = toQ(entry["key"].get<std::string>());
        const Json value = entry.value("value", Json());

        // The answer only ever changes what this program sends, and only with a value of the
        // type it keeps there: anything else could redirect the program (its server base),
        // change its identity or wipe its progress. Ignored keys are logged without values.
        if (!isSyncedKey(key)) {
            qDebug().noquote() << "Sync: ignored a returned entry for a key that is not synced:"
                               << synced::loggableKey(key);
            continue;
        }
        if (!synced::fitsKeptType(key, value)) {
            qDebug().noquote() << "Sync: ignored a returned value of an unexpected type for"
                               << synced::loggableKey(key);
            continue;
        }

        // Timed entry maps are merged entry by entry, the later time winning, so that marks
        // and notes made here (also while this answer was on its way) are never lost.
        if (entrymap::isEntryMapKey(key)) {
            const Json local = co_await localEntryMap(key);
            const auto incoming = parseJsonObject(QByteArray::fromStdString(value.get_ref<const std::string &>()));
            const Json merged = entrymap::merge(local, incoming.value_or(Json::object()));
            const std::optional<Json> stored = prefs().raw(key);
            const std::string text = merged.dump();
            if (!stored && merged.empty())
                continue;
            if (!stored || !stored->is_string() || stored->get_ref<const std::string &>() != text)
                co_await prefs().setString(key, toQ(text));
            continue;
        }

        // Any other synced value changed here after its entry was built stays local and goes
        // up with the next push.
        const std::optional<Json> local = prefs().raw(key);
        const auto sent = sentValues.constFind(key);
        const bool changed = local && (sent == sentValues.constEnd() || *sent != *local);
        if (changed)
            continue;
        co_await writeByType(key, value);
    }
}

QCoro::Task<> SyncService::_keepServerTime(const Json &answer)
{
    const auto serverTime = answer.find("server_time");
    if (serverTime == answer.end() || !serverTime->is_string())
        throw SyncError("the answer has no server time");
    m_lastServerTime = toQ(serverTime->get<std::string>());
    co_await prefs().setString(latin(kLastSyncTimeKey), m_lastServerTime);
}

QCoro::Task<std::optional<Json>> SyncService::fullMerge()
{
    if (m_base.isEmpty() || m_token.isEmpty())
        co_return std::nullopt;
    Outgoing out = _buildEntries();
    Json body = Json::object();
    body["device_id"] = toStd(m_deviceId);
    body["entries"] = out.entries;
    // Arguments are named locals: g++ 12 cannot keep brace-built temporaries across co_await.
    const http::Headers headers{{"Content-Type", "application/json"}, {"Authorization", _bearer()}};
    const http::Response response =
        co_await http::post(QUrl(m_base + latin(kMergePath)), dump(body), headers, _requestTimeout());
    if (exchangeFailed(response))
        failExchange("merge", response);
    if (response.status != 200) {
        qDebug() << "Sync merge answered" << response.status;
        co_return std::nullopt;
    }
    std::optional<Json> answer = parseJsonObject(response.body);
    if (!answer)
        throw SyncError("the merge answer is not a JSON object");
    co_await _applyEntries(*answer, out.sentValues);
    co_await _keepServerTime(*answer);
    co_return answer;
}

QCoro::Task<> SyncService::sync()
{
    if (m_base.isEmpty() || m_token.isEmpty())
        co_return;
    Outgoing out = _buildEntries();
    if (!out.entries.empty()) {
        Json body = Json::object();
        body["device_id"] = toStd(m_deviceId);
        body["entries"] = out.entries;
        const http::Headers headers{{"Content-Type", "application/json"}, {"Authorization", _bearer()}};
        const http::Response pushed =
            co_await http::post(QUrl(m_base + latin(kPushPath)), dump(body), headers, _requestTimeout());
        if (exchangeFailed(pushed))
            failExchange("push", pushed);
    }

    QString pull = m_base + latin(kPullPath);
    if (!m_lastServerTime.isEmpty())
        pull += QStringLiteral("?since=") + QString::fromLatin1(encodeUriComponent(m_lastServerTime));
    const http::Headers pullHeaders{{"Authorization", _bearer()}};
    const http::Response pulled = co_await http::get(QUrl(pull), pullHeaders, _requestTimeout());
    if (exchangeFailed(pulled))
        failExchange("pull", pulled);
    if (pulled.status != 200) {
        qDebug() << "Sync pull answered" << pulled.status;
        co_return;
    }
    const std::optional<Json> answer = parseJsonObject(pulled.body);
    if (!answer)
        throw SyncError("the pull answer is not a JSON object");
    co_await _applyEntries(*answer, out.sentValues);
    co_await _keepServerTime(*answer);
}

} // namespace vz
