/*
 * A loopback HTTP/1.1 server for tests. It listens on a local port, collects each socket's bytes,
 * parses complete requests, records them, and answers each one. The answer comes from a per-path
 * queue, then a standing per-path reply, then a default. A reply can be delayed, never answered,
 * held until releaseHeld, cut short of its announced length, or streamed as generated bytes in
 * paced chunks. Every written response says Connection: close and ends with a disconnect.
 * m_buffers and m_streams are keyed by socket and dropped when that socket disconnects.
 */
#include "loopback_http_server.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace vz::test {

namespace {

// Streaming writes 64 KiB pieces only while less than 256 KiB waits in the socket, and resumes 2
// ms after the socket's queue has drained.
constexpr qint64 kStreamChunk = 64 * 1024;
constexpr qint64 kStreamHighWater = 256 * 1024;
constexpr int kStreamPauseMs = 2;

// Codes outside this table get the placeholder phrase "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Content-Type falls back to application/json unless a reply header names one, in any letter case;
// with no contentLength the header is left out, so the body runs until the connection closes.
QByteArray head(const Reply &reply, std::optional<qint64> contentLength)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    bool hasType = false;
    for (const auto &[name, value] : reply.headers) {
        hasType = hasType || name.compare("content-type", Qt::CaseInsensitive) == 0;
        out += name + ": " + value + "\r\n";
    }
    if (!hasType)
        out += "Content-Type: application/json\r\n";
    if (contentLength)
        out += "Content-Length: " + QByteArray::number(*contentLength) + "\r\n";
    out += "Connection: close\r\n\r\n";
    return out;
}

// Parses one complete request from the front of `buffer`; nothing when more bytes are needed.
std::optional<RecordedRequest> takeRequest(QByteArray &buffer)
{
    // The head ends at the first blank line; until it has arrived, the buffer is left as it is for
    // the next read.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    // Splitting on '\n' alone leaves a trailing '\r' on each line: the request line is trimmed and
    // header lines are chopped below.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    RecordedRequest request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    const qsizetype question = request.target.indexOf('?');
    request.path = question < 0 ? request.target : request.target.left(question);
    request.query = question < 0 ? QByteArray() : request.target.mid(question + 1);
    // Only Content-Length frames a body; without it the body is empty.
    qint64 length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        // Lines with no colon, or with the colon first, carry no header name and are skipped.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // For example, a head whose blank line starts at byte 100, with Content-Length 20, needs 124
    // buffered bytes; with fewer, nothing is consumed.
    if (buffer.size() < headEnd + 4 + length)
        return std::nullopt;
    request.body = buffer.mid(headEnd + 4, length);
    // Only this request's bytes are removed, so a following pipelined request stays for the next
    // pass in onReadyRead.
    buffer.remove(0, headEnd + 4 + length);
    return request;
}

} // namespace

// Returns the first case-insensitive match, and an empty value when there is none, so a missing
// header and an empty one look the same.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// No Content-Type is set here; head supplies application/json when the reply is written.
Reply Reply::json(QByteArray body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// Same as json, with the status given first.
Reply Reply::withStatus(int code, QByteArray body)
{
    return json(std::move(body), code);
}

Reply Reply::html(QByteArray body)
{
    // This explicit header stops head from adding its JSON default.
    Reply reply = json(std::move(body), 200);
    reply.headers.emplaceBack("Content-Type", "text/html; charset=utf-8");
    return reply;
}

// The delay is used only by dispatch for answered replies; Never and Hold return before it is
// read.
Reply Reply::late(Reply reply, int delayMs)
{
    reply.delayMs = delayMs;
    return reply;
}

Reply Reply::never()
{
    Reply reply;
    reply.mode = Mode::Never;
    return reply;
}

// Announces announcedLength but sends only `sent` before disconnecting, so the client sees a short
// body.
Reply Reply::cut(QByteArray sent, qint64 announcedLength)
{
    Reply reply = json(std::move(sent), 200);
    reply.mode = Mode::CutBody;
    reply.announcedLength = announcedLength;
    return reply;
}

Reply Reply::held(Reply reply)
{
    reply.mode = Mode::Hold;
    return reply;
}

// No body is stored; the bytes come from streamedContent as they are sent.
Reply Reply::streamed(qint64 size, bool announceLength)
{
    Reply reply;
    reply.mode = Mode::Streamed;
    reply.streamSize = size;
    reply.announceLength = announceLength;
    reply.headers.emplaceBack("Content-Type", "application/octet-stream");
    return reply;
}

// Each byte depends only on its absolute offset, so the content is the same however it is chunked;
// offset 4096 gives (28672 + 1) % 251 = 59.
QByteArray streamedContent(qint64 offset, qint64 size)
{
    QByteArray out(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) {
        const qint64 at = offset + i;
        out[i] = char((at * 7 + at / 4096) % 251);
    }
    return out;
}

LoopbackHttpServer::LoopbackHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    m_server.close();
}

