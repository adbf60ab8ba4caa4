/*
 * Creates and upgrades the database schema. kMigrations lists the DDL steps in order. forDialect
 * fills in the key type each database needs, and migrate runs every step above the stored version
 * inside one write transaction. The single row of schema_version records the version reached. A
 * database whose version exceeds the list is refused.
 */
#include "schema.h"

#include <string>
#include <vector>

namespace vz::server {

namespace {

// Migration N brings the schema from version N-1 to N. "{id}" is the dialect's
// auto-numbered key. Never edit a released migration: add the next one.
const std::vector<std::string> kMigrations = {
    // 1: accounts, tokens, read records, synced entries, release catalogue.
    R"(
CREATE TABLE accounts (
  id {id},
  device_hash TEXT UNIQUE,            -- SHA-256 of the device identity; NULL once deleted
  created_ms BIGINT NOT NULL,
  last_seen_ms BIGINT NOT NULL,
  change_counter BIGINT NOT NULL DEFAULT 0,
  sync_epoch TEXT NOT NULL,           -- random per account: server times of another account never match
  deleted_ms BIGINT
);
CREATE TABLE tokens (
  token_hash TEXT PRIMARY KEY,        -- SHA-256 of the token; the token itself is never stored
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  created_ms BIGINT NOT NULL,
  last_used_ms BIGINT NOT NULL
);
CREATE INDEX tokens_by_account ON tokens(account_id);
CREATE INDEX tokens_by_use ON tokens(last_used_ms);
CREATE TABLE reads (
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  stage TEXT NOT NULL,
  section TEXT NOT NULL,
  read_ms BIGINT NOT NULL,
  PRIMARY KEY (account_id, stage, section)
);
CREATE INDEX reads_by_stage ON reads(stage);
CREATE TABLE sync_entries (
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  key TEXT NOT NULL,
  value TEXT NOT NULL,                -- the JSON text of the value, so its type is kept
  change_seq BIGINT NOT NULL,         -- the account's change counter when it last changed
  updated_ms BIGINT NOT NULL,
  PRIMARY KEY (account_id, key)
);
CREATE TABLE releases (
  id {id},
  platform TEXT NOT NULL,
  version_code BIGINT NOT NULL,
  version_name TEXT NOT NULL,
  notes TEXT NOT NULL,
  min_supported BIGINT NOT NULL,
  file_name TEXT NOT NULL UNIQUE,
  size_bytes BIGINT NOT NULL,
  sha256 TEXT NOT NULL,
  created_ms BIGINT NOT NULL,
  UNIQUE (platform, version_code)
);
)",
};

std::string forDialect(std::string sql, Dialect dialect)
{
    // Example: "id {id}," becomes "id BIGSERIAL PRIMARY KEY," on PostgreSQL.
    const std::string id = dialect == Dialect::Sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY";
    // The search resumes at the replacement. That replacement holds no "{id}", so every
    // placeholder is replaced exactly once.
    for (std::size_t at = sql.find("{id}"); at != std::string::npos; at = sql.find("{id}", at))
        sql.replace(at, 4, id);
    return sql;
}

int currentVersion(Connection &c)
{
    const Rows rows = c.query("SELECT version FROM schema_version");
    // An empty table reads as version 0.
    return rows.empty() ? 0 : int(asInt(rows.front().front()));
}

} // namespace

int knownSchemaVersion()
{
    return int(kMigrations.size());
}

int migrate(Database &db)
{
    // Stays -1 only if the transaction throws, and then the throw propagates instead of a return.
    int found = -1;
    const Dialect dialect = db.dialect();
    db.transaction(true, [&](Connection &c) {
        if (dialect == Dialect::Postgres)
            c.query("SELECT pg_advisory_xact_lock(7734101)"); // one migrating process at a time
        c.script("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
        // Seeds the single row on first use. The UPDATE in the migration loop relies on that row
        // existing.
        if (c.query("SELECT version FROM schema_version").empty())
            c.query("INSERT INTO schema_version (version) VALUES (0)");
        found = currentVersion(c);
        if (found > knownSchemaVersion())
            throw SchemaTooNew("the database has schema version " + std::to_string(found) +
                               ", newer than this server knows (" + std::to_string(knownSchemaVersion()) +
                               "): run the newer server, or restore a backup made for this one");
        // Trace: found 0 and one known migration run kMigrations[0] and set the version to 1. When
        // found equals the known version, nothing runs. Every pending step shares this one
        // transaction, so a failing step leaves the version where it was.
        for (int v = found + 1; v <= knownSchemaVersion(); ++v) {
            c.script(forDialect(kMigrations[std::size_t(v - 1)], dialect));
            c.query("UPDATE schema_version SET version = $1", {std::int64_t(v)});
        }
    });
    return found;
}

} // namespace vz::server
