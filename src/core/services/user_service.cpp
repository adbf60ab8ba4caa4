#include "services/user_service.h"

#include "store/preferences_store.h"

namespace vz {

qint64 UserService::devotionalDays()
{
    return PreferencesStore::shared().getInt(QString::fromLatin1(kDevotionalDaysKey)).value_or(0);
}

QCoro::Task<> UserService::incrementDevotionalDays()
{
    co_await PreferencesStore::shared().setInt(QString::fromLatin1(kDevotionalDaysKey), devotionalDays() + 1);
}

} // namespace vz
