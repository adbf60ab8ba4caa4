#include "store/preferences_store.h"

#include "platform/environment.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    if (!m_loaded)
        const_cast<PreferencesStore *>(this)->load();
}

void PreferencesStore::load()
{
    m_loaded = true;
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Preferences: cannot read" << m_path << "-" << file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (auto obj = parseJsonObject(bytes)) {
        m_values = std::move(*obj);
        return;
    }
    // Keep the unreadable file for inspection rather than overwriting it on the next save.
    const QString aside = m_path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile::remove(aside);
    const bool moved = QFile::rename(m_path, aside);
    qDebug().noquote() << "Preferences: unreadable file"
                       << (moved ? QStringLiteral("moved to ") + aside : QStringLiteral("could not be moved aside"))
                       << "- starting empty";
}

std::optional<Json> PreferencesStore::raw(const QString &key) const
{
    ensureLoaded();
    const auto it = m_values.find(toStd(key));
    if (it == m_values.end())
        return std::nullopt;
    return *it;
}

bool PreferencesStore::contains(const QString &key) const
{
    ensureLoaded();
    return m_values.contains(toStd(key));
}

std::optional<QString> PreferencesStore::getString(const QString &key) const
{
    const auto v = raw(key);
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
    m_values[toStd(key)] = std::move(value);
}

QCoro::Task<> PreferencesStore::setString(QString key, QString value)
{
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
    if (type == QLatin1String("Double"))
        value = Json(value.get<double>());
    put(key, std::move(value));
    co_await persist();
    co_return true;
}

QCoro::Task<> PreferencesStore::remove(QString key)
{
    ensureLoaded();
    m_values.erase(toStd(key));
    co_await persist();
}

QCoro::Task<> PreferencesStore::clear()
{
    ensureLoaded();
    m_values = Json::object();
    co_await persist();
}

QCoro::Task<> PreferencesStore::flush()
{
    co_await persist();
}

QCoro::Task<> PreferencesStore::persist()
{
    if (m_path.isEmpty())
        co_return;
    if (!m_savePending) {
        m_savePending = true;
        QTimer::singleShot(0, this, [this] {
            saveNow();
            Q_EMIT saved();
        });
    }
    co_await qCoro(this, &PreferencesStore::saved);
}

void PreferencesStore::saveNow()
{
    m_savePending = false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug().noquote() << "Preferences: cannot save" << m_path << "-" << file.errorString();
        return;
    }
    const std::string text = m_values.dump(2);
    file.write(text.data(), static_cast<qint64>(text.size()));
    if (!file.commit())
        qDebug().noquote() << "Preferences: saving" << m_path << "failed -" << file.errorString();
}

} // namespace vz
