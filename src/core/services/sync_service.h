#pragma once

#include "text/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

namespace vz {

// Keeps a server-side copy of the synced preferences (keys beginning with "read_map",
// "bookmark" or "settings"). Run once per start by the splash gate: init, fullMerge, sync.
// Connection failures, requests that take longer than a minute and malformed answers are
// raised as exceptions and end the sequence; non-200 answers change nothing. What an
// answer writes back is limited to the synced keys and the types kept for them
// (sync/synced_keys.h); timed entry maps are merged entry by entry (sync/entry_map.h).
class SyncService {
public:
    static SyncService &instance();

    // Loads base, token, sync device id and last server time; creates the sync device id.
    QCoro::Task<> init();
    // Sends every synced entry to the merge call and writes back the answer. The decoded
    // answer, or nothing when it did not run or the status was not 200.
    QCoro::Task<std::optional<Json>> fullMerge();
    // Pushes every synced entry (when there is one), then pulls what changed since the
    // last server time and writes it back.
    QCoro::Task<> sync();

    // "2026-12-16T09:00:00.000": local time, milliseconds (microseconds are not kept).
    static QString formatUpdatedAt(const QDateTime &local);
    // encodeURIComponent: letters, digits and -_.!~*'() stay, everything else is %XX of UTF-8.
    static QByteArray encodeUriComponent(const QString &text);
    static bool isSyncedKey(const QString &key);

    // A stalled server must not keep the sync pending for the whole run.
    static constexpr std::chrono::milliseconds kRequestTimeout{60000};

private:
    friend class TestSyncService;

    SyncService() = default;

    // The synced entries as sent, and the values they were built from.
    struct Outgoing {
        Json entries = Json::array();
        QHash<QString, Json> sentValues;
    };
    Outgoing _buildEntries() const;
    QCoro::Task<> _applyEntries(Json answer, QHash<QString, Json> sentValues);
    QCoro::Task<> _keepServerTime(const Json &answer);
    QByteArray _bearer() const;
    // kRequestTimeout, unless a test chose a shorter one.
    static std::chrono::milliseconds &_requestTimeout();

    static SyncService *_instance;

    QString m_base;
    QString m_token;
    QString m_deviceId;
    QString m_lastServerTime;
};

} // namespace vz
