#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

// The program's HTTP calls, over the environment's one long-lived QNetworkAccessManager.
// Only status 200 is success; every failure becomes a Response the caller can test, never
// an exception.
namespace vz::http {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// No answer of the program's server comes near this; a longer one (announced or arriving)
// is cut off as soon as it passes the bound, so a hostile server cannot fill the memory.
inline constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;

struct Response {
    int status = 0;           // 0 when no answer arrived
    QByteArray body;
    bool timedOut = false;    // the whole answer did not arrive in time; the request was aborted
    bool tooLarge = false;    // the answer passed kMaxAnswerBytes; aborted, body empty
    QString error;            // transport error text, empty when the exchange completed
    // A complete 200 answer. A 200 whose body was cut short (connection closed before the
    // announced length) carries an error and is no success.
    bool ok() const { return status == 200 && !timedOut && error.isEmpty(); }
};

// `timeout` bounds the whole exchange (not inactivity); nothing means wait as long as it takes.
QCoro::Task<Response> get(QUrl url, Headers headers = {},
                          std::optional<std::chrono::milliseconds> timeout = std::nullopt);
QCoro::Task<Response> post(QUrl url, QByteArray body, Headers headers = {},
                           std::optional<std::chrono::milliseconds> timeout = std::nullopt);

} // namespace vz::http
