/*
 * Picks the day's devotional and keeps the two assets it needs. today takes the Sunday branch
 * through the built-in Sunday rows with its own pointer. On other days it loads the lamp list,
 * rotates through it, then builds the source label from the stage index. Each asset is read
 * through loadAsset into a LoadOnce slot tied to the current asset root. The rotation pointers
 * live in the preferences store, and _advancePtr writes them only when the day has changed.
 */
#include "services/devotional_service.h"

#include "content/asset_reader.h"
#include "platform/environment.h"
#include "store/preferences_store.h"

#include <QDebug>

namespace vz {

namespace {

// A load-once slot. It remembers the asset folder it was filled from: the program has one
// folder for its whole run, so it never reloads; tests and the pictures tool, which point
// each case at a folder of their own, get that folder's files.
template <typename T>
struct LoadOnce {
    QString root;
    std::optional<T> value;

    const T *get() const
    {
        // A slot filled under another asset root counts as empty; its old value stays until put
        // replaces it.
        return value && root == Environment::current().assetRoot ? &*value : nullptr;
    }
    void put(T v)
    {
        root = Environment::current().assetRoot;
        value = std::move(v);
    }
};

LoadOnce<QList<LampEntry>> &lampCache()
{
    // A function-local static, so every call in the run shares this one slot.
    static LoadOnce<QList<LampEntry>> cache;
    return cache;
}

LoadOnce<devotional::StageIndex> &stageCache()
{
    static LoadOnce<devotional::StageIndex> cache;
    return cache;
}

void logFailure(const QString &reason)
{
    qDebug().noquote() << QStringLiteral("Devotional: ") + reason;
}

// Reads and decodes one asset; nothing (logged) when it is missing or malformed.
template <typename T, typename Parse>
std::optional<T> loadAsset(const char *path, Parse parse)
{
    const AssetRead read = readAsset(QString::fromLatin1(path));
    if (!read.ok()) {
        // A missing or unreadable asset is logged with the reader's error, and the caller gets
        // nothing.
        logFailure(read.error);
        return std::nullopt;
    }
    QString error;
    auto value = parse(read.bytes, &error);
    // A parse failure is logged with the parser's message; the empty result is still returned, so
    // nothing gets cached and the next request reads again.
    if (!value)
        logFailure(error);
    return value;
}

} // namespace

QCoro::Task<std::optional<DevotionalEntry>> DevotionalService::today()
{
    co_return co_await today(Environment::current().clock->now());
}

QCoro::Task<std::optional<DevotionalEntry>> DevotionalService::today(QDateTime now)
{
    // Sundays use their own pointer and date keys, so the weekday rotation does not move on a
    // Sunday.
    if (now.date().dayOfWeek() == Qt::Sunday) {
        const auto &rows = devotional::sundayRows();
        const int i = co_await _advancePtr(QString::fromLatin1(kSundayPtrKey), QString::fromLatin1(kSundayDateKey),
                                           int(rows.size()), now);
        co_return DevotionalEntry::sunday(rows.at(i));
    }
    const auto lamps = co_await _loadLamps();
    if (!lamps)
        co_return std::nullopt;
    // An empty lamp list gives the fallback entry and leaves the weekday pointer untouched.
    if (lamps->isEmpty())
        co_return DevotionalEntry::fallback();
    const int i = co_await _advancePtr(QString::fromLatin1(kPtrKey), QString::fromLatin1(kDateKey),
                                       int(lamps->size()), now);
    const LampEntry lamp = lamps->at(i);
    // By now the pointer has already moved for the day; a missing label still yields nothing.
    const auto label = co_await _sourceLabel(lamp);
    if (!label)
        co_return std::nullopt;
    co_return DevotionalEntry::weekday(lamp, *label);
}

QCoro::Task<std::optional<LampEntry>> DevotionalService::findLamp(QString stage, QString section, QString ref)
{
    const auto lamps = co_await _loadLamps();
    if (lamps) {
        for (const LampEntry &lamp : *lamps) {
            // A linear scan; the first lamp matching stage, section and reference wins.
            if (lamp.stage == stage && lamp.section == section && lamp.ref == ref)
                co_return lamp;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<int> DevotionalService::_advancePtr(QString ptrKey, QString dateKey, int count, QDateTime now)
{
    // Returns before reading or writing the preferences, so an empty list changes nothing.
    if (count < 1)
        co_return 0;
    PreferencesStore &prefs = PreferencesStore::shared();
    const QString day = devotional::dayString(now.date());
    // An absent date gives an empty string and an absent pointer gives 0; advancePointer compares
    // the stored date with today's string.
    const auto step = devotional::advancePointer(prefs.getString(dateKey).value_or(QString()),
                                                 prefs.getInt(ptrKey).value_or(0), day, count);
    // Nothing is written on a repeat request within the same day; on a new day the date is written
    // first, then the pointer.
    if (step.moved) {
        co_await prefs.setString(dateKey, day);
        co_await prefs.setInt(ptrKey, step.stored);
    }
    co_return step.index;
}

QCoro::Task<std::optional<QString>> DevotionalService::_sourceLabel(LampEntry lamp)
{
    const auto stages = co_await _loadStages();
    if (!stages)
        co_return std::nullopt;
    // A stage missing from the index gets an empty object.
    const auto label = devotional::sourceLabel(lamp, stages->value(lamp.stage, Json::object()));
    // Only a member of the stage's summary that is not text makes the label fail, and that reason
    // is logged.
    if (!label)
        logFailure(QStringLiteral("the summary of %1 in stages_index.json has a member that is not text").arg(lamp.stage));
    co_return label;
}

QCoro::Task<std::optional<QList<LampEntry>>> DevotionalService::_loadLamps()
{
    if (const auto *cached = lampCache().get())
        co_return *cached;
    auto lamps = loadAsset<QList<LampEntry>>(kLampsAsset, [](const QByteArray &b, QString *e) {
        return devotional::parseLamps(b, e);
    });
    // Only a successful load is cached, so a failed read is tried again on the next request.
    if (lamps)
        lampCache().put(*lamps);
    co_return lamps;
}

QCoro::Task<std::optional<devotional::StageIndex>> DevotionalService::_loadStages()
{
    if (const auto *cached = stageCache().get())
        co_return *cached;
    auto stages = loadAsset<devotional::StageIndex>(kStagesAsset, [](const QByteArray &b, QString *e) {
        return devotional::parseStages(b, e);
    });
    if (stages)
        stageCache().put(*stages);
    co_return stages;
}

} // namespace vz
