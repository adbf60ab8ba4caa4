/*
 * Sends GET and POST requests through the environment's network manager and turns each reply into
 * a Response. get and post build the request with makeRequest and hand the reply to finish. finish
 * awaits the reply under the optional timeout while boundAnswer watches its size. From then on
 * finish owns the reply and schedules its deletion on each of its return paths.
 */
#include "net/http_client.h"

#include "platform/environment.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace vz::http {

namespace {

// Aborts the reply once its announced or received length passes the bound.
void boundAnswer(QNetworkReply *reply, const std::shared_ptr<bool> &tooLarge)
{
    // Runs when the headers arrive and on each new chunk. It compares the announced Content-Length
    // (0 when absent) and the unread bytes; the unread bytes keep growing, since finish reads
    // nothing until the end. The shared flag lets finish tell this abort from others, and once it
    // is set later signals do nothing.
    auto check = [reply, tooLarge] {
        if (*tooLarge)
            return;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > kMaxAnswerBytes || reply->bytesAvailable() > kMaxAnswerBytes) {
            *tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, check);
}

QCoro::Task<Response> finish(QNetworkReply *reply, std::optional<std::chrono::milliseconds> timeout)
{
    Response response;
    const auto tooLarge = std::make_shared<bool>(false);
    boundAnswer(reply, tooLarge);
    if (timeout) {
        // waitForFinished yields false when the time runs out. The reply is then aborted and the
        // response carries no status and no body.
        const bool finished = co_await qCoro(reply).waitForFinished(*timeout);
        if (!finished) {
            response.timedOut = true;
            reply->abort();
            reply->deleteLater();
            co_return response;
        }
    } else if (!reply->isFinished()) {
        co_await reply;
    }
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested before the body is read, so an answer that grew too large leaves the body empty but
    // keeps any status already received.
    if (*tooLarge) {
        response.tooLarge = true;
        response.error = QStringLiteral("the answer is longer than %1 bytes").arg(kMaxAnswerBytes);
        reply->deleteLater();
        co_return response;
    }
    // Reading happens only once the reply has finished, so the body is the whole received answer,
    // capped by the size check.
    response.body = reply->readAll();
    // Recorded for every failure, also after a status line arrived: a 200 whose body broke
    // off is not a success.
    if (reply->error() != QNetworkReply::NoError)
        response.error = reply->errorString();
    reply->deleteLater();
    co_return response;
}

QNetworkRequest makeRequest(const QUrl &url, const Headers &headers)
{
    QNetworkRequest request(url);
    // Redirects are not followed: an answer other than 200 is a failure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    return request;
}

} // namespace

QCoro::Task<Response> get(QUrl url, Headers headers, std::optional<std::chrono::milliseconds> timeout)
{
    QNetworkReply *reply = Environment::current().network->get(makeRequest(url, headers));
    co_return co_await finish(reply, timeout);
}

QCoro::Task<Response> post(QUrl url, QByteArray body, Headers headers,
                           std::optional<std::chrono::milliseconds> timeout)
{
    QNetworkReply *reply = Environment::current().network->post(makeRequest(url, headers), body);
    co_return co_await finish(reply, timeout);
}

} // namespace vz::http
