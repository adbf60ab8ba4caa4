/*
 * Implements the storage interface on PostgreSQL through libpq. PostgresConnection wraps one
 * PGconn: it sends every parameter as text (or SQL NULL) and turns each result cell into text or
 * an empty value. PostgresDatabase takes connections from a ConnectionPool, runs each unit of work
 * between BEGIN and COMMIT, and rolls back when the work throws. A connection found broken is
 * discarded, and one transaction gets one retry on a fresh connection before it fails.
 * openPostgres is the entry point the rest of the server calls.
 */
#include "database.h"

#include <libpq-fe.h>

namespace vz::server {

namespace {

class PostgresConnection final : public Connection {
public:
    explicit PostgresConnection(const std::string &url)
        : m_conn(PQconnectdb(url.c_str()))
    {
        // A null handle means libpq could not allocate one. Any other failed status still holds a
        // handle, which is finished here so the throw leaks nothing.
        if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
            // The message may name the host, never the password (libpq leaves it out).
            const std::string message = m_conn ? PQerrorMessage(m_conn) : "out of memory";
            PQfinish(m_conn);
            m_conn = nullptr;
            throw StorageError("cannot connect to PostgreSQL: " + message);
        }
        // Silences libpq's notices, which it would otherwise print to standard error, for example
        // for CREATE TABLE IF NOT EXISTS on a table that already exists.
        PQsetNoticeProcessor(m_conn, [](void *, const char *) {}, nullptr);
    }

    ~PostgresConnection() override { PQfinish(m_conn); }

    bool broken() const { return PQstatus(m_conn) != CONNECTION_OK; }

    Rows query(std::string_view sql, const std::vector<Value> &params) override
    {
        // texts keeps one slot per parameter, with an empty one for a null, so texts[i] always
        // lines up with params[i].
        std::vector<std::string> texts;
        texts.reserve(params.size());
        std::vector<const char *> values;
        for (const Value &param : params) {
            if (isNull(param)) {
                texts.emplace_back();
                values.push_back(nullptr);
                continue;
            }
            texts.push_back(asText(param));
        }
        values.clear();
        // The pointers are taken only once texts is complete, so each one points at the string as
        // it finally sits in the vector.
        for (std::size_t i = 0; i < params.size(); ++i)
            values.push_back(isNull(params[i]) ? nullptr : texts[i].c_str());
        // The nulls for types, lengths and formats ask the server to infer the types and to read
        // every parameter as text. The final 0 asks for text results.
        PGresult *result = PQexecParams(m_conn, std::string(sql).c_str(), int(params.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0);
        return take(result);
    }

    // Runs SQL without parameters, such as a statement block or BEGIN and COMMIT, and throws on
    // failure like query.
    void script(std::string_view sql) override { take(PQexec(m_conn, std::string(sql).c_str())); }

private:
    Rows take(PGresult *result)
    {
        const ExecStatusType status = PQresultStatus(result);
        // PQresultStatus of a null result counts as a fatal error. The message then comes from the
        // connection, because there is no result to read it from.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn);
            PQclear(result);
            throw StorageError("PostgreSQL: " + message);
        }
        Rows rows;
        const int count = PQntuples(result);
        const int columns = PQnfields(result);
        rows.reserve(std::size_t(count));
        for (int r = 0; r < count; ++r) {
            Row row;
            row.reserve(std::size_t(columns));
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result, r, c))
                    row.emplace_back(std::monostate{});
                else
                    row.emplace_back(std::string(PQgetvalue(result, r, c), std::size_t(PQgetlength(result, r, c))));
            }
            rows.push_back(std::move(row));
        }
        PQclear(result);
        return rows;
    }

    PGconn *m_conn = nullptr;
};

class PostgresDatabase final : public Database {
public:
    // m_url is declared before m_pool, so it is already set when the pool's factory first reads
    // it.
    PostgresDatabase(std::string url, int poolSize)
        : m_url(std::move(url)),
          m_pool(poolSize, [this] { return std::make_unique<PostgresConnection>(m_url); })
    {
        auto lease = m_pool.acquire(); // fail at start when the database cannot be reached
    }

    Dialect dialect() const override { return Dialect::Postgres; }

    void transaction(bool write, const std::function<void(Connection &)> &work) override
    {
        (void)write; // row locks taken by the work itself serialise writers of one account
        // Trace: attempt 0 finds a broken connection, discards it and loops. Attempt 1 gets
        // another, and if that one is broken too, the loop throws.
        for (int attempt = 0;; ++attempt) {
            auto lease = m_pool.acquire();
            if (static_cast<PostgresConnection &>(*lease).broken()) {
                // A connection lost since its last use (database restarted): try a new one once.
                lease.discard();
                if (attempt == 0)
                    continue;
                throw StorageError("PostgreSQL: the connection was lost");
            }
            run(lease, work);
            return;
        }
    }

    void run(ConnectionPool::Lease &lease, const std::function<void(Connection &)> &work)
    {
        try {
            lease->script("BEGIN");
            work(*lease);
            lease->script("COMMIT");
        } catch (...) {
            try {
                lease->script("ROLLBACK");
            } catch (...) {
            }
            // A connection that broke during the work is discarded rather than kept.
            if (static_cast<PostgresConnection &>(*lease).broken())
                lease.discard();
            throw;
        }
    }

    void backup(const std::string &) override
    {
        throw StorageError("back up a PostgreSQL database with pg_dump");
    }

private:
    std::string m_url;
    ConnectionPool m_pool;
};

} // namespace

std::unique_ptr<Database> openPostgres(const std::string &url, int poolSize)
{
    return std::make_unique<PostgresDatabase>(url, poolSize);
}

} // namespace vz::server
