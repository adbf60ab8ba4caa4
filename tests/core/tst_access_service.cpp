// AccessService against a loopback server: server base, device identity, device login with
// its fallback path, and the read mark's report.
#include "loopback_http_server.h"
#include "platform/environment.h"
#include "run_task.h"
#include "services/access_service.h"
#include "store/preferences_store.h"
#include "test_main.h"

#include <QCoroTimer>
#include <QRegularExpression>
#include <QTest>

using namespace vz;
using vz::test::LoopbackHttpServer;
using vz::test::Reply;
using vz::test::runTask;
using vz::test::runVoidTask;

namespace {

// Routes the tests set replies on: device login first, dev login as the fallback, then the read
// report.
const QByteArray kDevicePath = "/api/v1/auth/device-login";
const QByteArray kDevPath = "/api/v1/auth/dev-login";
const QByteArray kReadPath = "/api/v1/content/read";

// A secure store whose every call waits a turn of the event loop, like the real one, so
// that two callers can overlap. Counts the writes per key.
class SlowSecureStore final : public SecureStore {
public:
    // Each read first sleeps 1 ms, so callers started together are still waiting when the others
    // start.
    QCoro::Task<SecureRead> readEntry(QString key) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        co_return SecureRead{inner.values.contains(key) ? std::optional<QString>(inner.values.value(key))
                                                        : std::nullopt,
                             false};
    }
    QCoro::Task<bool> write(QString key, QString value) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        // Counted per key so a test can prove the device id is written only once.
        ++writes[key];
        inner.values.insert(key, value);
        co_return true;
    }
    MemorySecureStore inner;
    QHash<QString, int> writes;
};

// Every message of the run, to prove that no token is ever logged.
QStringList g_messages;
// Message handler that keeps every logged message in `g_messages` for `tokenNeverLogged`.
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message) { g_messages.append(message); }

struct Fixture {
    MemoryEnvironment env;
    LoopbackHttpServer server;
    bool start()
    {
        if (!server.start())
            return false;
        // Points `api_base_url` at the loopback server so the service sends its requests there.
        runVoidTask(env.prefs().setString("api_base_url", server.origin()));
        return true;
    }
};

QByteArray loginBody(const QString &id)
{
    // Expected login body: `userId` and `deviceId` both carry the device id.
    return "{\"userId\":\"" + id.toUtf8() + "\",\"deviceId\":\"" + id.toUtf8() + "\"}";
}

} // namespace

