#pragma once

#include <QCoroTask>
#include <QDate>

namespace vz {

// The reader's own counters. Static operations on the preferences store.
class UserService {
public:
    static constexpr auto kDevotionalDaysKey = "devotional_days";
    // The local day ("2026-12-16") last counted in "devotional_days".
    static constexpr auto kDevotionalDaysDateKey = "devotional_days_date";

    // Days with a completed devotional (absent counts as 0).
    static qint64 devotionalDays();
    // Whether the devotional of `today` has been completed.
    static bool devotionalCompletedOn(const QDate &today);
    // Counts `today` once: on a day not yet counted the count grows by one and the day is
    // kept beside it; a second completion on the same day changes nothing. True when the
    // day was counted now. The read and the writes happen without a wait in between, so
    // quick repeated presses still count the day once.
    static QCoro::Task<bool> completeDevotional(QDate today);
};

} // namespace vz
