/*
 * Turns the variant values of result rows into integers and texts, and runs a bounded pool of
 * connections. acquire hands out an idle connection, or makes a new one while fewer than `size`
 * exist, and otherwise waits. The Lease destructor puts the connection back on the idle list, or
 * frees its slot when it was discarded, and wakes one waiter. `made` counts every connection that
 * exists, whether idle or leased, and is only changed under the mutex.
 */
#include "database.h"

#include <condition_variable>
#include <mutex>

namespace vz::server {

bool isNull(const Value &value)
{
    return std::holds_alternative<std::monostate>(value);
}

std::int64_t asInt(const Value &value)
{
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return *i;
    if (const auto *s = std::get_if<std::string>(&value)) {
        try {
            return std::stoll(*s);
        } catch (...) {
            throw StorageError("the database answered a non-number where a number was expected");
        }
    }
    // A null gives 0, so callers that must tell null from zero check isNull first.
    return 0;
}

std::string asText(const Value &value)
{
    if (const auto *s = std::get_if<std::string>(&value))
        return *s;
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    return {};
}

struct ConnectionPool::State {
    int size = 0;
    int made = 0;
    std::function<std::unique_ptr<Connection>()> make;
    std::vector<std::unique_ptr<Connection>> idle;
    std::mutex mutex;
    std::condition_variable freed;
};

ConnectionPool::ConnectionPool(int size, std::function<std::unique_ptr<Connection>()> make)
    : m_state(std::make_unique<State>())
{
    // A size below 1 becomes 1, so acquire can still make a connection instead of waiting forever.
    m_state->size = size < 1 ? 1 : size;
    m_state->make = std::move(make);
}

ConnectionPool::~ConnectionPool() = default;

ConnectionPool::Lease ConnectionPool::acquire()
{
    std::unique_lock lock(m_state->mutex);
    m_state->freed.wait(lock, [this] { return !m_state->idle.empty() || m_state->made < m_state->size; });
    if (!m_state->idle.empty()) {
        auto connection = std::move(m_state->idle.back());
        m_state->idle.pop_back();
        return Lease(*this, std::move(connection));
    }
    // The slot is reserved before unlocking, so make runs without the mutex and other threads
    // still cannot go past `size`.
    ++m_state->made;
    lock.unlock();
    try {
        return Lease(*this, m_state->make());
    } catch (...) {
        // When make throws, the reserved slot is given back and one waiter is woken, so that
        // waiter can try making a connection itself.
        lock.lock();
        --m_state->made;
        m_state->freed.notify_one();
        throw;
    }
}

ConnectionPool::Lease::Lease(ConnectionPool &pool, std::unique_ptr<Connection> connection)
    : m_pool(pool), m_connection(std::move(connection))
{
}

ConnectionPool::Lease::~Lease()
{
    State &state = *m_pool.m_state;
    std::lock_guard lock(state.mutex);
    if (m_discard || !m_connection)
        --state.made;
    else
        state.idle.push_back(std::move(m_connection));
    state.freed.notify_one();
}

} // namespace vz::server
