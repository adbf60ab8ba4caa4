#include "services/access_service.h"

#include "net/http_client.h"
#include "platform/environment.h"
#include "store/preferences_store.h"
#include "sync/synced_keys.h"
#include "text/json.h"

#include <QCoroSignal>
#include <QDebug>
#include <QUuid>

#include <array>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace vz {

namespace {

using namespace std::chrono_literals;

constexpr auto kDeviceIdOverrideKey = "device_id_override";
constexpr auto kDeviceIdKey = "device_id";      // secure store
constexpr auto kTokenKey = "auth_token";        // secure store
constexpr std::array kLoginPaths = {"/api/v1/auth/device-login", "/api/v1/auth/dev-login"};
constexpr auto kReadMarkPath = "/api/v1/content/read";
constexpr auto kDeletePath = "/api/v1/account/delete";
constexpr auto kLoginTimeout = 6s;
constexpr auto kReadMarkTimeout = 30s;
constexpr auto kDeleteTimeout = 15s;

PreferencesStore &prefs() { return PreferencesStore::shared(); }
SecureStore &secure() { return *Environment::current().secureStore; }
qint64 nowMs() { return Environment::current().clock->nowMs(); }

QString latin(const char *text) { return QString::fromLatin1(text); }

// One creation of the device identity that every caller arriving meanwhile waits for, so
// two first requests at the same moment end with one identity stored once. The object
// lives for the whole run: its `finished` reaches the waiting callers through queued
// calls, which must never find it deleted.
class DeviceIdFlight final : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        QString id;
        bool failed = false;
    };
    // The creation under way, nothing when none is.
    std::shared_ptr<Outcome> current;

    static DeviceIdFlight &instance()
    {
        static auto *flight = new DeviceIdFlight; // deliberately never deleted
        return *flight;
    }

Q_SIGNALS:
    void finished();
};

QCoro::Task<QString> readOrCreateDeviceId()
{
    const SecureRead entry = co_await secure().readEntry(latin(kDeviceIdKey));
    // A store that could not be read may still hold the identity: never replace it then.
    if (entry.failed)
        throw std::runtime_error("the device identity could not be read");
    const QString stored = entry.value.value_or(QString());
    if (!stored.isEmpty())
        co_return stored;
    const QString created = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    if (!co_await secure().write(latin(kDeviceIdKey), created))
        throw std::runtime_error("the device identity could not be stored");
    co_return created;
}

} // namespace

QString AccessService::defaultApiBase()
{
    return QStringLiteral(VUZERED_DEFAULT_API_BASE);
}

QCoro::Task<QString> AccessService::getApiBase()
{
    co_return prefs().getString(QString::fromLatin1(kApiBaseKey)).value_or(defaultApiBase());
}

QCoro::Task<QString> AccessService::getDeviceId()
{
    const QString override = prefs().getString(latin(kDeviceIdOverrideKey)).value_or(QString());
    if (!override.isEmpty())
        co_return override;

    DeviceIdFlight &flight = DeviceIdFlight::instance();
    // Kept outside any condition: g++ 12 mishandles variables declared in a condition
    // across a co_await.
    const std::shared_ptr<DeviceIdFlight::Outcome> pending = flight.current;
    if (pending) {
        co_await qCoro(&flight, &DeviceIdFlight::finished);
        if (pending->failed)
            throw std::runtime_error("the device identity could not be had");
        // A copy: QCoro 0.8 moves from an lvalue given to co_return, and other callers
        // still read the shared outcome.
        QString id = pending->id;
        co_return id;
    }

    const auto outcome = std::make_shared<DeviceIdFlight::Outcome>();
    flight.current = outcome;
    try {
        outcome->id = co_await readOrCreateDeviceId();
    } catch (...) {
        outcome->failed = true;
    }
    flight.current.reset();
    emit flight.finished();
    if (outcome->failed)
        throw std::runtime_error("the device identity could not be had");
    QString id = outcome->id; // a copy, see above
    co_return id;
}

QCoro::Task<std::optional<QString>> AccessService::_ensureToken(QString base, bool force)
{
    QString cached;
    try {
        cached = (co_await secure().read(latin(kTokenKey))).value_or(QString());
    } catch (...) {
        cached.clear();
    }
    if (!cached.isEmpty() && !force)
        co_return cached;

    try {
        const QString deviceId = co_await getDeviceId();
        Json body = Json::object();
        body["userId"] = toStd(deviceId);
        body["deviceId"] = toStd(deviceId);
        const QByteArray bytes = QByteArray::fromStdString(body.dump());
        const http::Headers headers{{"Content-Type", "application/json"}};

        std::optional<http::Response> answer;
        for (const char *path : kLoginPaths) {
            http::Response response = co_await http::post(QUrl(base + latin(path)), bytes, headers, kLoginTimeout);
            if (response.ok()) {
                answer = std::move(response);
                break;
            }
            qDebug() << "Device login" << path << "failed:" << response.status
                     << (response.timedOut ? "time-out" : qPrintable(response.error));
        }
        if (answer) {
            const auto obj = parseJsonObject(answer->body);
            const Json *token = obj && obj->contains("token") ? &(*obj)["token"] : nullptr;
            // An empty token is no token: it must not replace a usable cached one.
            if (token && token->is_string() && !token->get<std::string>().empty()) {
                const QString issued = toQ(token->get<std::string>());
                if (co_await secure().write(latin(kTokenKey), issued))
                    co_return issued;
                qDebug() << "Device login: the token could not be stored";
            } else {
                qDebug() << "Device login answered without a token";
            }
        }
    } catch (const std::exception &e) {
        qDebug() << "Device login failed:" << e.what();
    } catch (...) {
        qDebug() << "Device login failed";
    }
    if (!cached.isEmpty())
        co_return cached;
    co_return std::nullopt;
}

