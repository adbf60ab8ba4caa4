#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The one small storage interface the server's logic is written against. Two backends:
// SQLite (a file in the data folder) and PostgreSQL (several server processes sharing one
// database). SQL is written once with $1, $2... placeholders; each backend binds values as
// data, never by building SQL from input.
namespace vz::server {

// Any failure of the database (locked too long, disk full, connection lost): the request
// fails with 503 and the transaction it was in is rolled back.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Value = std::variant<std::monostate, std::int64_t, std::string>;
using Row = std::vector<Value>;
using Rows = std::vector<Row>;

bool isNull(const Value &value);
std::int64_t asInt(const Value &value);      // integers, or texts holding one (PostgreSQL answers in text)
std::string asText(const Value &value);

enum class Dialect { Sqlite, Postgres };

class Connection {
public:
    virtual ~Connection() = default;
    // One statement with $N placeholders; the rows it returns (none for most writes).
    virtual Rows query(std::string_view sql, const std::vector<Value> &params = {}) = 0;
    // A script of statements without parameters (schema changes).
    virtual void script(std::string_view sql) = 0;
};

class Database {
public:
    virtual ~Database() = default;
    virtual Dialect dialect() const = 0;
    // Runs `work` in one transaction on a connection of the pool: committed when it
    // returns, rolled back when it throws (the exception goes on). `write` transactions
    // take the write lock at once (SQLite) so two of them never deadlock on upgrade.
    virtual void transaction(bool write, const std::function<void(Connection &)> &work) = 0;
    // A consistent copy into `file` while others keep writing (SQLite only).
    virtual void backup(const std::string &file) = 0;
};

// `path` is the database file (created when missing), `poolSize` connections at most.
std::unique_ptr<Database> openSqlite(const std::string &path, int poolSize);
// `url` is a libpq connection string or postgresql:// URI.
std::unique_ptr<Database> openPostgres(const std::string &url, int poolSize);

// Hands out at most `size` connections made by `make`; waits when all are in use.
class ConnectionPool {
public:
    ConnectionPool(int size, std::function<std::unique_ptr<Connection>()> make);
    ~ConnectionPool();

    class Lease {
    public:
        Lease(ConnectionPool &pool, std::unique_ptr<Connection> connection);
        ~Lease();
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        Connection &operator*() const { return *m_connection; }
        Connection *operator->() const { return m_connection.get(); }
        // The connection is broken: do not hand it out again.
        void discard() { m_discard = true; }

    private:
        ConnectionPool &m_pool;
        std::unique_ptr<Connection> m_connection;
        bool m_discard = false;
    };

    Lease acquire();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace vz::server