namespace vz {

class TestAccessService : public QObject {
    Q_OBJECT

private slots:
    void apiBase_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("expected");
        // An absent key gives the built-in base, an empty one gives an empty base (offline), and
        // any other value comes back untouched, spaces and trailing slash included.
        QTest::newRow("absent: the built-in origin") << std::optional<QString>() << QString(VUZERED_DEFAULT_API_BASE);
        QTest::newRow("empty: offline") << std::optional<QString>("") << QString();
        QTest::newRow("kept exactly") << std::optional<QString>(" https://x.example/p/ ") << " https://x.example/p/ ";
    }
    void apiBase()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, expected);
        MemoryEnvironment env;
        if (stored)
            runVoidTask(env.prefs().setString("api_base_url", *stored));
        QCOMPARE(runTask(AccessService::getApiBase()), std::optional<QString>(expected));
        // The built-in base is either a loopback address or an https origin.
        QVERIFY(QUrl(AccessService::defaultApiBase()).host() == QLatin1String("127.0.0.1")
                || QUrl(AccessService::defaultApiBase()).scheme() == QLatin1String("https"));
    }

    void deviceIdIsCreatedOnceForOverlappingCallers()
    {
        MemoryEnvironment env;
        SlowSecureStore store;
        env.secureStore = &store;
        std::optional<QString> first, second, third;
        QObject context;
        int done = 0;
        // All three calls start before any finishes; the slow store makes them overlap, and each
        // must get the same identity.
        QCoro::connect(AccessService::getDeviceId(), &context, [&](QString id) { first = id; ++done; });
        QCoro::connect(AccessService::getDeviceId(), &context, [&](QString id) { second = id; ++done; });
        QCoro::connect(AccessService::getDeviceId(), &context, [&](QString id) { third = id; ++done; });
        QTRY_COMPARE(done, 3);
        // Checks the version-4 UUID shape: a 4 as the version digit and 8, 9, a or b as the
        // variant digit.
        static const QRegularExpression uuidV4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
        QVERIFY2(uuidV4.match(*first).hasMatch(), qPrintable(*first));
        QCOMPARE(*second, *first);
        QCOMPARE(*third, *first);
        // One write for three overlapping callers.
        QCOMPARE(store.writes.value("device_id"), 1);
        QCOMPARE(store.inner.values.value("device_id"), *first);
        // Later callers read the stored identity.
        QCOMPARE(runTask(AccessService::getDeviceId()), first);
        QCOMPARE(store.writes.value("device_id"), 1);
    }

    void deviceIdOverride_data()
    {
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("expected");
        QTest::newRow("override wins") << "given-id" << "given-id";
        // An empty override falls back to the stored id.
        QTest::newRow("empty override ignored") << "" << "stored-id";
    }
    void deviceIdOverride()
    {
        QFETCH(QString, override);
        QFETCH(QString, expected);
        MemoryEnvironment env;
        env.secure().values.insert("device_id", "stored-id");
        runVoidTask(env.prefs().setString("device_id_override", override));
        QCOMPARE(runTask(AccessService::getDeviceId()), std::optional<QString>(expected));
        // The override is never written over the stored identity.
        QCOMPARE(env.secure().values.value("device_id"), QString("stored-id"));
    }

    // A store that cannot be read (a locked keyring, a failing backend) may still hold the
    // identity: no identity is created or written then, and no login is made; once
    // readable, the stored one is used.
    void unreadableStoreNeverReplacesTheIdentity_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("identity stored") << "11111111-2222-4333-8444-555555555555";
        QTest::newRow("none stored") << "";
    }
    void unreadableStoreNeverReplacesTheIdentity()
    {
        QFETCH(QString, stored);
        MemoryEnvironment env;
        if (!stored.isEmpty())
            env.secure().values.insert("device_id", stored);
        env.secure().failReads = true;
        // With reads failing, `getDeviceId` yields nothing.
        QVERIFY(!runTask(AccessService::getDeviceId()));
        // No login either: the identity is not known.
        LoopbackHttpServer server;
        QVERIFY(server.start());
        // `value_or` folds "the task gave nothing" and "the task gave no token" into one empty
        // result.
        QVERIFY(!runTask(AccessService::_ensureToken(server.origin(), true)).value_or(QString()));
        QCOMPARE(server.requestCount(), 0);
        // For the "none stored" row, `value()` on a missing key gives an empty text, equal to the
        // empty `stored`.
        QCOMPARE(env.secure().values.value("device_id"), stored);

        // Once readable, the stored id comes back; with none stored, a new one is made and
        // written.
        env.secure().failReads = false;
        const auto id = runTask(AccessService::getDeviceId());
        QVERIFY(id);
        if (!stored.isEmpty())
            QCOMPARE(*id, stored);
        QCOMPARE(env.secure().values.value("device_id"), *id);
    }

    void deviceIdStoreFailureIsRaised()
    {
        MemoryEnvironment env;
        env.secure().failWrites = true;
        // The new identity cannot be written, so none is returned.
        QVERIFY(!runTask(AccessService::getDeviceId()));
        // The login absorbs it: no identity, no login request, no token.
        LoopbackHttpServer server;
        QVERIFY(server.start());
        // The task finished (outer value present) with no token inside.
        QCOMPARE(runTask(AccessService::_ensureToken(server.origin(), true)),
                 std::optional<std::optional<QString>>(std::in_place, std::nullopt));
        QCOMPARE(server.requestCount(), 0);
    }

    void ensureToken_data()
    {
        // Columns: the cached token, whether the login is forced, the replies of the two login
        // paths, the expected token, the `auth_token` stored afterwards and the paths requested in
        // order.
        QTest::addColumn<QString>("cached");
        QTest::addColumn<bool>("force");
        QTest::addColumn<Reply>("first");
        QTest::addColumn<Reply>("second");
        QTest::addColumn<std::optional<QString>>("result");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArrayList>("paths");
        // The extra `user` field must not disturb reading the token.
        const Reply ok1 = Reply::json(R"({"token":"t1","user":{"id":1}})");
        const Reply ok2 = Reply::json(R"({"token":"t2"})");
        const auto none = std::optional<QString>();
        const auto both = QByteArrayList{kDevicePath, kDevPath};
        const auto firstOnly = QByteArrayList{kDevicePath};

        // A cached token without force answers at once and sends nothing.
        QTest::newRow("cached, not forced: no request") << "c" << false << ok1 << ok2 << std::optional<QString>("c") << "c" << QByteArrayList{};
        QTest::newRow("first path") << "" << false << ok1 << ok2 << std::optional<QString>("t1") << "t1" << firstOnly;
        QTest::newRow("forced replaces the cached token") << "c" << true << ok1 << ok2 << std::optional<QString>("t1") << "t1" << firstOnly;
        // A 404 on the device path moves on to the dev path.
        QTest::newRow("404 then the second path") << "" << false << Reply::withStatus(404) << ok2 << std::optional<QString>("t2") << "t2" << both;
        // A token in a 500 answer is not taken; the fallback still runs.
        QTest::newRow("500 then the second path") << "" << false << Reply::withStatus(500, R"({"token":"x"})") << ok2
                                                  << std::optional<QString>("t2") << "t2" << both;
        // A body cut off mid-token counts as a failure and moves on.
        QTest::newRow("cut body then the second path") << "" << false << Reply::cut("{\"token\":\"t", 200) << ok2
                                                       << std::optional<QString>("t2") << "t2" << both;
        // When both paths fail on a forced login, the cached token is returned and kept.
        QTest::newRow("both fail, forced: cached stays") << "c" << true << Reply::withStatus(404) << Reply::withStatus(503)
                                                        << std::optional<QString>("c") << "c" << both;
        QTest::newRow("both fail, nothing cached") << "" << false << Reply::withStatus(404) << Reply::withStatus(404) << none << "" << both;
        // A readable 200 answer without a token ends the attempt; the dev path is not tried.
        QTest::newRow("200 without token: second not tried") << "" << false << Reply::json("{}") << ok2 << none << "" << firstOnly;
        QTest::newRow("200 without token, forced: cached") << "c" << true << Reply::json(R"({"tok":"x"})") << ok2
                                                          << std::optional<QString>("c") << "c" << firstOnly;
        // A non-text token counts as no token.
        QTest::newRow("200 with a number token") << "" << false << Reply::json(R"({"token":5})") << ok2 << none << "" << firstOnly;
        // An empty token leaves the cached one in place.
        QTest::newRow("200 with an empty token keeps the cached") << "c" << true << Reply::json(R"({"token":""})") << ok2
                                                                 << std::optional<QString>("c") << "c" << firstOnly;
        QTest::newRow("HTML with 200") << "" << false << Reply::html() << ok2 << none << "" << firstOnly;
        QTest::newRow("200 with an array") << "" << false << Reply::json(R"(["token"])") << ok2 << none << "" << firstOnly;
        // JSON nested 100000 levels deep on a 200 answer yields no new token, and the cached one
        // is returned.
        QTest::newRow("200 nested 100000 deep") << "c" << true
                                                << Reply::json(QByteArray(100000, '[') + QByteArray(100000, ']')) << ok2
                                                << std::optional<QString>("c") << "c" << firstOnly;
        // A 5 MiB answer exceeds the read bound and is treated like a failed path.
        QTest::newRow("answer beyond the size bound then the second path")
            << "" << false << Reply::streamed(5 * 1024 * 1024) << ok2 << std::optional<QString>("t2") << "t2" << both;
    }
    void ensureToken()
    {
        QFETCH(QString, cached);
        QFETCH(bool, force);
        QFETCH(Reply, first);
        QFETCH(Reply, second);
        QFETCH(std::optional<QString>, result);
        QFETCH(QString, stored);
        QFETCH(QByteArrayList, paths);

        Fixture f;
        QVERIFY(f.start());
        if (!cached.isEmpty())
            f.env.secure().values.insert("auth_token", cached);
        // A fixed device id makes the expected login body known.
        f.env.secure().values.insert("device_id", "0f0e0d0c-0b0a-4908-8706-050403020100");
        f.server.setReply(kDevicePath, first);
        f.server.setReply(kDevPath, second);

        const auto token = runTask(AccessService::_ensureToken(f.server.origin(), force));
        // The outer value is present only if the task finished.
        QVERIFY(token);
        QCOMPARE(*token, result);
        QCOMPARE(f.env.secure().values.value("auth_token"), stored);
        QByteArrayList seen;
        for (const auto &request : f.server.requests()) {
            seen.append(request.path);
            QCOMPARE(request.method, QByteArray("POST"));
            // Both login paths get the same JSON body, and neither carries an `Authorization`
            // header.
            QCOMPARE(request.body, loginBody("0f0e0d0c-0b0a-4908-8706-050403020100"));
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
            QVERIFY(!request.hasHeader("Authorization"));
        }
        QCOMPARE(seen, paths);
    }

    // The one slow case: the first path never answers and is given up after 6 seconds.
    void silentFirstPathFallsBackAfterItsTimeout()
    {
        Fixture f;
        QVERIFY(f.start());
        f.server.setReply(kDevicePath, Reply::never());
        f.server.setReply(kDevPath, Reply::json(R"({"token":"late"})"));
        // `runTask` is given 20 seconds, room for the wait on the silent path plus the fallback.
        QCOMPARE(runTask(AccessService::_ensureToken(f.server.origin(), true), 20000),
                 std::optional<std::optional<QString>>(QString("late")));
        // Targets read "METHOD path", in the order requested.
        QCOMPARE(f.server.targets(), QByteArrayList({"POST " + kDevicePath, "POST " + kDevPath}));
    }

    void refreshIdentity_data()
    {
        QTest::addColumn<QString>("suffix");       // appended to the server origin; "-" for offline
        QTest::addColumn<QByteArrayList>("targets");
        QTest::newRow("offline sends nothing") << "-" << QByteArrayList{};
        QTest::newRow("forced login") << "" << QByteArrayList{"POST " + kDevicePath};
        // The URL is built by plain concatenation ("…//api/…"); Qt's HTTP stack merges the
        // doubled slash in the request line it sends.
        QTest::newRow("base with a trailing slash") << "/" << QByteArrayList{"POST " + kDevicePath};
        QTest::newRow("base with a path prefix") << "/v" << QByteArrayList{"POST /v" + kDevicePath};
    }
    void refreshIdentity()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArrayList, targets);
        Fixture f;
        QVERIFY(f.start());
        f.env.secure().values.insert("auth_token", "old");
        // The `-` suffix stores an empty base, which means offline.
        runVoidTask(f.env.prefs().setString("api_base_url", suffix == "-" ? QString() : f.server.origin() + suffix));
        f.server.setDefaultReply(Reply::json(R"({"token":"new"})"));
        // `refreshIdentity` makes a forced login; offline it sends nothing and keeps the old
        // token.
        QVERIFY(runVoidTask(AccessService::refreshIdentity()));
        QCOMPARE(f.server.targets(), targets);
        QCOMPARE(f.env.secure().values.value("auth_token"), targets.isEmpty() ? QString("old") : QString("new"));
        // Offline, no device id is even created.
        if (suffix == "-")
            QVERIFY(!f.env.secure().values.contains("device_id"));
    }

    void markRead_data()
    {
        QTest::addColumn<QString>("cachedToken");
        QTest::addColumn<Reply>("loginReply");
        QTest::addColumn<Reply>("readReply");
        QTest::addColumn<QByteArrayList>("targets");
        QTest::addColumn<QByteArray>("authorization");
        const QByteArray read = "POST " + kReadPath;
        // With a cached token, no login is made and the read report carries it.
        QTest::newRow("cached token") << "tok-1" << Reply::withStatus(404) << Reply::json("{}") << QByteArrayList{read}
                                      << QByteArray("Bearer tok-1");
        // With no token cached, the login runs first and its token is used.
        QTest::newRow("token from a login first") << "" << Reply::json(R"({"token":"tok-2"})") << Reply::json("{}")
                                                  << QByteArrayList{"POST " + kDevicePath, read} << QByteArray("Bearer tok-2");
        // When both logins fail, the report is still sent, without authorisation.
        QTest::newRow("no token: sent without authorisation")
            << "" << Reply::withStatus(404) << Reply::json("{}")
            << QByteArrayList{"POST " + kDevicePath, "POST " + kDevPath, read} << QByteArray();
        // A 500 on the report leaves the local mark in place, and `markRead` still succeeds.
        QTest::newRow("server error leaves the local mark") << "tok-1" << Reply::withStatus(404) << Reply::withStatus(500)
                                                            << QByteArrayList{read} << QByteArray("Bearer tok-1");
    }
    void markRead()
    {
        QFETCH(QString, cachedToken);
        QFETCH(Reply, loginReply);
        QFETCH(Reply, readReply);
        QFETCH(QByteArrayList, targets);
        QFETCH(QByteArray, authorization);

        Fixture f;
        QVERIFY(f.start());
        if (!cachedToken.isEmpty())
            f.env.secure().values.insert("auth_token", cachedToken);
        f.server.setReply(kDevicePath, loginReply);
        f.server.setReply(kDevPath, loginReply);
        f.server.setReply(kReadPath, readReply);

        QVERIFY(runVoidTask(AccessService::markRead(QStringLiteral("stage_01"), QStringLiteral("灯.1"))));
        // `read_map` is a JSON object from "stage.section" to the mark's clock time in
        // milliseconds.
        QCOMPARE(f.env.prefs().getString("read_map"),
                 std::optional<QString>(QStringLiteral("{\"stage_01.灯.1\":%1}").arg(f.env.clock->nowMs())));
        QCOMPARE(f.server.targets(), targets);
        const auto reads = f.server.requestsTo(kReadPath);
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads[0].body, QByteArray("{\"stage\":\"stage_01\",\"section\":\"灯.1\"}"));
        QCOMPARE(reads[0].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(reads[0].header("Authorization"), authorization);
        // With no token, the header is absent rather than empty.
        QCOMPARE(reads[0].hasHeader("Authorization"), !authorization.isEmpty());
    }

    void markReadOfflineWritesLocallyOnly()
    {
        Fixture f;
        QVERIFY(f.start());
        // An empty base makes the service offline.
        runVoidTask(f.env.prefs().setString("api_base_url", ""));
        runVoidTask(f.env.prefs().setString("read_map", R"({"stage_01.1.1":5})"));
        QVERIFY(runVoidTask(AccessService::markRead("stage_01", "1.1")));
        // The fixed clock moves 1000 ms between the marks, so the first entry reads t − 1000 and
        // the second t; the earlier value 5 is replaced.
        f.env.fixedClock().advanceMs(1000);
        QVERIFY(runVoidTask(AccessService::markRead("stage_02", "zhu")));
        const qint64 t = f.env.clock->nowMs();
        QCOMPARE(f.env.prefs().getString("read_map"),
                 std::optional<QString>(QString(R"({"stage_01.1.1":%1,"stage_02.zhu":%2})").arg(t - 1000).arg(t)));
        QCOMPARE(f.server.requestCount(), 0);
        // These queries answer from the local map alone.
        QCOMPARE(runTask(AccessService::readEverSections("stage_02")), std::optional<QStringList>(QStringList{"zhu"}));
        QCOMPARE(runTask(AccessService::_wasReadEver("stage_01", "1.1")), std::optional<bool>(true));
        QCOMPARE(runTask(AccessService::_wasReadEver("stage_01", "1.2")), std::optional<bool>(false));
        // Both marks count towards the weekly read count.
        QCOMPARE(runTask(AccessService::getWeeklyProgress())->value("readCount").toInt(), 2);
    }

    // A new mark keeps the readable entries; whatever of the stored map could not be read
    // is kept aside under "read_map_unreadable" before the map is written.
    void markKeepsAnUnreadableMapAside_data()
    {
        QTest::addColumn<QString>("stored"); // a number: stored as an integer, not a text
        QTest::addColumn<QString>("kept");   // the other entries of the new map
        QTest::addColumn<QString>("aside");  // empty: nothing kept aside
        QTest::newRow("intact") << R"({"stage_01.1.2":5})" << R"("stage_01.1.2":5,)" << "";
        QTest::newRow("not an object") << "[1,2]" << "" << "[1,2]";
        QTest::newRow("one bad entry") << R"({"stage_01.1.2":5,"x":"bad","stage_01.1.3":null})"
                                       << R"("stage_01.1.2":5,)" << R"({"stage_01.1.2":5,"x":"bad","stage_01.1.3":null})";
        QTest::newRow("cut off") << "{\"stage_01.1.2\":5,\"stage_01.1.3\":17" << R"("stage_01.1.2":5,)"
                                 << "{\"stage_01.1.2\":5,\"stage_01.1.3\":17";
        QTest::newRow("an integer instead of a text") << "5" << "" << "5";
    }
    void markKeepsAnUnreadableMapAside()
    {
        QFETCH(QString, stored);
        QFETCH(QString, kept);
        QFETCH(QString, aside);
        MemoryEnvironment env;
        runVoidTask(env.prefs().setString("api_base_url", ""));
        bool isNumber = false;
        // A number is stored with `setInt`, to test a map that is not a text at all.
        const qint64 number = stored.toLongLong(&isNumber);
        if (isNumber)
            runVoidTask(env.prefs().setInt("read_map", number));
        else
            runVoidTask(env.prefs().setString("read_map", stored));
        QVERIFY(runVoidTask(AccessService::markRead("stage_01", "1.1")));
        // The new map holds the readable entries kept, then the new entry at the current time.
        QCOMPARE(env.prefs().getString("read_map"),
                 std::optional<QString>("{" + kept + QString(R"("stage_01.1.1":%1})").arg(env.clock->nowMs())));
        // The aside key holds the whole original text whenever any of it was unreadable, even when
        // some entries were kept; otherwise the key is absent.
        QCOMPARE(env.prefs().getString("read_map_unreadable"),
                 aside.isEmpty() ? std::optional<QString>() : std::optional<QString>(aside));
    }

    void tokenNeverLogged()
    {
        Fixture f;
        QVERIFY(f.start());
        const QString token = "secret-token-value-42";
        f.server.setReply(kDevicePath, Reply::json(R"({"token":"secret-token-value-42"})"));
        f.server.setReply(kReadPath, Reply::withStatus(500, "secret-token-value-42"));
        g_messages.clear();
        // Every message goes to the recorder until the previous handler is put back.
        const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
        runTask(AccessService::_ensureToken(f.server.origin(), true));
        runVoidTask(AccessService::markRead("stage_01", "1.1"));
        // A forced login whose answer carries the token text under another key must not log it
        // either.
        f.server.setReply(kDevicePath, Reply::json(R"({"x":"secret-token-value-42"})"));
        runTask(AccessService::_ensureToken(f.server.origin(), true));
        qInstallMessageHandler(previous);
        // Proves the token was really sent, so its absence from the log means something.
        QCOMPARE(f.server.requestsTo(kReadPath).value(0).header("Authorization"), "Bearer " + token.toUtf8());
        for (const QString &message : std::as_const(g_messages))
            QVERIFY2(!message.contains(token), qPrintable(message));
    }
};

} // namespace vz

// Entry point running the `TestAccessService` slots.
VUZERED_TEST_MAIN(vz::TestAccessService)
#include "tst_access_service.moc"
