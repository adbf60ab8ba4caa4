#include "services/access_service.h"

#include "platform/environment.h"
#include "store/preferences_store.h"

namespace vz {

namespace {
PreferencesStore &prefs() { return PreferencesStore::shared(); }
qint64 nowMs() { return Environment::current().clock->nowMs(); }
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
    // Server connection: filled in with the device identity.
    co_return QString();
}

QCoro::Task<std::optional<QString>> AccessService::_ensureToken(QString base, bool force)
{
    Q_UNUSED(base);
    Q_UNUSED(force);
    co_return std::nullopt;
}

QCoro::Task<> AccessService::refreshIdentity()
{
    co_return;
}

ReadMap AccessService::_readMap()
{
    return readmap::decode(prefs().getString(QString::fromLatin1(kReadMapKey)).value_or(QStringLiteral("{}")));
}

QCoro::Task<> AccessService::_markReadLocal(QString stageId, QString sectionId)
{
    ReadMap map = _readMap();
    readmap::set(map, stageId + QLatin1Char('.') + sectionId, nowMs());
    co_await prefs().setString(QString::fromLatin1(kReadMapKey), readmap::encode(map));
}

QCoro::Task<> AccessService::markRead(QString stageId, QString sectionId)
{
    co_await _markReadLocal(stageId, sectionId);
    // The report to the server arrives with the server connection.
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
