#pragma once

#include <QCoroTask>

namespace vz {

// The reader's own counters. Static operations on the preferences store.
class UserService {
public:
    static constexpr auto kDevotionalDaysKey = "devotional_days";

    // Completed devotionals so far (absent counts as 0).
    static qint64 devotionalDays();
    // Stores the count plus one; completes once the new value is stored. The read and the
    // write happen without a wait in between, so quick repeated calls all count.
    static QCoro::Task<> incrementDevotionalDays();
};

} // namespace vz
