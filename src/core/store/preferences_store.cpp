/*
 * Holds the preferences as an ordered JSON object in memory, loaded by the first read or write and
 * written back through a deferred save. Every lookup and write goes through find or put, which use
 * a key-to-position index kept beside the ordered members; reindex rebuilds it after a load or a
 * removal. Each setter changes memory first, then persist schedules one zero-delay save on the
 * event loop and waits for the saved signal, so writes made before that save runs share it. A file
 * that cannot be loaded is moved aside; save failures are logged each time but signalled once.
 */
#include "store/preferences_store.h"

#include "platform/environment.h"
#include "text/json_reader.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace vz {

PreferencesStore::PreferencesStore(QString filePath, QObject *parent)
    : QObject(parent), m_path(std::move(filePath))
{
}

PreferencesStore::~PreferencesStore()
{
    // The scheduled timer dies with the object, so a pending save is written here and saved is
    // emitted as the timer would have done.
    if (m_savePending) {
        saveNow();
        Q_EMIT saved();
    }
}

PreferencesStore &PreferencesStore::shared()
{
    return *Environment::current().preferences;
}

QString PreferencesStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.json");
}

void PreferencesStore::ensureLoaded() const
{
    // The method is const so that reads can trigger the first load; the cast is needed because
    // loading changes the members.
    if (!m_loaded)
        const_cast<PreferencesStore *>(this)->load();
}

