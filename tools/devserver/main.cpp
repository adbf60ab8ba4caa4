// A tiny local stand-in for the operators' server, for developers: it listens on
// 127.0.0.1 (port 8787 unless given), prints every request it receives (method, target,
// headers, body) and answers the program's calls with plausible minimal bodies:
//
//   POST /api/v1/auth/device-login  {"token":"dev-token-N"}   (404 with --no-device-login)
//   POST /api/v1/auth/dev-login     {"token":"dev-token-N"}
//   POST /api/v1/content/read       {}
//   POST /api/v1/sync/merge         {"entries":[],"server_time":"<UTC now>"}
//   POST /api/v1/sync/push          {}
//   GET  /api/v1/sync/pull          {"entries":[],"server_time":"<UTC now>"}
//   GET  /api/v1/update/check       {"update_available":false}
//   anything else                   404
//
// Usage: vuzered-devserver [port] [--no-device-login]
#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

#include <optional>

namespace {

// One parsed HTTP request; target keeps any query string, path is the target cut at the first '?',
// and headers keep their order and spelling.
struct Request {
    QByteArray method;
    QByteArray target;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// Takes one complete request off the front of the buffer, or returns nullopt and leaves the buffer
// untouched while the head or body is still incomplete.
std::optional<Request> takeRequest(QByteArray &buffer)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    // Splitting on '\n' and trimming each line also drops the '\r' of CRLF endings.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    // For example "/api/v1/sync/pull?since=0" gives the path "/api/v1/sync/pull"; a target without
    // '?' is kept whole.
    request.path = request.target.left(request.target.indexOf('?') < 0 ? request.target.size() : request.target.indexOf('?'));
    qint64 length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines with no colon, or with a colon in first position, carry no header name and are
        // skipped.
        if (colon <= 0)
            continue;
        request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        // The Content-Length name is matched case-insensitively; a non-numeric value reads as 0,
        // so the body is taken as empty.
        if (line.left(colon).compare("content-length", Qt::CaseInsensitive) == 0)
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    // The head, the four-byte blank line and the whole body must all have arrived before anything
    // is consumed.
    if (buffer.size() < headEnd + 4 + length)
        return std::nullopt;
    request.body = buffer.mid(headEnd + 4, length);
    // Only this request's bytes are removed, so a following request already in the buffer stays
    // for the next loop pass.
    buffer.remove(0, headEnd + 4 + length);
    return request;
}

class DevServer final : public QObject {
public:
    explicit DevServer(bool deviceLogin) : m_deviceLogin(deviceLogin)
    {
        // A single newConnection signal can stand for several sockets, so pending connections are
        // drained in a loop.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Parenting the socket to the server object makes it owned and deleted with it.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    // The socket's buffer is dropped before the socket goes, so the hash never
                    // keeps a pointer to a deleted socket.
                    m_buffers.remove(socket);
                    socket->deleteLater();
                });
            }
        });
    }

    // Binds only to the loopback address, so other machines cannot reach it.
    bool listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }

private:
    void onReadyRead(QTcpSocket *socket)
    {
        // Bytes are gathered per socket because a request may arrive over several readyRead
        // signals.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        while (const auto request = takeRequest(buffer)) {
            print(*request);
            const auto [status, body] = answerFor(*request);
            // The status line reads " OK" for 200 and " Not Found" for anything else, which here
            // is always 404.
            socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found")
                          + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                          + "\r\nConnection: close\r\n\r\n" + body);
            // Each answer carries Connection: close, and the socket is then closed from this side.
            socket->disconnectFromHost();
        }
    }

    void print(const Request &request)
    {
        QTextStream out(stdout);
        out << "#" << ++m_count << ' ' << request.method << ' ' << request.target << '\n';
        for (const auto &[name, value] : request.headers)
            out << "  " << name << ": " << value << '\n';
        if (!request.body.isEmpty())
            out << "  body: " << QString::fromUtf8(request.body) << '\n';
        out.flush();
    }

    QPair<int, QByteArray> answerFor(const Request &request)
    {
        const QByteArray serverTime = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8();
        // With --no-device-login the device-login path falls through to the 404 at the end.
        if (request.path == "/api/v1/auth/dev-login" || (m_deviceLogin && request.path == "/api/v1/auth/device-login"))
            return {200, "{\"token\":\"dev-token-" + QByteArray::number(++m_tokens) + "\"}"};
        if (request.path == "/api/v1/content/read" || request.path == "/api/v1/sync/push")
            return {200, "{}"};
        if (request.path == "/api/v1/sync/merge" || request.path == "/api/v1/sync/pull")
            return {200, "{\"entries\":[],\"server_time\":\"" + serverTime + "\"}"};
        if (request.path == "/api/v1/update/check")
            return {200, "{\"update_available\":false}"};
        return {404, "{}"};
    }

    QTcpServer m_server;
    // Unfinished input per open connection, keyed by socket.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    bool m_deviceLogin = true;
    // Requests printed so far, used to number the log entries.
    int m_count = 0;
    int m_tokens = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    quint16 port = 8787;
    bool deviceLogin = true;
    for (const QString &arg : args) {
        if (arg == QLatin1String("--no-device-login"))
            deviceLogin = false;
        else if (arg.toUShort() > 0)
            port = arg.toUShort();
    }
    DevServer server(deviceLogin);
    if (!server.listen(port)) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    QTextStream(stdout) << "listening on http://127.0.0.1:" << port << Qt::endl;
    return app.exec();
}
