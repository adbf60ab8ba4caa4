/*
 * Keeps the server's accounts, tokens, read records, synced entries and releases on top of the
 * Database interface, with every public method running its SQL inside one m_db.transaction call.
 * Tokens and device identities are stored only as SHA-256 hex, so lookups hash the incoming text
 * first. The injected m_now and m_random supply every timestamp and random value. merge and pull
 * both finish in answer, which sends back the entries whose change_seq is above the counter read
 * from `since`. On entry-map keys, merge combines each incoming map with the stored one through
 * decide.
 */
#include "server_store.h"

#include "sync/entry_map.h"
#include "text/json_reader.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <array>
#include <map>

namespace vz::server {

namespace {

// Matching is by prefix, so "settings.theme" is synced and "theme" is not.
constexpr std::array kSyncedPrefixes = {"read_map", "bookmark", "settings"};

// The output uses URL-safe characters without padding. Example: 32 bytes become 43 characters.
std::string base64Url(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

std::string hex(const std::string &bytes)
{
    // Each byte becomes two characters, so the 6-byte epoch is 12 hexadecimal digits.
    return QByteArray::fromStdString(bytes).toHex().toStdString();
}

// A timed-entry map held as the JSON text of an object, with only the entries whose time
// can be read (so the program never receives a map it would have to discard whole).
std::optional<Json> readableMap(const Json &value)
{
    // A map counts only when it arrives as a JSON string holding object text. A bare JSON object
    // is refused.
    if (!value.is_string())
        return std::nullopt;
    const std::optional<Json> parsed = readJsonObject(QByteArray::fromStdString(value.get_ref<const std::string &>()));
    if (!parsed)
        return std::nullopt;
    Json kept = Json::object();
    for (auto it = parsed->begin(); it != parsed->end(); ++it) {
        if (entrymap::entryTime(it.value()))
            kept[it.key()] = it.value();
    }
    return kept;
}

// The stored JSON text for `key` after `incoming` arrives, or nothing to keep what is stored.
std::optional<std::string> decide(const std::string &key, const std::optional<std::string> &stored, const Json &incoming)
{
    if (!entrymap::isEntryMapKey(QString::fromStdString(key))) {
        // Any other synced key: the last write the server received wins.
        return incoming.dump();
    }
    const std::optional<Json> incomingMap = readableMap(incoming);
    if (!incomingMap)
        return std::nullopt; // an unreadable map never replaces one, nor is stored
    std::optional<Json> base;
    if (stored) {
        // The stored text is a JSON string wrapping the map's text, so readJson unwraps the outer
        // layer and readableMap parses the inner one. If the stored text cannot be read, base
        // stays empty and the incoming map replaces it.
        base = readableMap(readJson(QByteArray::fromStdString(*stored)).value_or(Json()));
    }
    const Json merged = base ? entrymap::merge(*base, *incomingMap) : *incomingMap;
    // The limit is checked after merging, so a small incoming map can still fail once it is
    // combined with a large stored one.
    if (merged.size() > Limits::kMaxMapEntries)
        throw LimitError("\"" + key + "\" would hold more than " + std::to_string(Limits::kMaxMapEntries) + " entries");
    // The merged object's text is wrapped as a JSON string, matching the form readableMap expects
    // when this value is read back.
    return Json(merged.dump()).dump();
}

// server_time: "<change counter>.<account epoch>". Only a text this account handed out,
// with a counter it has reached, is read; anything else means "send everything".
std::string serverTime(std::int64_t counter, const std::string &epoch)
{
    return std::to_string(counter) + "." + epoch;
}

std::int64_t sinceCounter(const std::string &since, std::int64_t counter, const std::string &epoch)
{
    const auto dot = since.find('.');
    // Example with counter 15 and epoch e: "12.e" gives 12, "20.e" gives 0 (a counter not yet
    // reached), "12.x" gives 0, and "" gives 0. Allowing at most 18 digits keeps the value below
    // 10^18, so it cannot overflow.
    if (dot == std::string::npos || dot == 0 || dot > 18 || since.substr(dot + 1) != epoch)
        return 0;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (since[i] < '0' || since[i] > '9')
            return 0;
        value = value * 10 + (since[i] - '0');
    }
    return value <= counter ? value : 0;
}

// Column positions follow the order of kReleaseColumns.
Release releaseOf(const Row &row)
{
    Release r;
    r.platform = asText(row[0]);
    r.versionCode = asInt(row[1]);
    r.versionName = asText(row[2]);
    r.notes = asText(row[3]);
    r.minSupported = asInt(row[4]);
    r.fileName = asText(row[5]);
    r.sizeBytes = asInt(row[6]);
    r.sha256 = asText(row[7]);
    r.createdMs = asInt(row[8]);
    return r;
}

constexpr auto kReleaseColumns =
    "platform, version_code, version_name, notes, min_supported, file_name, size_bytes, sha256, created_ms";

} // namespace

ServerStore::ServerStore(Database &db, NowMs now, RandomBytes random)
    : m_db(db), m_now(std::move(now)), m_random(std::move(random))
{
}

std::string ServerStore::sha256Hex(const std::string &bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

bool ServerStore::isSyncedKey(const std::string &key)
{
    for (const char *prefix : kSyncedPrefixes) {
        if (key.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

std::string ServerStore::login(const std::string &deviceId)
{
    const std::int64_t now = m_now();
    const std::string token = base64Url(m_random(32)); // 256 random bits
    // The new epoch is used only when the INSERT creates the account. On a conflict, the update
    // touches last_seen_ms alone, so an existing account keeps its epoch.
    const std::string epoch = hex(m_random(6));
    m_db.transaction(true, [&](Connection &c) {
        const Rows account = c.query(
            "INSERT INTO accounts (device_hash, created_ms, last_seen_ms, change_counter, sync_epoch) "
            "VALUES ($1, $2, $2, 0, $3) "
            "ON CONFLICT (device_hash) DO UPDATE SET last_seen_ms = $2 RETURNING id",
            {sha256Hex(deviceId), now, epoch});
        // RETURNING yields the id on both paths, whether the row was inserted or updated.
        const std::int64_t id = asInt(account.front().front());
        c.query("INSERT INTO tokens (token_hash, account_id, created_ms, last_used_ms) VALUES ($1, $2, $3, $3)",
                {sha256Hex(token), id, now});
        // Tokens unused for 30 days are gone; an account keeps its most recently used ones.
        c.query("DELETE FROM tokens WHERE last_used_ms < $1", {now - Limits::kTokenIdleMs});
        // Runs after the new token is inserted. The new token has the latest last_used_ms, so it
        // is among the kTokensPerAccount kept.
        c.query("DELETE FROM tokens WHERE account_id = $1 AND token_hash NOT IN "
                "(SELECT token_hash FROM tokens WHERE account_id = $1 ORDER BY last_used_ms DESC, created_ms DESC LIMIT $2)",
                {id, std::int64_t(Limits::kTokensPerAccount)});
    });
    return token;
}

std::optional<std::int64_t> ServerStore::authenticate(const std::string &token)
{
    // Longer text is refused without a query. Issued tokens are 43 characters.
    if (token.empty() || token.size() > 200)
        return std::nullopt;
    const std::int64_t now = m_now();
    const std::string hash = sha256Hex(token);
    std::optional<std::int64_t> account;
    std::int64_t lastUsed = 0;
    m_db.transaction(false, [&](Connection &c) {
        const Rows rows = c.query("SELECT account_id, last_used_ms FROM tokens WHERE token_hash = $1", {hash});
        if (rows.empty())
            return;
        lastUsed = asInt(rows[0][1]);
        // A token that is idle too long fails here even while its row still exists. The next login
        // removes it.
        if (lastUsed >= now - Limits::kTokenIdleMs)
            account = asInt(rows[0][0]);
    });
    // Example: a token last used 30 minutes ago causes no write, so frequent requests only read.
    if (account && now - lastUsed > Limits::kTouchEveryMs) {
        m_db.transaction(true, [&](Connection &c) {
            c.query("UPDATE tokens SET last_used_ms = $2 WHERE token_hash = $1", {hash, now});
            c.query("UPDATE accounts SET last_seen_ms = $2 WHERE id = $1", {*account, now});
        });
    }
    return account;
}

void ServerStore::recordRead(std::int64_t account, const std::string &stage, const std::string &section)
{
    const std::int64_t now = m_now();
    m_db.transaction(true, [&](Connection &c) {
        // DO NOTHING keeps the time of the first read. A repeat read of the same section changes
        // nothing.
        c.query("INSERT INTO reads (account_id, stage, section, read_ms) VALUES ($1, $2, $3, $4) "
                "ON CONFLICT (account_id, stage, section) DO NOTHING",
                {account, stage, section, now});
    });
}

SyncAnswer ServerStore::answer(Connection &c, std::int64_t account, std::int64_t counter, const std::string &epoch,
                               const std::string &since, bool withEntries)
{
    SyncAnswer out;
    out.serverTime = serverTime(counter, epoch);
    if (!withEntries)
        return out;
    // change_seq starts at 1 because the counter is raised before each write, so a `since` of 0
    // returns every entry.
    const Rows rows = c.query("SELECT key, value FROM sync_entries WHERE account_id = $1 AND change_seq > $2 ORDER BY key",
                              {account, sinceCounter(since, counter, epoch)});
    for (const Row &row : rows) {
        Json entry = Json::object();
        entry["key"] = asText(row[0]);
        // A stored value that cannot be parsed is sent as null.
        entry["value"] = readJson(QByteArray::fromStdString(asText(row[1]))).value_or(Json());
        out.entries.push_back(std::move(entry));
    }
    return out;
}

SyncAnswer ServerStore::merge(std::int64_t account, const Json &entries, const std::string &since, bool withEntries)
{
    const std::int64_t now = m_now();
    SyncAnswer out;
    m_db.transaction(true, [&](Connection &c) {
        // Merges of one account run one after the other: PostgreSQL locks the account's row
        // first; SQLite's write transaction (BEGIN IMMEDIATE) already excludes other writers.
        // A merge that changes nothing then writes nothing (and costs no disk sync).
        const Rows head = c.query(m_db.dialect() == Dialect::Postgres
                                      ? "SELECT change_counter, sync_epoch FROM accounts WHERE id = $1 FOR UPDATE"
                                      : "SELECT change_counter, sync_epoch FROM accounts WHERE id = $1",
                                  {account});
        if (head.empty())
            throw StorageError("the account is gone");
        std::int64_t counter = asInt(head[0][0]);
        const std::int64_t before = counter;
        const std::string epoch = asText(head[0][1]);

        // All stored entries are loaded once, for comparing values and for counting keys against
        // the limit.
        std::map<std::string, std::string> stored;
        for (const Row &row : c.query("SELECT key, value FROM sync_entries WHERE account_id = $1", {account}))
            stored[asText(row[0])] = asText(row[1]);

        for (const Json &entry : entries) {
            // Relies on the caller having checked that each entry has a string "key".
            const std::string &key = entry["key"].get_ref<const std::string &>();
            const auto found = stored.find(key);
            const std::optional<std::string> current =
                found == stored.end() ? std::nullopt : std::optional<std::string>(found->second);
            const std::optional<std::string> next = decide(key, current, entry["value"]);
            // A refused value or an unchanged one raises no counter and writes no row.
            if (!next || next == current)
                continue;
            // Only a new key counts against the limit. Example: with 200 keys stored, an update
            // passes but a new key throws. The throw leaves the transaction, so entries written
            // earlier in this loop are not committed.
            if (!current && stored.size() >= Limits::kMaxKeysPerAccount)
                throw LimitError("an account keeps at most " + std::to_string(Limits::kMaxKeysPerAccount) + " keys");
            // Each changed key gets its own sequence number. Example: counter 7 and three changed
            // keys give seqs 8, 9 and 10, and the counter becomes 10.
            ++counter;
            c.query("INSERT INTO sync_entries (account_id, key, value, change_seq, updated_ms) VALUES ($1, $2, $3, $4, $5) "
                    "ON CONFLICT (account_id, key) DO UPDATE SET value = $3, change_seq = $4, updated_ms = $5",
                    {account, key, *next, counter, now});
            // A key repeated later in the same request is compared and merged against the value
            // just written.
            stored[key] = *next;
        }
        if (counter != before)
            c.query("UPDATE accounts SET change_counter = $2 WHERE id = $1", {account, counter});
        // Reads inside the same transaction, so the answer includes this merge's own writes.
        out = answer(c, account, counter, epoch, since, withEntries);
    });
    return out;
}

SyncAnswer ServerStore::pull(std::int64_t account, const std::string &since)
{
    SyncAnswer out;
    m_db.transaction(false, [&](Connection &c) {
        const Rows head = c.query("SELECT change_counter, sync_epoch FROM accounts WHERE id = $1", {account});
        if (head.empty())
            throw StorageError("the account is gone");
        out = answer(c, account, asInt(head[0][0]), asText(head[0][1]), since);
    });
    return out;
}

void ServerStore::deleteAccount(std::int64_t account)
{
    const std::int64_t now = m_now();
    m_db.transaction(true, [&](Connection &c) {
        c.query("DELETE FROM sync_entries WHERE account_id = $1", {account});
        c.query("DELETE FROM reads WHERE account_id = $1", {account});
        c.query("DELETE FROM tokens WHERE account_id = $1", {account});
        // A NULL device_hash does not collide with UNIQUE, so the same device logging in again
        // gets a new account with a new epoch.
        c.query("UPDATE accounts SET device_hash = NULL, deleted_ms = $2, last_seen_ms = $2, change_counter = 0 "
                "WHERE id = $1",
                {account, now});
    });
}

std::optional<Release> ServerStore::newestRelease(const std::string &platform)
{
    std::optional<Release> out;
    m_db.transaction(false, [&](Connection &c) {
        const Rows rows = c.query(std::string("SELECT ") + kReleaseColumns +
                                      " FROM releases WHERE platform = $1 ORDER BY version_code DESC LIMIT 1",
                                  {platform});
        if (!rows.empty())
            out = releaseOf(rows.front());
    });
    return out;
}

std::vector<Release> ServerStore::releases()
{
    std::vector<Release> out;
    m_db.transaction(false, [&](Connection &c) {
        for (const Row &row : c.query(std::string("SELECT ") + kReleaseColumns +
                                      " FROM releases ORDER BY platform, version_code"))
            out.push_back(releaseOf(row));
    });
    return out;
}

bool ServerStore::addRelease(const Release &r)
{
    bool added = false;
    m_db.transaction(true, [&](Connection &c) {
        // Using >= makes re-adding the same code, or an older one, return false without writing,
        // so codes only rise for each platform.
        const Rows higher = c.query("SELECT 1 FROM releases WHERE platform = $1 AND version_code >= $2",
                                    {r.platform, r.versionCode});
        if (!higher.empty())
            return;
        c.query(std::string("INSERT INTO releases (") + kReleaseColumns +
                    ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
                {r.platform, r.versionCode, r.versionName, r.notes, r.minSupported, r.fileName, r.sizeBytes, r.sha256,
                 r.createdMs});
        added = true;
    });
    return added;
}

bool ServerStore::removeRelease(const std::string &platform, std::int64_t versionCode, std::string *fileName)
{
    bool removed = false;
    m_db.transaction(true, [&](Connection &c) {
        // RETURNING hands back the file name so the caller can remove the file. fileName may be
        // null when the name is not wanted.
        const Rows rows = c.query("DELETE FROM releases WHERE platform = $1 AND version_code = $2 RETURNING file_name",
                                  {platform, versionCode});
        if (!rows.empty()) {
            removed = true;
            if (fileName)
                *fileName = asText(rows[0][0]);
        }
    });
    return removed;
}

Stats ServerStore::stats()
{
    Stats out;
    // Seven days in milliseconds is 604,800,000.
    const std::int64_t weekAgo = m_now() - 7LL * 24 * 3600 * 1000;
    m_db.transaction(false, [&](Connection &c) {
        out.accounts = asInt(c.query("SELECT COUNT(*) FROM accounts WHERE device_hash IS NOT NULL")[0][0]);
        out.deleted = asInt(c.query("SELECT COUNT(*) FROM accounts WHERE device_hash IS NULL")[0][0]);
        out.seenThisWeek = asInt(
            c.query("SELECT COUNT(*) FROM accounts WHERE device_hash IS NOT NULL AND last_seen_ms >= $1", {weekAgo})[0][0]);
        // reads counts every row for a stage, and readers counts the distinct accounts among them.
        for (const Row &row : c.query("SELECT stage, COUNT(*), COUNT(DISTINCT account_id) FROM reads GROUP BY stage "
                                      "ORDER BY stage"))
            out.stages.push_back({asText(row[0]), asInt(row[1]), asInt(row[2])});
    });
    return out;
}

} // namespace vz::server
