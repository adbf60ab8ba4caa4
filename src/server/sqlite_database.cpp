#include "database.h"

#include <sqlite3.h>

#include <mutex>
#include <unordered_map>

namespace vz::server {

namespace {

// $N placeholders become SQLite's ?N.
std::string sqliteText(std::string_view sql)
{
    std::string out(sql);
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '$' && out[i + 1] >= '0' && out[i + 1] <= '9')
            out[i] = '?';
    }
    return out;
}

class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(const std::string &path)
    {
        const int rc = sqlite3_open_v2(path.c_str(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            m_db = nullptr;
            throw StorageError("cannot open the database: " + message);
        }
        // Waits for another writer instead of failing at once.
        sqlite3_busy_timeout(m_db, 10000);
        // WAL: readers never block the writer. synchronous=FULL: the write-ahead log is
        // synced at every commit, so an acknowledged write survives a power cut, not only
        // a crash of this process (NORMAL would survive the latter only). Commits are
        // small and rare (a few per reader per day), so the extra sync costs little.
        script("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    }

    ~SqliteConnection() override
    {
        for (auto &[sql, statement] : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }

    Rows query(std::string_view sql, const std::vector<Value> &params) override
    {
        sqlite3_stmt *statement = prepared(sql);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int index = int(i + 1);
            const Value &param = params[i];
            int rc = SQLITE_OK;
            if (const auto *n = std::get_if<std::int64_t>(&param))
                rc = sqlite3_bind_int64(statement, index, *n);
            else if (const auto *s = std::get_if<std::string>(&param))
                rc = sqlite3_bind_text(statement, index, s->data(), int(s->size()), SQLITE_TRANSIENT);
            else
                rc = sqlite3_bind_null(statement, index);
            check(rc);
        }
        Rows rows;
        while (true) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW) {
                sqlite3_reset(statement);
                check(rc);
            }
            Row row;
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    row.emplace_back(std::int64_t(sqlite3_column_int64(statement, c)));
                    break;
                case SQLITE_NULL:
                    row.emplace_back(std::monostate{});
                    break;
                default: {
                    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
                    row.emplace_back(std::string(text, std::size_t(sqlite3_column_bytes(statement, c))));
                }
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(statement);
        return rows;
    }

    void script(std::string_view sql) override
    {
        char *error = nullptr;
        const int rc = sqlite3_exec(m_db, std::string(sql).c_str(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            const std::string message = error ? error : sqlite3_errstr(rc);
            sqlite3_free(error);
            throw StorageError("database: " + message);
        }
    }

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3_stmt *prepared(std::string_view sql)
    {
        const std::string key(sql);
        if (const auto it = m_statements.find(key); it != m_statements.end())
            return it->second;
        const std::string text = sqliteText(sql);
        sqlite3_stmt *statement = nullptr;
        check(sqlite3_prepare_v3(m_db, text.c_str(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr));
        m_statements.emplace(key, statement);
        return statement;
    }

    void check(int rc)
    {
        if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw StorageError(std::string("database: ") + sqlite3_errmsg(m_db));
    }

    sqlite3 *m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt *> m_statements;
};

class SqliteDatabase final : public Database {
public:
    SqliteDatabase(std::string path, int poolSize)
        : m_path(std::move(path)),
          m_pool(poolSize, [this] { return std::make_unique<SqliteConnection>(m_path); })
    {
        // Open once now so that a folder that cannot hold the file fails at start.
        auto lease = m_pool.acquire();
    }

    Dialect dialect() const override { return Dialect::Sqlite; }

    void transaction(bool write, const std::function<void(Connection &)> &work) override
    {
        // SQLite has one writer at a time. Writers of this process queue here, woken the
        // moment the previous one commits, rather than polling in SQLite's busy handler
        // (which sleeps and lets the lock go unused); the busy time-out still covers other
        // processes (backup, release commands).
        std::unique_lock writer(m_writerMutex, std::defer_lock);
        if (write)
            writer.lock();
        auto lease = m_pool.acquire();
        lease->script(write ? "BEGIN IMMEDIATE" : "BEGIN");
        try {
            work(*lease);
            lease->script("COMMIT");
        } catch (...) {
            try {
                lease->script("ROLLBACK");
            } catch (...) {
                lease.discard();
            }
            throw;
        }
    }

    void backup(const std::string &file) override
    {
        auto lease = m_pool.acquire();
        // VACUUM INTO reads one snapshot of the database while writers go on (WAL).
        lease->query("VACUUM INTO $1", {file});
    }

private:
    std::string m_path;
    ConnectionPool m_pool;
    std::mutex m_writerMutex;
};

} // namespace

std::unique_ptr<Database> openSqlite(const std::string &path, int poolSize)
{
    return std::make_unique<SqliteDatabase>(path, poolSize);
}

} // namespace vz::server
