#pragma once

#include "text/json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace vz {

// The program's ordinary settings and reading state: one JSON object in
// "preferences.json". Values keep their JSON types (string, 64-bit integer, boolean,
// double) and their insertion order. The file is loaded once, on first use; every write
// changes memory at once and is saved shortly after (several writes in a row make one
// save). Awaiting a write waits for the save that includes it. Saves are atomic.
class PreferencesStore final : public QObject {
    Q_OBJECT
public:
    // An empty path keeps everything in memory (tests, pictures).
    explicit PreferencesStore(QString filePath = {}, QObject *parent = nullptr);
    ~PreferencesStore() override;

    // The store of the running program.
    static PreferencesStore &shared();
    // Where the program keeps its preferences file.
    static QString defaultFilePath();

    std::optional<QString> getString(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    QStringList keys() const;
    // The value under a key whatever its type.
    std::optional<Json> raw(const QString &key) const;
    bool contains(const QString &key) const;

    QCoro::Task<> setString(QString key, QString value);
    QCoro::Task<> setInt(QString key, qint64 value);
    QCoro::Task<> setBool(QString key, bool value);
    QCoro::Task<> setDouble(QString key, double value);
    // `type` is one of "Int", "String", "Bool", "Double"; a value that does not fit the
    // type is not stored and false is returned.
    QCoro::Task<bool> setTyped(QString type, QString key, Json value);
    QCoro::Task<> remove(QString key);
    QCoro::Task<> clear();
    // Waits until everything written so far is on disk.
    QCoro::Task<> flush();

    QString filePath() const { return m_path; }

Q_SIGNALS:
    void saved();

private:
    void ensureLoaded() const;
    void load();
    void put(const QString &key, Json value);
    QCoro::Task<> persist();
    void saveNow();

    QString m_path;
    Json m_values = Json::object();
    bool m_loaded = false;
    bool m_savePending = false;
};

} // namespace vz
