#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <optional>

// Runs a task to completion inside a nested event loop (tests only). Exceptions and
// time-outs give an empty result instead of hanging the test.
namespace vz::test {

namespace detail {
template <typename T>
QCoro::Task<std::optional<T>> catching(QCoro::Task<T> task)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        co_return std::nullopt;
    }
}

inline QCoro::Task<bool> catchingVoid(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
        co_return true;
    } catch (...) {
        co_return false;
    }
}
} // namespace detail

template <typename T>
std::optional<T> runTask(QCoro::Task<T> task, int timeoutMs = 15000)
{
    std::optional<T> result;
    bool done = false;
    QEventLoop loop;
    QObject context;
    QCoro::connect(detail::catching(std::move(task)), &context, [&](std::optional<T> value) {
        result = std::move(value);
        done = true;
        loop.quit();
    });
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return result;
}

// True when the task finished without throwing within the time-out.
inline bool runVoidTask(QCoro::Task<> task, int timeoutMs = 15000)
{
    return runTask(detail::catchingVoid(std::move(task)), timeoutMs).value_or(false);
}

} // namespace vz::test
