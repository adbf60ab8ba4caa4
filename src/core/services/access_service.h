#pragma once

#include "progress/read_map.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace vz {

struct ProgressSnapshot {
    ReadMap readMap;
};

// Server base, device identity and token, and the read map. Static operations; every
// failure is absorbed (neutral results, nothing thrown).
class AccessService {
public:
    static constexpr auto kApiBaseKey = "api_base_url";
    static constexpr auto kReadMapKey = "read_map";

    // The stored server base, the built-in origin when absent; empty means offline.
    static QCoro::Task<QString> getApiBase();
    static QString defaultApiBase();
    // The device identity: the preferences override, else the secure-store UUID (created
    // once, even when several callers ask at the same time).
    static QCoro::Task<QString> getDeviceId();
    // A forced device login when a server base is set; first completes an account
    // deletion that could not reach the server before.
    static QCoro::Task<> refreshIdentity();

    enum class AccountDeletion {
        ServerDeleted,  // the server removed the account
        ServerPending,  // the server could not be reached; retried at the next start
        ServerFailed,   // the server could not be reached and the retry could not be kept
        LocalOnly,      // offline mode, or this installation never logged in
    };
    // Deletes the reader's account on the server when a server base and a token exist,
    // before the caller wipes the local store. A failed call leaves a pending mark in the
    // secure store (which the wipe does not touch); the token is dropped so that nothing
    // syncs the deleted account back.
    static QCoro::Task<AccountDeletion> deleteServerAccount();
    static constexpr auto kDeletePendingKey = "account_delete_pending"; // secure store: the server base

    // Records a read mark locally (awaited), then reports it to the server.
    static QCoro::Task<> markRead(QString stageId, QString sectionId);
    static QCoro::Task<QStringList> readEverSections(QString stageId);
    static QCoro::Task<ProgressSnapshot> localSnapshot();
    // {"readCount": weekly read count}
    static QCoro::Task<QVariantMap> getWeeklyProgress();

private:
    friend class SectionDetailScreen;
    friend class SyncService;
    friend class UpdateService;
    friend class TestAccessService;
    friend class TestServerE2e;

    static QCoro::Task<> _markReadLocal(QString stageId, QString sectionId);
    static ReadMap _readMap();
    static QCoro::Task<bool> _wasReadEver(QString stageId, QString sectionId);
    static QCoro::Task<int> _weeklyReadCount();
    static QCoro::Task<std::optional<QString>> _ensureToken(QString base, bool force = false);
    // POST /api/v1/account/delete; the status (0 without an answer).
    static QCoro::Task<int> _postDelete(QString base, QString token);
    static QCoro::Task<> _retryPendingDeletion();
};

} // namespace vz
