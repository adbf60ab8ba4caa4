#pragma once

#include "database.h"
#include "text/json.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the server keeps, on top of the storage interface: accounts by device identity,
// bearer tokens (hashed), read records, each account's synced preferences with its change
// counter, and the release catalogue. Every operation is one transaction: it happens
// whole or not at all.
namespace vz::server {

// A request that would store more than the limits allow (answered 413).
class LimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Limits {
    static constexpr std::size_t kMaxKeysPerAccount = 200;
    static constexpr std::size_t kMaxMapEntries = 5000;   // a read map or bookmark map, after merging
    // The privacy page tells readers that a login token is valid for 30 days. The program
    // logs in afresh at every start, so only a token left unused that long stops working.
    static constexpr std::int64_t kTokenIdleMs = 30LL * 24 * 3600 * 1000;
    static constexpr std::int64_t kTouchEveryMs = 3600LL * 1000; // last-use writes at most hourly
    static constexpr int kTokensPerAccount = 50;
};

struct SyncAnswer {
    Json entries = Json::array();   // [{"key", "value"}], ordered by key
    std::string serverTime;
};

struct Release {
    std::string platform;
    std::int64_t versionCode = 0;
    std::string versionName;
    std::string notes;
    std::int64_t minSupported = 0;
    std::string fileName;
    std::int64_t sizeBytes = 0;
    std::string sha256;
    std::int64_t createdMs = 0;
};

struct Stats {
    std::int64_t accounts = 0;
    std::int64_t seenThisWeek = 0;
    std::int64_t deleted = 0;
    struct Stage {
        std::string stage;
        std::int64_t reads = 0;
        std::int64_t readers = 0;
    };
    std::vector<Stage> stages;
};

class ServerStore {
public:
    using NowMs = std::function<std::int64_t()>;
    using RandomBytes = std::function<std::string(std::size_t)>;
    ServerStore(Database &db, NowMs now, RandomBytes random);

    // A new token for the device's account (created on first login).
    std::string login(const std::string &deviceId);
    // The account of a token that exists and was used within 30 days.
    std::optional<std::int64_t> authenticate(const std::string &token);

    void recordRead(std::int64_t account, const std::string &stage, const std::string &section);

    // Stores the entries (synced keys only, already checked), then answers with the
    // entries changed after `since` (everything when `since` is unreadable or empty), or
    // with the server time alone when `withEntries` is false.
    SyncAnswer merge(std::int64_t account, const Json &entries, const std::string &since, bool withEntries = true);
    SyncAnswer pull(std::int64_t account, const std::string &since);

    // Removes the account's synced data, read records and tokens; what stays is an
    // anonymous record that an account was deleted, and when.
    void deleteAccount(std::int64_t account);

    std::optional<Release> newestRelease(const std::string &platform);
    std::vector<Release> releases();
    // False when a release of this platform with this code or a higher one exists.
    bool addRelease(const Release &release);
    bool removeRelease(const std::string &platform, std::int64_t versionCode, std::string *fileName);

    Stats stats();

    static std::string sha256Hex(const std::string &bytes);
    static bool isSyncedKey(const std::string &key);

private:
    SyncAnswer answer(Connection &c, std::int64_t account, std::int64_t counter, const std::string &epoch,
                      const std::string &since, bool withEntries = true);

    Database &m_db;
    NowMs m_now;
    RandomBytes m_random;
};

} // namespace vz::server
