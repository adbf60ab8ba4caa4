#pragma once

#include "devotional/devotional_entry.h"
#include "devotional/devotional_rules.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

namespace vz {

// Chooses the day's devotional ("今日亮光"): a lamp passage of the handbook from Monday to
// Saturday, one of seven Sunday texts on Sundays. Two rotation pointers in the
// preferences store move on by one on each day the devotional is asked for and hold
// still within that day. The lamp list and the stage index are read once per run and
// kept (a failed read keeps nothing, so the next request reads again).
class DevotionalService {
public:
    static constexpr auto kPtrKey = "devotional_ptr";
    static constexpr auto kDateKey = "devotional_date";
    static constexpr auto kSundayPtrKey = "devotional_sun_ptr";
    static constexpr auto kSundayDateKey = "devotional_sun_date";
    static constexpr auto kLampsAsset = "assets/data/lamps_index.json";
    static constexpr auto kStagesAsset = "assets/data/stages_index.json";

    // The entry for the environment clock's now. Nothing when an asset cannot be read or
    // is malformed (the reason goes to the debug console).
    static QCoro::Task<std::optional<DevotionalEntry>> today();
    // The same for a given local moment.
    static QCoro::Task<std::optional<DevotionalEntry>> today(QDateTime now);

    // The handbook's lamp of a stage and section with this reference (a reflection written
    // on an earlier day opens its passage again). Nothing when it is gone.
    static QCoro::Task<std::optional<LampEntry>> findLamp(QString stage, QString section, QString ref);

private:
    friend class TestDevotionalService;

    // The rotation index for `now`: moves the pointer under `ptrKey` once per new day
    // string (stored under `dateKey`). 0, touching nothing, when `count` is below 1.
    static QCoro::Task<int> _advancePtr(QString ptrKey, QString dateKey, int count, QDateTime now);
    static QCoro::Task<std::optional<QString>> _sourceLabel(LampEntry lamp);
    static QCoro::Task<std::optional<QList<LampEntry>>> _loadLamps();
    static QCoro::Task<std::optional<devotional::StageIndex>> _loadStages();
};

} // namespace vz
