/*
 * Keeps the devotional day count and the day last counted as two preferences of the shared store,
 * read at once and written together by one completion call.
 */
#include "services/user_service.h"

#include "store/preferences_store.h"

namespace vz {

qint64 UserService::devotionalDays()
{
    // A missing value, or one stored as anything but an integer, reads as 0.
    return PreferencesStore::shared().getInt(QString::fromLatin1(kDevotionalDaysKey)).value_or(0);
}

bool UserService::devotionalCompletedOn(const QDate &today)
{
    return PreferencesStore::shared().getString(QString::fromLatin1(kDevotionalDaysDateKey))
        == today.toString(Qt::ISODate);
}

QCoro::Task<bool> UserService::completeDevotional(QDate today)
{
    if (devotionalCompletedOn(today))
        co_return false;
    PreferencesStore &prefs = PreferencesStore::shared();
    // Both values change in memory before the first wait, so they are saved together.
    auto count = prefs.setInt(QString::fromLatin1(kDevotionalDaysKey), devotionalDays() + 1);
    auto day = prefs.setString(QString::fromLatin1(kDevotionalDaysDateKey), today.toString(Qt::ISODate));
    // Awaiting the count and then the day is enough: both writes wait for the same saved signal of
    // the one save they share.
    co_await count;
    co_await day;
    co_return true;
}

} // namespace vz
