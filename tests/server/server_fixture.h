#pragma once

// The real vuzered-server process for tests: started on 127.0.0.1 with an OS-chosen port,
// over SQLite in a temporary folder, or over a fresh database of the private PostgreSQL
// cluster that CTest starts (postgres_cluster.sh) when VUZERED_TEST_POSTGRES names its
// address file. Raw HTTP requests over a socket, so tests send exactly the bytes they mean
// (paths with "..", broken bodies) and see exactly what comes back.

#include "text/json.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QtCore/qfloat16.h>

#include <csignal>

// QCOMPARE of two JSON values compares (and prints) their JSON texts.
namespace QTest {
inline bool qCompare(const vz::Json &t1, const vz::Json &t2, const char *actual, const char *expected, const char *file,
                     int line)
{
    return qCompare(QByteArray::fromStdString(t1.dump()), QByteArray::fromStdString(t2.dump()), actual, expected, file,
                    line);
}
} // namespace QTest

namespace vz::test {

struct RawResponse {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

// Parses one HTTP/1.1 answer read up to the closing of the connection.
inline RawResponse parseResponse(const QByteArray &bytes)
{
    RawResponse out;
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return out;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    out.status = statusLine.value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            out.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    out.body = bytes.mid(end + 4);
    return out;
}

// A device-login body. (Plain strings: moc misreads raw strings with unpaired quotes.)
inline QByteArray loginBody(const QByteArray &user, const QByteArray &device)
{
    return "{\"userId\":\"" + user + "\",\"deviceId\":\"" + device + "\"}";
}

// The private cluster's address ("postgresql://vz@127.0.0.1:PORT"), or empty for SQLite.
inline QString postgresAddress()
{
    const QByteArray file = qgetenv("VUZERED_TEST_POSTGRES");
    if (file.isEmpty())
        return {};
    QFile f(QString::fromLocal8Bit(file));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the PostgreSQL address file %s", file.constData());
    return QString::fromUtf8(f.readAll().trimmed());
}

inline bool onPostgres()
{
    return !qEnvironmentVariableIsEmpty("VUZERED_TEST_POSTGRES");
}

// Runs psql against the cluster; true when it succeeded.
inline bool psql(const QString &database, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("psql"), {QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-qAt"),
                                     QStringLiteral("-d"), postgresAddress() + QLatin1Char('/') + database,
                                     QStringLiteral("-c"), sql});
    p.waitForFinished(30000);
    if (p.exitCode() != 0)
        qWarning("psql: %s", p.readAllStandardError().constData());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class ServerProcess {
public:
    ServerProcess()
    {
        if (onPostgres()) {
            m_database = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
            if (!psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE ") + m_database))
                qFatal("cannot create a test database");
        }
    }
    ~ServerProcess()
    {
        stop();
        if (!m_database.isEmpty())
            psql(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS ") + m_database + " WITH (FORCE)");
    }
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    static QString binary() { return QCoreApplication::applicationDirPath() + QStringLiteral("/vuzered-server"); }
    QString dataDir() const { return m_dir.path(); }
    QString databaseName() const { return m_database; }
    // --data, plus --database on PostgreSQL: what every sub-command needs.
    QStringList storageArgs() const
    {
        QStringList args{QStringLiteral("--data"), m_dir.path()};
        if (!m_database.isEmpty())
            args << QStringLiteral("--database") << postgresAddress() + QLatin1Char('/') + m_database;
        return args;
    }

    // Starts `serve` and waits for its "listening on" line. False when it exited instead.
    bool start(const QStringList &extra = {})
    {
        stop();
        m_process.setProgram(binary());
        m_process.setArguments(QStringList{QStringLiteral("serve"), QStringLiteral("--listen"),
                                           QStringLiteral("127.0.0.1:0")} +
                               storageArgs() + extra);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        QByteArray out;
        QElapsedTimer waited;
        waited.start();
        while (!out.contains('\n') && waited.elapsed() < 30000 && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(200);
            out += m_process.readAllStandardOutput();
            log();
        }
        const qsizetype at = out.lastIndexOf(':');
        m_port = at > 0 ? quint16(out.mid(at + 1).trimmed().toUInt()) : 0;
        return m_port != 0;
    }
    int exitCode() const { return m_process.exitCode(); }
    QByteArray log()
    {
        if (m_process.isOpen())
            m_log += m_process.readAllStandardError();
        return m_log;
    }
    bool waitForExit(int ms = 30000)
    {
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms);
    }

    // SIGKILL: no shutdown of any kind.
    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGKILL);
            m_process.waitForFinished(10000);
        }
    }
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000))
                kill();
        }
        log();
    }

    quint16 port() const { return m_port; }
    QString origin() const { return QStringLiteral("http://127.0.0.1:") + QString::number(m_port); }

    // Runs a sub-command with the storage arguments; its exit code, and its output in `out`.
    int run(const QStringList &args, QByteArray *out = nullptr) const
    {
        QProcess p;
        p.start(binary(), args + storageArgs());
        p.waitForFinished(60000);
        if (out)
            *out = p.readAllStandardOutput() + p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // One request on a new connection, answered and closed.
    RawResponse request(const QByteArray &method, const QByteArray &target, const QByteArray &body = {},
                        const QList<QPair<QByteArray, QByteArray>> &headers = {}) const
    {
        QByteArray bytes = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        for (const auto &[name, value] : headers)
            bytes += name + ": " + value + "\r\n";
        if (!body.isEmpty() || method == "POST")
            bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        bytes += "\r\n" + body;
        return parseResponse(exchange(bytes));
    }

    QByteArray exchange(const QByteArray &bytes) const
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
        if (!socket.waitForConnected(10000))
            return {};
        socket.write(bytes);
        QByteArray answer;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(30000))
            answer += socket.readAll();
        return answer + socket.readAll();
    }

    // A device login with a new identity (or the one given); the bearer header for it.
    QByteArray login(const QString &identity = QUuid::createUuid().toString(QUuid::WithoutBraces)) const
    {
        const QByteArray id = identity.toUtf8();
        const RawResponse r = request("POST", "/api/v1/auth/device-login", loginBody(id, id));
        const qsizetype start = r.body.indexOf(":\"") + 2;
        return r.status == 200 ? "Bearer " + r.body.mid(start, r.body.lastIndexOf('"') - start) : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_database;
    QByteArray m_log;
    quint16 m_port = 0;
};

} // namespace vz::test