QCoro::Task<int> AccessService::_postDelete(QString base, QString token)
{
    const http::Headers headers{{"Content-Type", "application/json"}, {"Authorization", "Bearer " + token.toUtf8()}};
    const QByteArray body = "{}";
    const http::Response response = co_await http::post(QUrl(base + latin(kDeletePath)), body, headers, kDeleteTimeout);
    co_return response.ok() ? 200 : (response.timedOut || !response.error.isEmpty() ? 0 : response.status);
}

QCoro::Task<AccessService::AccountDeletion> AccessService::deleteServerAccount()
{
    const QString base = co_await getApiBase();
    SecureStore &store = secure();
    const QString token = (co_await store.read(latin(kTokenKey))).value_or(QString());
    if (base.isEmpty() || token.isEmpty())
        co_return AccountDeletion::LocalOnly;

    int status = 0;
    try {
        status = co_await _postDelete(base, token);
        if (status == 401) {
            // The stored token may have expired: log in afresh and ask once more.
            const std::optional<QString> fresh = co_await _ensureToken(base, true);
            if (fresh && *fresh != token)
                status = co_await _postDelete(base, *fresh);
        }
    } catch (...) {
        status = 0;
    }
    if (status == 200) {
        co_await store.write(latin(kTokenKey), QString());
        co_return AccountDeletion::ServerDeleted;
    }
    qDebug() << "Account deletion on the server failed:" << status;
    if (!co_await store.write(latin(kDeletePendingKey), base))
        co_return AccountDeletion::ServerFailed;
    co_await store.write(latin(kTokenKey), QString());
    co_return AccountDeletion::ServerPending;
}

QCoro::Task<> AccessService::_retryPendingDeletion()
{
    SecureStore &store = secure();
    const QString base = (co_await store.read(latin(kDeletePendingKey))).value_or(QString());
    if (base.isEmpty())
        co_return;
    // The account is found again by the device identity: a fresh login gives its token.
    const std::optional<QString> token = co_await _ensureToken(base, true);
    if (!token)
        co_return;
    if (co_await _postDelete(base, *token) == 200) {
        co_await store.write(latin(kDeletePendingKey), QString());
        co_await store.write(latin(kTokenKey), QString());
    }
}

QCoro::Task<> AccessService::refreshIdentity()
{
    try {
        co_await _retryPendingDeletion();
    } catch (...) {
        // Still pending: tried again at the next start.
    }
    try {
        const QString base = co_await getApiBase();
        if (!base.isEmpty())
            co_await _ensureToken(base, true);
    } catch (...) {
        // Nothing to show: the next start logs in again.
    }
}

ReadMap AccessService::_readMap()
{
    return readmap::decode(prefs().getString(QString::fromLatin1(kReadMapKey)).value_or(QStringLiteral("{}")));
}

QCoro::Task<> AccessService::_markReadLocal(QString stageId, QString sectionId)
{
    const QString key = QString::fromLatin1(kReadMapKey);
    const std::optional<Json> stored = prefs().raw(key);
    const QString text = stored && stored->is_string() ? toQ(stored->get_ref<const std::string &>()) : QStringLiteral("{}");
    readmap::Decoded decoded = readmap::decodeEntries(text);
    // The new map leaves out whatever could not be read: the stored form is kept aside
    // first, so that no mark is ever lost without a trace.
    if (stored && !stored->is_string())
        co_await prefs().setString(synced::asideKey(key), toQ(stored->dump()));
    else if (!decoded.intact)
        co_await prefs().setString(synced::asideKey(key), text);
    readmap::set(decoded.map, stageId + QLatin1Char('.') + sectionId, nowMs());
    co_await prefs().setString(key, readmap::encode(decoded.map));
}

QCoro::Task<> AccessService::markRead(QString stageId, QString sectionId)
{
    co_await _markReadLocal(stageId, sectionId);
    try {
        const QString base = co_await getApiBase();
        if (base.isEmpty())
            co_return;
        const std::optional<QString> token = co_await _ensureToken(base);
        http::Headers headers{{"Content-Type", "application/json"}};
        if (token)
            headers.append({"Authorization", "Bearer " + token->toUtf8()});
        Json body = Json::object();
        body["stage"] = toStd(stageId);
        body["section"] = toStd(sectionId);
        const QByteArray bytes = QByteArray::fromStdString(body.dump());
        // The answer does not matter: the local mark stands and the report is not retried.
        co_await http::post(QUrl(base + latin(kReadMarkPath)), bytes, headers, kReadMarkTimeout);
    } catch (...) {
        // The local mark stands whatever happens to the report.
    }
}

QCoro::Task<QStringList> AccessService::readEverSections(QString stageId)
{
    co_return readmap::sectionsOfStage(_readMap(), stageId);
}

QCoro::Task<bool> AccessService::_wasReadEver(QString stageId, QString sectionId)
{
    co_return readmap::value(_readMap(), stageId + QLatin1Char('.') + sectionId).has_value();
}

QCoro::Task<ProgressSnapshot> AccessService::localSnapshot()
{
    co_return ProgressSnapshot{_readMap()};
}

QCoro::Task<int> AccessService::_weeklyReadCount()
{
    co_return readmap::weeklyReadCount(_readMap(), nowMs());
}

QCoro::Task<QVariantMap> AccessService::getWeeklyProgress()
{
    const int count = co_await _weeklyReadCount();
    co_return QVariantMap{{QStringLiteral("readCount"), count}};
}

} // namespace vz

#include "access_service.moc"