void PreferencesStore::load()
{
    // Marked loaded first: an empty path, a missing file or an unreadable one all count as loaded,
    // are not tried again, and leave the empty object.
    m_loaded = true;
    if (m_path.isEmpty())
        return;
    removeStaleTemporaryFiles();
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        keepAside(QStringLiteral("cannot be read (%1)").arg(file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QString whyNot;
    // Only a successful read replaces the values; on failure whyNot carries the reason into
    // keepAside.
    if (auto obj = readJsonObject(bytes, &whyNot)) {
        m_values = std::move(*obj);
        reindex();
        return;
    }
    keepAside(whyNot);
}

void PreferencesStore::removeStaleTemporaryFiles()
{
    // The store is loaded once per run, before its first save: a temporary file of the
    // save scheme found now was left by an interrupted save of an earlier run.
    const QFileInfo info(m_path);
    // The whole name must be the file name taken literally, a dot and exactly six letters or
    // digits, e.g. "preferences.json.Ab12Cd"; a "preferences.json.corrupt-..." copy does not match
    // and is kept.
    const QRegularExpression stale(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(info.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    QDir dir = info.absoluteDir();
    // The wildcard only narrows the listing to the pattern's candidates; hidden files are listed
    // too.
    const QStringList names = dir.entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (stale.match(name).hasMatch() && !dir.remove(name))
            qDebug().noquote() << "Preferences: cannot remove the left-over" << dir.filePath(name);
    }
}

void PreferencesStore::keepAside(const QString &why)
{
    // Keep the unreadable file for inspection rather than overwriting it on the next save.
    const QString aside = m_path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // QFile::rename does not overwrite, so an earlier copy set aside within the same second is
    // removed first.
    QFile::remove(aside);
    // When the rename fails, the unreadable file stays where it is and the next save writes over
    // it.
    const bool moved = QFile::rename(m_path, aside);
    qDebug().noquote() << "Preferences: unreadable file"
                       << (moved ? QStringLiteral("moved to ") + aside : QStringLiteral("could not be moved aside"))
                       << "- starting empty (" + why + ")";
}

void PreferencesStore::reindex()
{
    m_index.clear();
    m_index.reserve(m_values.size());
    std::size_t i = 0;
    // Positions follow the members' vector order, the same order put appends in, so find can reach
    // a member by its number.
    for (const auto &member : *m_values.get_ptr<const Json::object_t *>())
        m_index.emplace(member.first, i++);
}

const Json *PreferencesStore::find(const std::string &key) const
{
    ensureLoaded();
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return nullptr;
    // Indexing the member vector by position takes constant time, where the object's own lookup by
    // key searches from the front.
    return &m_values.get_ptr<const Json::object_t *>()->begin()[std::ptrdiff_t(it->second)].second;
}

std::optional<Json> PreferencesStore::raw(const QString &key) const
{
    const Json *value = find(toStd(key));
    if (!value)
        return std::nullopt;
    return *value;
}

bool PreferencesStore::contains(const QString &key) const
{
    return find(toStd(key)) != nullptr;
}

std::optional<QString> PreferencesStore::getString(const QString &key) const
{
    const auto v = raw(key);
    // No conversion between types: a value stored under another JSON type reads as nothing, e.g.
    // the string "5" through getInt.
    if (!v || !v->is_string())
        return std::nullopt;
    return toQ(v->get<std::string>());
}

std::optional<qint64> PreferencesStore::getInt(const QString &key) const
{
    const auto v = raw(key);
    if (!v || !v->is_number_integer())
        return std::nullopt;
    return v->get<qint64>();
}

std::optional<bool> PreferencesStore::getBool(const QString &key) const
{
    const auto v = raw(key);
    if (!v || !v->is_boolean())
        return std::nullopt;
    return v->get<bool>();
}

std::optional<double> PreferencesStore::getDouble(const QString &key) const
{
    const auto v = raw(key);
    // Integers are accepted too and come back as doubles.
    if (!v || !v->is_number())
        return std::nullopt;
    return v->get<double>();
}

QStringList PreferencesStore::keys() const
{
    ensureLoaded();
    QStringList result;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        result.append(toQ(it.key()));
    return result;
}

void PreferencesStore::put(const QString &key, Json value)
{
    ensureLoaded();
    std::string name = toStd(key);
    auto &members = *m_values.get_ptr<Json::object_t *>();
    const auto it = m_index.find(name);
    // An existing key is overwritten in place and keeps its position; a new key is appended, its
    // position being the member count before the append.
    if (it != m_index.end()) {
        members.begin()[std::ptrdiff_t(it->second)].second = std::move(value);
        return;
    }
    m_index.emplace(name, members.size());
    members.emplace_back(std::move(name), std::move(value));
}

QCoro::Task<> PreferencesStore::setString(QString key, QString value)
{
    // The value is in memory once put returns; only then does the coroutine wait for the save.
    put(key, toStd(value));
    co_await persist();
}

QCoro::Task<> PreferencesStore::setInt(QString key, qint64 value)
{
    put(key, Json(static_cast<std::int64_t>(value)));
    co_await persist();
}

QCoro::Task<> PreferencesStore::setBool(QString key, bool value)
{
    put(key, value);
    co_await persist();
}

QCoro::Task<> PreferencesStore::setDouble(QString key, double value)
{
    put(key, Json(value));
    co_await persist();
}

QCoro::Task<bool> PreferencesStore::setTyped(QString type, QString key, Json value)
{
    bool fits = false;
    // An unknown type name leaves fits false, so nothing is stored and nothing saved.
    if (type == QLatin1String("Int"))
        fits = value.is_number_integer();
    else if (type == QLatin1String("String"))
        fits = value.is_string();
    else if (type == QLatin1String("Bool"))
        fits = value.is_boolean();
    else if (type == QLatin1String("Double"))
        fits = value.is_number();
    if (!fits)
        co_return false;
    // An integer given as "Double" is stored as a double (3 becomes 3.0), so it later reads
    // through getDouble and not getInt.
    if (type == QLatin1String("Double"))
        value = Json(value.get<double>());
    put(key, std::move(value));
    co_await persist();
    co_return true;
}

QCoro::Task<> PreferencesStore::remove(QString key)
{
    ensureLoaded();
    if (m_values.erase(toStd(key)) > 0)
        reindex(); // positions after the removed key moved; removals are rare
    co_await persist();
}

QCoro::Task<> PreferencesStore::clear()
{
    ensureLoaded();
    m_values = Json::object();
    m_index.clear();
    co_await persist();
}

QCoro::Task<> PreferencesStore::flush()
{
    co_await persist();
}

QCoro::Task<> PreferencesStore::persist()
{
    // A memory-only store finishes each write at once: no save, no saved signal.
    if (m_path.isEmpty())
        co_return;
    // Only the first write since the last save schedules one; the zero-delay timer fires after
    // control returns to the event loop, so every write made before then is in that save.
    if (!m_savePending) {
        m_savePending = true;
        QTimer::singleShot(0, this, [this] {
            saveNow();
            Q_EMIT saved();
        });
    }
    // Each writer waits for the next saved emission, whichever write scheduled the save.
    co_await qCoro(this, &PreferencesStore::saved);
}

void PreferencesStore::saveNow()
{
    // Cleared before writing, so a write made after this point schedules a save of its own.
    m_savePending = false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        reportSaveFailure(file.errorString());
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit; a failed write
    // makes the commit fail and leaves the old file intact.
    const std::string text = m_values.dump(2);
    file.write(text.data(), static_cast<qint64>(text.size()));
    if (!file.commit())
        reportSaveFailure(file.errorString());
}

void PreferencesStore::reportSaveFailure(const QString &why)
{
    qDebug().noquote() << "Preferences: cannot save" << m_path << "-" << why;
    // The flag is never reset, so saveFailed is emitted for the first failure of the run only,
    // while every failure is still logged.
    if (m_saveFailing)
        return;
    m_saveFailing = true;
    Q_EMIT saveFailed();
}

} // namespace vz
