#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QQueue>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests. It records every request (method,
// target with the raw query, headers, body) and answers per path with a configurable
// reply: a plain answer, a late answer, no answer at all, a body cut short, a reply held
// until the test releases it, or a large streamed body. Every connection is closed after
// its answer, so each request arrives on a fresh connection.
namespace vz::test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct RecordedRequest {
    QByteArray method;
    QByteArray target;   // path plus "?query" exactly as sent
    QByteArray path;     // target without the query
    QByteArray query;    // raw query without "?", empty when none
    HeaderList headers;  // in arrival order, names as sent
    QByteArray body;

    // Value of the first header with this name (case-insensitive), empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

struct Reply {
    enum class Mode {
        Answer,    // status, headers and body (after `delayMs` when set)
        Never,     // read the request, never answer, keep the connection open
        CutBody,   // announce `announcedLength` bytes, send `body`, then close
        Hold,      // wait for LoopbackHttpServer::releaseHeld(), then answer like Answer
        Streamed,  // `streamSize` bytes of streamedContent(), written as the socket drains
    };

    Mode mode = Mode::Answer;
    int status = 200;
    QByteArray body;
    HeaderList headers;         // extra headers; Content-Type defaults to application/json
    int delayMs = 0;            // Answer/CutBody/Streamed: wait this long before answering
    qint64 announcedLength = 0; // CutBody only
    qint64 streamSize = 0;      // Streamed only
    bool announceLength = true; // Streamed: send Content-Length (false: close ends the body)

    static Reply json(QByteArray body, int status = 200);
    static Reply withStatus(int code, QByteArray body = {});
    static Reply html(QByteArray body = "<!doctype html><html><body>Sign in</body></html>");
    static Reply late(Reply reply, int delayMs);
    static Reply never();
    static Reply cut(QByteArray sent, qint64 announcedLength);
    static Reply held(Reply reply);
    static Reply streamed(qint64 size, bool announceLength = true);
};

// The bytes a Streamed reply sends: byte i is (i * 7 + i / 4096) mod 251, so cut or
// reordered data never matches by accident.
QByteArray streamedContent(qint64 offset, qint64 size);

class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    explicit LoopbackHttpServer(QObject *parent = nullptr);
    ~LoopbackHttpServer() override;

    // Listens on 127.0.0.1 on a free port. False when no port could be bound.
    bool start();
    quint16 port() const;
    // "http://127.0.0.1:<port>" (no trailing slash), the form a server base takes.
    QString origin() const;
    QUrl url(const QString &pathAndQuery) const;

    // The reply for requests whose path (query ignored) equals `path`; replaces earlier ones.
    void setReply(const QByteArray &path, Reply reply);
    // One-shot replies used, in order, before the path's standing reply.
    void enqueueReply(const QByteArray &path, Reply reply);
    // The reply for paths with nothing configured (default: 404 with an empty body).
    void setDefaultReply(Reply reply);

    // Answers every request currently held by a Hold reply.
    void releaseHeld();
    int heldCount() const;

    const QList<RecordedRequest> &requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QByteArray &path) const;
    int requestCount() const { return int(m_requests.size()); }
    QByteArrayList targets() const;   // "METHOD target" per request, for readable comparisons
    // Runs the event loop until `count` requests in all have arrived (or the time-out ends).
    bool waitForRequests(int count, int timeoutMs = 10000);
    void clearRequests();

signals:
    void requestReceived(const vz::test::RecordedRequest &request);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void dispatch(QTcpSocket *socket, const RecordedRequest &request);
    void answer(QTcpSocket *socket, const Reply &reply);
    void streamMore(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QByteArray, Reply> m_replies;
    QHash<QByteArray, QQueue<Reply>> m_queued;
    Reply m_default = Reply::withStatus(404);
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QTcpSocket *, QPair<qint64, qint64>> m_streams; // socket -> (sent, total)
    QList<QPair<QPointer<QTcpSocket>, Reply>> m_held;
};

} // namespace vz::test

Q_DECLARE_METATYPE(vz::test::Reply)