bool LoopbackHttpServer::start()
{
    // Port 0 lets the system pick a free port, which port() and origin() then report.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 LoopbackHttpServer::port() const
{
    return m_server.serverPort();
}

QString LoopbackHttpServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QUrl LoopbackHttpServer::url(const QString &pathAndQuery) const
{
    return QUrl(origin() + pathAndQuery);
}

void LoopbackHttpServer::setReply(const QByteArray &path, Reply reply)
{
    m_replies.insert(path, std::move(reply));
}

void LoopbackHttpServer::enqueueReply(const QByteArray &path, Reply reply)
{
    m_queued[path].enqueue(std::move(reply));
}

void LoopbackHttpServer::setDefaultReply(Reply reply)
{
    m_default = std::move(reply);
}

void LoopbackHttpServer::releaseHeld()
{
    // The list is swapped out first, so it is emptied even as the loop runs; sockets deleted since
    // they were held read as null and are skipped.
    const auto held = std::exchange(m_held, {});
    for (const auto &[socket, reply] : held) {
        if (!socket)
            continue;
        // A released reply goes straight to answer, so any delayMs it carries is not applied.
        Reply answerNow = reply;
        answerNow.mode = Reply::Mode::Answer;
        answer(socket, answerNow);
    }
}

int LoopbackHttpServer::heldCount() const
{
    return int(m_held.size());
}

QList<RecordedRequest> LoopbackHttpServer::requestsTo(const QByteArray &path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : m_requests)
        if (request.path == path)
            out.append(request);
    return out;
}

QByteArrayList LoopbackHttpServer::targets() const
{
    QByteArrayList out;
    for (const RecordedRequest &request : m_requests)
        out.append(request.method + ' ' + request.target);
    return out;
}

bool LoopbackHttpServer::waitForRequests(int count, int timeoutMs)
{
    // Otherwise a nested event loop runs until enough requests arrive or the timer fires; the
    // final recount decides the result either way.
    if (requestCount() >= count)
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &LoopbackHttpServer::requestReceived, &loop, [&] {
        if (requestCount() >= count)
            loop.quit();
    });
    deadline.start(timeoutMs);
    loop.exec();
    return requestCount() >= count;
}

void LoopbackHttpServer::clearRequests()
{
    m_requests.clear();
}

void LoopbackHttpServer::onNewConnection()
{
    // One signal can stand for several connections, so all of them are taken in turn.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Drops this socket's partial request and any unfinished stream.
            m_buffers.remove(socket);
            m_streams.remove(socket);
            socket->deleteLater();
        });
        // Each further piece a moment after the last left, so the client reads the body in
        // several pieces: Wine's sockets take a whole body at once, and the client would
        // then see it arrive in one.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            // Only an empty write queue triggers the next piece, so the pause follows the previous
            // data leaving the socket.
            if (m_streams.contains(socket) && socket->bytesToWrite() == 0)
                QTimer::singleShot(kStreamPauseMs, socket, [this, socket] { streamMore(socket); });
        });
    }
}

void LoopbackHttpServer::onReadyRead(QTcpSocket *socket)
{
    // The buffer persists across readyRead signals until a whole request is present.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Several requests in one read are recorded and dispatched in order.
    while (auto request = takeRequest(buffer)) {
        m_requests.append(*request);
        emit requestReceived(*request);
        dispatch(socket, *request);
    }
}

void LoopbackHttpServer::dispatch(QTcpSocket *socket, const RecordedRequest &request)
{
    // A queued reply is used once; an empty queue falls back to the standing reply, then to the
    // default.
    Reply reply = m_default;
    if (auto queued = m_queued.find(request.path); queued != m_queued.end() && !queued->isEmpty())
        reply = queued->dequeue();
    else if (auto standing = m_replies.constFind(request.path); standing != m_replies.constEnd())
        reply = *standing;

    switch (reply.mode) {
    case Reply::Mode::Never:
        return;
    case Reply::Mode::Hold:
        // The socket is kept through a QPointer until releaseHeld answers it.
        m_held.append({QPointer<QTcpSocket>(socket), reply});
        return;
    default:
        break;
    }
    if (reply.delayMs > 0) {
        QPointer<QTcpSocket> guarded(socket);
        // The reply is copied into the timer, and a socket deleted during the wait is skipped.
        QTimer::singleShot(reply.delayMs, this, [this, guarded, reply] {
            if (guarded)
                answer(guarded, reply);
        });
        return;
    }
    answer(socket, reply);
}

void LoopbackHttpServer::answer(QTcpSocket *socket, const Reply &reply)
{
    // A client that has already gone, for example during a delay, gets nothing written.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    switch (reply.mode) {
    case Reply::Mode::CutBody:
        socket->write(head(reply, reply.announcedLength) + reply.body);
        socket->flush();
        socket->disconnectFromHost();
        return;
    case Reply::Mode::Streamed:
        // The head is sent first; with announceLength false it has no Content-Length.
        socket->write(head(reply, reply.announceLength ? std::optional<qint64>(reply.streamSize) : std::nullopt));
        // The pair counts bytes sent so far and the total to send.
        m_streams.insert(socket, {0, reply.streamSize});
        streamMore(socket);
        return;
    default:
        socket->write(head(reply, reply.body.size()) + reply.body);
        socket->disconnectFromHost();
        return;
    }
}

void LoopbackHttpServer::streamMore(QTcpSocket *socket)
{
    auto stream = m_streams.find(socket);
    if (stream == m_streams.end())
        return;
    auto &[sent, total] = *stream;
    // With 300000 bytes and nothing yet sent, four pieces are queued before the high-water mark
    // stops the loop; bytesWritten resumes the rest.
    while (sent < total && socket->bytesToWrite() < kStreamHighWater) {
        const qint64 n = std::min(kStreamChunk, total - sent);
        socket->write(streamedContent(sent, n));
        sent += n;
    }
    // A zero-size stream sends only the head and disconnects at once.
    if (sent >= total) {
        m_streams.erase(stream);
        socket->disconnectFromHost();
    }
}

} // namespace vz::test
