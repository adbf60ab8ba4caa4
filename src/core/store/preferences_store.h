#pragma once

#include "text/json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <unordered_map>

namespace vz {

// The program's ordinary settings and reading state: one JSON object in
// "preferences.json". Values keep their JSON types (string, 64-bit integer, boolean,
// double) and their insertion order. The file is loaded once, on first use; every write
// changes memory at once and is saved shortly after (several writes in a row make one
// save). Awaiting a write waits for the save that includes it. Saves are atomic; temporary
// files left by an interrupted save are removed at the next load. A file that cannot be
// read (also one nested too deep) is kept aside and the store starts empty. Lookups go
// through an index beside the ordered values, so large files load and read in linear time.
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
    // True once a save has failed (read-only folder, full disk) in this run.
    bool saveFailing() const { return m_saveFailing; }

Q_SIGNALS:
    void saved();
    // The first failed save of the run: the window tells the reader once.
    void saveFailed();

private:
    void ensureLoaded() const;
    void load();
    void removeStaleTemporaryFiles();
    void keepAside(const QString &why);
    const Json *find(const std::string &key) const;
    void put(const QString &key, Json value);
    void reindex();
    QCoro::Task<> persist();
    void saveNow();
    void reportSaveFailure(const QString &why);

    QString m_path;
    Json m_values = Json::object();
    // Key -> position in m_values (whose own lookup is a linear search).
    std::unordered_map<std::string, std::size_t> m_index;
    bool m_loaded = false;
    bool m_savePending = false;
    bool m_saveFailing = false;
};

} // namespace vz
