// SyncService against a loopback server: the merge, push and pull requests byte for byte,
// the write-back by JSON type, malformed answers, and local changes made while an answer
// is on its way.
#include "app/startup_tasks.h"
#include "loopback_http_server.h"
#include "platform/environment.h"
#include "run_task.h"
#include "services/access_service.h"
#include "services/sync_service.h"
#include "store/preferences_store.h"
#include "test_main.h"

#include <QTest>

using namespace vz;
using vz::test::LoopbackHttpServer;
using vz::test::Reply;
using vz::test::runTask;
using vz::test::runVoidTask;

namespace {

// Request paths the loopback server matches replies by; the expected targets combine each with its
// method, as in "POST " + kMerge.
const QByteArray kMerge = "/api/v1/sync/merge";
const QByteArray kPush = "/api/v1/sync/push";
const QByteArray kPull = "/api/v1/sync/pull";
// Default reply for merge and pull. Where a test expects last_sync_time to be "S1", that value
// comes from this reply.
const QByteArray kEmptyAnswer = R"({"entries":[],"server_time":"S1"})";

// Gives each test its own in-memory environment and a fresh loopback server; SyncService itself is
// shared, so each test calls init() after setting up its Fixture.
struct Fixture {
    MemoryEnvironment env;
    LoopbackHttpServer server;
    // Returns false only when the server cannot start, and then stores nothing. Otherwise it
    // points api_base_url at the server, optionally stores the token, and gives all three paths a
    // successful default reply.
    bool start(bool withToken = true)
    {
        if (!server.start())
            return false;
        set("api_base_url", server.origin());
        // The token goes into the secure store, not into the preferences; the "Bearer tok" headers
        // checked later come from this value.
        if (withToken)
            env.secure().values.insert("auth_token", "tok");
        server.setReply(kMerge, Reply::json(kEmptyAnswer));
        server.setReply(kPush, Reply::json("{}"));
        server.setReply(kPull, Reply::json(kEmptyAnswer));
        return true;
    }
    // runVoidTask drives the store's task to its end, so the value is written before the next step
    // of the test.
    void set(const QString &key, const QString &value) { runVoidTask(env.prefs().setString(key, value)); }
    // Gives the stored JSON in dumped form, so a check sees its type as well as its value: 3, 3.0
    // and "3" all differ. When nothing is stored under the key, it gives the "<absent>" marker
    // used throughout the expected data.
    QString stored(const QString &key)
    {
        const auto value = env.prefs().raw(key);
        return value ? QString::fromStdString(value->dump()) : QStringLiteral("<absent>");
    }
};

// Runs a task while the test goes on; `done` turns true when it ends, `ok` tells whether
// it ended without an exception.
struct Background {
    // Object the completion callback is attached to; it lives exactly as long as the Background,
    // whose fields that callback writes.
    QObject context;
    bool done = false;
    bool ok = false;
    // The task starts at once. The test then waits with the QTRY macros, which spin the event loop
    // so that the task and the server can make progress.
    explicit Background(QCoro::Task<> task)
    {
        QCoro::connect(vz::test::detail::catchingVoid(std::move(task)), &context, [this](bool finished) {
            ok = finished;
            done = true;
        });
    }
};

} // namespace

namespace vz {

// Each slot checks one behaviour of the SyncService singleton against loopback replies, by
// comparing the requests sent and the preferences left behind.
class TestSyncService : public QObject {
    Q_OBJECT

private slots:
    // No server is needed here, because init() only reads and writes the preferences.
    void initCreatesTheSyncDeviceIdOnce()
    {
        MemoryEnvironment env;
        SyncService &service = SyncService::instance();
        QVERIFY(runVoidTask(service.init()));
        // The id is the fixed clock's time at the first init(), written as decimal text.
        const QString created = QString::number(env.clock->nowMs());
        QCOMPARE(env.prefs().getString("device_id"), std::optional<QString>(created));
        // If init() made a new id, this 5000 ms step would change it; the test expects the same
        // text afterwards.
        env.fixedClock().advanceMs(5000);
        QVERIFY(runVoidTask(service.init()));
        // m_deviceId is read directly, which shows that the second init() loaded the stored id
        // rather than creating a fresh one.
        QCOMPARE(service.m_deviceId, created);
        QCOMPARE(&SyncService::instance(), &service);
    }

    // Each row removes one prerequisite. The first row shows that when nothing is stored, the
    // service does not fall back to a default origin.
    void nothingIsSentWithoutBaseOrToken_data()
    {
        QTest::addColumn<bool>("storeBase");
        QTest::addColumn<bool>("storeToken");
        QTest::newRow("no base stored (the default origin is not used)") << false << true;
        QTest::newRow("empty base") << true << true;
        QTest::newRow("no token") << true << false;
    }
    void nothingIsSentWithoutBaseOrToken()
    {
        QFETCH(bool, storeBase);
        QFETCH(bool, storeToken);
        Fixture f;
        QVERIFY(f.start(storeToken));
        // Start() stored the server's origin, so it is removed here; rows that keep a base then
        // store an empty one.
        runVoidTask(f.env.prefs().remove("api_base_url"));
        if (storeBase)
            f.set("api_base_url", "");
        // A pending synced change makes sure that zero requests means the service held back, and
        // not that it had nothing to send.
        f.set("read_map", R"({"stage_01.1.1":1})");
        SyncService &service = SyncService::instance();
        QVERIFY(runVoidTask(service.init()));
        // The filled default means that a task which throws also fails this check. It passes only
        // when fullMerge finishes and returns an empty optional.
        QVERIFY(!runTask(service.fullMerge()).value_or(Json::object()).has_value());
        QVERIFY(runVoidTask(service.sync()));
        QCOMPARE(f.server.requestCount(), 0);
    }

    // The start-up sequence as the splash gate runs it, byte for byte.
    void startupSequenceRequests()
    {
        // A fresh Fixture with the stored device id makes the request bodies predictable.
        Fixture f;
        QVERIFY(f.start());
        f.set("device_id", "1765000000000");
        // Values of four JSON types: text, integer, boolean and double. update_frequency is stored
        // as well, but it is not a synced key and is missing from the expected entries.
        f.set("read_map", R"({"stage_01.1.1":1765000000123})");
        runVoidTask(f.env.prefs().setInt("settings_font", 3));
        f.set("update_frequency", "daily");
        runVoidTask(f.env.prefs().setBool("bookmark_last", true));
        runVoidTask(f.env.prefs().setDouble("settings_scale", 1.5));
        // A server time with a colon and a plus, so that the pull's since parameter shows the
        // percent-encoding.
        f.server.setReply(kMerge, Reply::json(R"({"entries":[],"server_time":"2026-12-16T08:00:00.000+01:00"})"));
        f.server.setReply(kPull, Reply::json(R"({"entries":[],"server_time":"S2"})"));

        // The sequence is started without being awaited. The pull is the last request, and
        // last_sync_time becomes "S2" only when that pull has been applied.
        startup::startSynchronisation();
        QVERIFY(f.server.waitForRequests(3));
        QTRY_COMPARE(f.env.prefs().getString("last_sync_time"), std::optional<QString>("S2"));

        // The order is merge, then push, then pull, and the pull asks for changes since the
        // merge's server time.
        QCOMPARE(f.server.targets(), QByteArrayList({"POST " + kMerge, "POST " + kPush,
                                                     "GET " + kPull + "?since=2026-12-16T08%3A00%3A00.000%2B01%3A00"}));
        // read_map travels as a JSON string with its inner quotes escaped, while the other keys
        // keep their own JSON types. Every entry carries the same updated_at, in the millisecond
        // form that updatedAtFormat checks.
        const QByteArray entries =
            "[{\"key\":\"read_map\",\"value\":\"{\\\"stage_01.1.1\\\":1765000000123}\",\"updated_at\":\"2026-12-16T09:00:00.000\"},"
            R"({"key":"settings_font","value":3,"updated_at":"2026-12-16T09:00:00.000"},)"
            R"({"key":"bookmark_last","value":true,"updated_at":"2026-12-16T09:00:00.000"},)"
            R"({"key":"settings_scale","value":1.5,"updated_at":"2026-12-16T09:00:00.000"}])";
        const QByteArray body = R"({"device_id":"1765000000000","entries":)" + entries + "}";
        const auto &requests = f.server.requests();
        // Merge and push send the same body, with the same JSON headers and the same token.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(requests[i].body, body);
            QCOMPARE(requests[i].header("Content-Type"), QByteArray("application/json"));
            QCOMPARE(requests[i].header("Authorization"), QByteArray("Bearer tok"));
        }
        // The GET pull carries the token but has no body and no Content-Type.
        QCOMPARE(requests[2].body, QByteArray());
        QCOMPARE(requests[2].header("Authorization"), QByteArray("Bearer tok"));
        QVERIFY(!requests[2].hasHeader("Content-Type"));
    }

    // Only keys outside the synced set are stored, so the merge sends an empty list and no push
    // follows.
    void withoutSyncedKeys()
    {
        Fixture f;
        QVERIFY(f.start());
        f.set("device_id", "7");
        f.set("update_frequency", "daily");
        f.server.setReply(kPull, Reply::json(R"({"entries":[],"server_time":"T:1"})"));
        SyncService &service = SyncService::instance();
        QVERIFY(runVoidTask(service.init()));
        QVERIFY(runTask(service.fullMerge()).value_or(std::nullopt).has_value());
        QVERIFY(runVoidTask(service.sync()));
        // No push, and the pull of this run already carries the merge's server time.
        QCOMPARE(f.server.targets(), QByteArrayList({"POST " + kMerge, "GET " + kPull + "?since=S1"}));
        // The merge is still sent with the device id, even though there are no entries.
        QCOMPARE(f.server.requests()[0].body, QByteArray(R"({"device_id":"7","entries":[]})"));
        QCOMPARE(f.env.prefs().getString("last_sync_time"), std::optional<QString>("T:1"));
    }

    // A merge that fails with an error status returns no value, which the test's first check
    // confirms; the pull then runs without a since parameter.
    void pullWithoutServerTime()
    {
        Fixture f;
        QVERIFY(f.start());
        f.server.setReply(kMerge, Reply::withStatus(500));
        SyncService &service = SyncService::instance();
        QVERIFY(runVoidTask(service.init()));
        QVERIFY(!runTask(service.fullMerge()).value_or(Json::object()).has_value());
        QVERIFY(runVoidTask(service.sync()));
        // No push is sent, because no synced key is stored.
        QCOMPARE(f.server.targets(), QByteArrayList({"POST " + kMerge, "GET " + kPull}));
        QCOMPARE(f.server.requests()[1].query, QByteArray());
        // The "S1" comes from the pull's default reply.
        QCOMPARE(f.env.prefs().getString("last_sync_time"), std::optional<QString>("S1"));
    }

    // The rows fix the encoding. Letters, digits and -_.!~*'() stay as they are, every other ASCII
    // byte becomes %XX with uppercase hex, and non-ASCII text is encoded as its UTF-8 bytes.
    void sinceEncoding_data()
    {
        QTest::addColumn<QString>("serverTime");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("colon and plus") << "2026-12-16T08:00:00+08:00" << QByteArray("since=2026-12-16T08%3A00%3A00%2B08%3A00");
        QTest::newRow("kept characters") << "aZ09-_.!~*'()" << QByteArray("since=aZ09-_.!~*'()");
        QTest::newRow("reserved characters") << "/?#&=;,$@[] %" << QByteArray("since=%2F%3F%23%26%3D%3B%2C%24%40%5B%5D%20%25");
        QTest::newRow("non-ASCII as UTF-8") << QStringLiteral("é汉") << QByteArray("since=%C3%A9%E6%B1%89");
    }
    void sinceEncoding()
    {
        QFETCH(QString, serverTime);
        QFETCH(QByteArray, query);
        Fixture f;
        QVERIFY(f.start());
        // No merge runs here, so the stored value is the one the pull must send.
        f.set("last_sync_time", serverTime);
        SyncService &service = SyncService::instance();
        QVERIFY(runVoidTask(service.init()));
        QVERIFY(runVoidTask(service.sync()));
        // value(0) gives an empty request when no pull was made, so a missing pull fails this
        // comparison instead of reading out of range.
        QCOMPARE(f.server.requestsTo(kPull).value(0).query, query);
    }

    // The expected results follow the JSON type of the value. Integers stay integers, and any
    // fraction or exponent gives a double, even 3.0. Integers beyond the signed 64-bit range are
    // stored as doubles, while null, arrays and objects write nothing.
    void writeBackByType_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("3 is an integer") << QByteArray("3") << "3";
        QTest::newRow("negative integer") << QByteArray("-12") << "-12";
        QTest::newRow("3.0 is a double") << QByteArray("3.0") << "3.0";
        QTest::newRow("3.5 is a double") << QByteArray("3.5") << "3.5";
        QTest::newRow("1e2 is a double") << QByteArray("1e2") << "100.0";
        QTest::newRow("integer beyond 64 bits") << QByteArray("18446744073709551616") << "1.8446744073709552e+19";
        QTest::newRow("unsigned beyond the signed range") << QByteArray("9223372036854775808") << "9.223372036854776e+18";
        QTest::newRow("text") << QByteArray(R"("x")") << R"("x")";
        QTest::newRow("boolean") << QByteArray("false") << "false";
        QTest::newRow("null skipped") << QByteArray("null") << "<absent>";
        QTest::newRow("array skipped") << QByteArray(R"(["a"])") << "<absent>";
        QTest::newRow("object skipped") << QByteArray(R"({"a":1})") << "<absent>";
    }
    void writeBackByType()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, stored);
        Fixture f;
        QVERIFY(f.start());
        // A synced key without a type of its own keeps the JSON type it arrives with; the
        // following entry is applied all the same.
        f.server.setReply(kMerge, Reply::json(R"({"entries":[{"key":"bookmark_last","value":)" + value
                                              + R"(,"updated_at":"x"},{"key":"settings_next","value":1}],"server_time":"S"})"));
        SyncService &service = SyncService::instance();
        QVERIFY(runVoidTask(service.init()));
        // Truthy means the task finished without throwing; the returned value is not inspected.
        QVERIFY(runTask(service.fullMerge()));
        QCOMPARE(f.stored("bookmark_last"), stored);
        // This entry has no updated_at, but it is still written, as the integer 1.
        QCOMPARE(f.stored("settings_next"), QString("1"));
    }

    // Faults in the structure of the answer write nothing at all. Faults that the service meets
    // only after an earlier entry has been applied leave that entry written ("1") but store no
    // server time.
    void malformedAnswerStops_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("settingsA");   // written by an entry before the fault
        QTest::addColumn<QString>("lastSyncTime");
        const QByteArray a = R"({"key":"settings_a","value":1})";
        QTest::newRow("merge: not JSON") << kMerge << Reply::html() << "<absent>" << "<absent>";
        QTest::newRow("merge: an array") << kMerge << Reply::json("[]") << "<absent>" << "<absent>";
        QTest::newRow("merge: entries not a list") << kMerge << Reply::json(R"({"entries":{},"server_time":"S"})") << "<absent>" << "<absent>";
        QTest::newRow("merge: entries missing") << kMerge << Reply::json(R"({"server_time":"S"})") << "<absent>" << "<absent>";
        QTest::newRow("merge: key not a text") << kMerge << Reply::json(R"({"entries":[)" + a + R"(,{"key":5,"value":2}],"server_time":"S"})")
                                               << "1" << "<absent>";
        QTest::newRow("merge: server time missing") << kMerge << Reply::json(R"({"entries":[)" + a + "]}") << "1" << "<absent>";
        QTest::newRow("merge: server time a number") << kMerge << Reply::json(R"({"entries":[)" + a + R"(],"server_time":5})")
                                                     << "1" << "<absent>";
        QTest::newRow("merge: body cut short") << kMerge << Reply::cut(R"({"entries":[)", 500) << "<absent>" << "<absent>";
        // Valid JSON, but nested 100000 deep.
        const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
        QTest::newRow("merge: nested 100000 deep") << kMerge << Reply::json(deep) << "<absent>" << "<absent>";
        // A single value nested this deep also rejects the whole answer: settings_a, which comes
        // before it, stays absent.
        QTest::newRow("merge: one value nested too deep")
            << kMerge << Reply::json(R"({"entries":[)" + a + R"(,{"key":"settings_b","value":)" + deep + R"(}],"server_time":"S"})")
            << "<absent>" << "<absent>";
        // The reply streams a body of 5 MiB.
        QTest::newRow("merge: longer than the answer bound") << kMerge << Reply::streamed(5 * 1024 * 1024) << "<absent>" << "<absent>";
        // For the pull rows, the merge that ran first succeeded with the default reply, so "S1"
        // stays stored.
        QTest::newRow("pull: not JSON") << kPull << Reply::html() << "<absent>" << R"("S1")";
        QTest::newRow("pull: nested 100000 deep") << kPull << Reply::json(deep) << "<absent>" << R"("S1")";
        QTest::newRow("pull: server time missing") << kPull << Reply::json(R"({"entries":[)" + a + "]}") << "1" << R"("S1")";
        QTest::newRow("pull: body cut short") << kPull << Reply::cut("{", 50) << "<absent>" << R"("S1")";
    }
    void malformedAnswerStops()
    {
        QFETCH(QByteArray, path);
        QFETCH(Reply, reply);
        QFETCH(QString, settingsA);
        QFETCH(QString, lastSyncTime);
        Fixture f;
        QVERIFY(f.start());
        // A stored synced key makes sync() push before it pulls, so the pull rows pass through a
        // successful push.
        f.set("read_map", "{}");
        f.server.setReply(path, reply);
        SyncService &service = SyncService::instance();
        QVERIFY(runVoidTask(service.init()));
        // The wrapper discards the merge result, so runVoidTask reports only whether the merge
        // threw, which it must do here.
        if (path == kMerge) {
            QVERIFY(!runVoidTask([](SyncService &s) -> QCoro::Task<> { co_await s.fullMerge(); }(service)));
        } else {
            QVERIFY(runTask(service.fullMerge()));
            QVERIFY(!runVoidTask(service.sync()));
        }
        QCOMPARE(f.stored("settings_a"), settingsA);
        QCOMPARE(f.stored("last_sync_time"), lastSyncTime);
        // The last request is the faulty one, so no further request went out after the fault.
        QCOMPARE(f.server.requests().constLast().path, path);
    }

    void failedPushEndsSyncBeforeThePull()
    {
        Fixture f;
        QVERIFY(f.start());
        f.set("read_map", "{}");
        // An answer cut short makes sync() throw, and the only request is the push.
        f.server.setReply(kPush, Reply::cut("{", 10));
        SyncService &service = SyncService::instance();
        QVERIFY(runVoidTask(service.init()));
        QVERIFY(!runVoidTask(service.sync()));
        QCOMPARE(f.server.targets(), QByteArrayList({"POST " + kPush}));
        // A push answered with an error status is ignored: the pull follows.
        f.server.setReply(kPush, Reply::withStatus(500));
        QVERIFY(runVoidTask(service.sync()));
        // Only one pull in total: the second sync() went on to pull, after the push failed with an
        // error status.
        QCOMPARE(f.server.requestsTo(kPull).size(), 1);
    }

    // A read mark (and another synced change) made while the merge or pull is on its way
    // survives the server's answer; keys not changed meanwhile take the server's value.
    void localChangeDuringExchangeSurvives_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("changeLocally");
        QTest::addColumn<QString>("readMap");
        QTest::addColumn<QString>("settingsFont");
        // Worked trace: locally 1.1 is at 100 and 2.1 at 500, while the server has 900 and 50. The
        // later times win, giving 900 and 500, and the 777 mark made during the exchange is added.
        // The font keeps the local 14 changed meanwhile; otherwise it becomes the server's 20.
        QTest::newRow("merge, mark meanwhile") << kMerge << true << R"({"stage_01.1.1":900,"stage_02.2.1":500,"stage_03.zhu":777})" << "14";
        QTest::newRow("pull, mark meanwhile") << kPull << true << R"({"stage_01.1.1":900,"stage_02.2.1":500,"stage_03.zhu":777})" << "14";
        QTest::newRow("pull, nothing meanwhile: later marks win, other keys take the server's")
            << kPull << false << R"({"stage_01.1.1":900,"stage_02.2.1":500})" << "20";
    }
    void localChangeDuringExchangeSurvives()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, changeLocally);
        QFETCH(QString, readMap);
        QFETCH(QString, settingsFont);
        Fixture f;
        QVERIFY(f.start());
        f.set("read_map", R"({"stage_01.1.1":100,"stage_02.2.1":500})");
        runVoidTask(f.env.prefs().setInt("settings_font", 12));
        // The server knows a later mark of 1.1, an older one of 2.1, and another font size.
        const QByteArray answer = "{\"entries\":[{\"key\":\"read_map\",\"value\":\"{\\\"stage_01.1.1\\\":900,\\\"stage_02.2.1\\\":50}\"},"
                                  R"({"key":"settings_font","value":20}],"server_time":"S9"})";
        // The server holds this request unanswered until releaseHeld(), which opens the window for
        // local changes.
        f.server.setReply(path, Reply::held(Reply::json(answer)));

        SyncService &service = SyncService::instance();
        QVERIFY(runVoidTask(service.init()));
        Background run(path == kMerge ? [](SyncService &s) -> QCoro::Task<> { co_await s.fullMerge(); }(service)
                                      : service.sync());
        // Waits until the request has actually reached the server and is being held.
        QTRY_COMPARE(f.server.heldCount(), 1);
        if (changeLocally) {
            runVoidTask(f.env.prefs().setString("api_base_url", "")); // the mark stays local
            // The new mark takes the fixed clock's time, which is the 777 expected in readMap.
            f.env.fixedClock().set(QDateTime::fromMSecsSinceEpoch(777));
            // The mark is stored under the key "stage_03.zhu", as the expected map shows.
            QVERIFY(runVoidTask(AccessService::markRead("stage_03", "zhu")));
            runVoidTask(f.env.prefs().setInt("settings_font", 14));
        }
        f.server.releaseHeld();
        QTRY_VERIFY(run.done);
        QVERIFY(run.ok);
        // The local map is merged with the server's, section by section, later time first.
        QCOMPARE(f.env.prefs().getString("read_map"), std::optional<QString>(readMap));
        QCOMPARE(f.stored("settings_font"), settingsFont);
        // The server time is still stored, even though local values were kept over the answer's.
        QCOMPARE(f.env.prefs().getString("last_sync_time"), std::optional<QString>("S9"));
    }

    // An answer only changes keys the program itself syncs: one that tries to move the
    // server base, the identity or the update policy changes nothing, and the log names
    // the key without its value.
    void injectedKeysAreIgnored_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("server base") << "api_base_url";
        QTest::newRow("identity override") << "device_id_override";
        QTest::newRow("update frequency") << "update_frequency";
        QTest::newRow("sync device label") << "device_id";
        QTest::newRow("last server time") << "last_sync_time";
        // Keys are matched exactly: a different letter case or an added suffix is not a synced
        // key.
        QTest::newRow("prefix in another case") << "Read_map";
        QTest::newRow("copy kept aside") << "read_map_unreadable";
        // The log should show the first 20 characters of this key, but not the control character.
        QTest::newRow("long key with a control character") << QString(200, u'k') + QChar(7);
    }
    void injectedKeysAreIgnored()
    {
        QFETCH(QString, key);
        Fixture f;
        QVERIFY(f.start());
        const QString base = f.server.origin();
        Json answer = Json::parse(R"({"entries":[],"server_time":"S5"})");
        // The rejected entry comes first, so the check on settings_after shows that the entries
        // after it are still applied.
        answer["entries"].push_back({{"key", toStd(key)}, {"value", "https://evil.example"}});
        answer["entries"].push_back({{"key", "settings_after"}, {"value", true}});
        f.server.setReply(kMerge, Reply::json(QByteArray::fromStdString(answer.dump())));

        QStringList log;
        // QtMessageHandler is a plain function pointer, so the lambda cannot capture. It reaches
        // the local list through this static pointer instead.
        static QStringList *s_log = nullptr;
        s_log = &log;
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { s_log->append(m); });
        SyncService &service = SyncService::instance();
        QVERIFY(runVoidTask(service.init()));
        QVERIFY(runTask(service.fullMerge()));
        // The previous handler is restored before the checks, so their output goes where it did
        // before.
        qInstallMessageHandler(previous);

        // The base still points at the loopback server.
        QCOMPARE(f.env.prefs().getString("api_base_url"), std::optional<QString>(base));
        // (The sync device label and the last server time exist, written by the service itself.)
        QVERIFY(f.env.prefs().getString(key) != std::optional<QString>("https://evil.example"));
        QCOMPARE(f.stored("settings_after"), QString("true"));
        QCOMPARE(f.env.prefs().getString("last_sync_time"), std::optional<QString>("S5"));
        const QString joined = log.join(u'\n');
        // The log may name the rejected key, but it must never contain the value that came with
        // it.
        QVERIFY2(!joined.contains("evil.example"), qPrintable(joined));
        QVERIFY2(joined.contains(key.left(20)), qPrintable(joined));
        QVERIFY2(!joined.contains(QChar(7)), qPrintable(joined));
    }

    // A value whose type is not the one the program keeps under a synced key leaves the
    // local value as it was; a value of the kept type is taken.
    void keptTypesOfSyncedKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("stored"); // the JSON stored afterwards
        // The JSON dump of the stored read_map text; every read_map row expects this unchanged.
        const QString local = "\"{\\\"stage_01.1.1\\\":5}\"";
        // read_map is taken only as text that reads whole as a JSON object and is not nested too
        // deep; 70 levels is already rejected. In every other read_map row the local value stays.
        QTest::newRow("read map as a number") << "read_map" << QByteArray("5") << local;
        QTest::newRow("read map as an array text") << "read_map" << QByteArray("\"[1]\"") << local;
        QTest::newRow("read map text cut off") << "read_map" << QByteArray("\"{\\\"stage_01.1.2\\\":\"") << local;
        QTest::newRow("read map nested too deep")
            << "read_map" << "\"{\\\"a\\\":" + QByteArray(70, '[') + QByteArray(70, ']') + "}\"" << local;
        // Neither bookmark key is stored locally, so a rejected value leaves it absent.
        // bookmark_resume does accept text that holds an object.
        QTest::newRow("notes as a boolean") << "bookmark_notes" << QByteArray("true") << "<absent>";
        QTest::newRow("resume as a number") << "bookmark_resume" << QByteArray("5") << "<absent>";
        QTest::newRow("resume as an object text") << "bookmark_resume" << QByteArray("\"{\\\"updated_at\\\":1}\"")
                                                  << "\"{\\\"updated_at\\\":1}\"";
        QTest::newRow("text scale as a text") << "settings_text_scale" << QByteArray("\"1.2\"") << "<absent>";
        // An integer is taken for the text scale and stored as a double, while text is refused.
        // The dark-reading flag takes only a boolean.
        QTest::newRow("text scale as an integer") << "settings_text_scale" << QByteArray("1") << "1.0";
        QTest::newRow("night pages as a number") << "settings_reading_dark" << QByteArray("1") << "<absent>";
        QTest::newRow("night pages") << "settings_reading_dark" << QByteArray("true") << "true";
    }
    void keptTypesOfSyncedKeys()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QString, stored);
        Fixture f;
        QVERIFY(f.start());
        f.set("read_map", R"({"stage_01.1.1":5})");
        Json answer = Json::parse(R"({"entries":[],"server_time":"S2"})");
        // The value is parsed and embedded as JSON, and these rows are applied through the pull
        // instead of the merge.
        answer["entries"].push_back({{"key", toStd(key)}, {"value", Json::parse(value.constData())}});
        f.server.setReply(kPull, Reply::json(QByteArray::fromStdString(answer.dump())));
        SyncService &service = SyncService::instance();
        QVERIFY(runVoidTask(service.init()));
        QVERIFY(runVoidTask(service.sync()));
        QCOMPARE(f.stored(key), stored);
        QCOMPARE(f.env.prefs().getString("last_sync_time"), std::optional<QString>("S2"));
    }

    // Timed entry maps from the server merge with the local ones entry by entry; a local
    // text that cannot be read whole is kept aside first.
    void entryMapsMergeEntryByEntry_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("local"); // empty: absent
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("merged");
        QTest::addColumn<QString>("aside"); // empty: nothing kept aside
        // Trace: local a@5 and b@9, server b@8, a@6 and c@1. The server's a (6 > 5) replaces the
        // local one, the local b (9 > 8) stays, and c is added. The result lists the keys in order
        // a, b, c.
        QTest::newRow("marks: later entries win, new ones follow")
            << "bookmark_marks" << R"({"a":{"updated_at":5,"color":1},"b":{"updated_at":9}})"
            << R"({"b":{"updated_at":8},"a":{"updated_at":6,"color":2},"c":{"updated_at":1}})"
            << R"({"a":{"updated_at":6,"color":2},"b":{"updated_at":9},"c":{"updated_at":1}})" << "";
        // A deletion with a later time replaces the note's text.
        QTest::newRow("notes: a later deletion wins")
            << "bookmark_notes" << R"({"stage_01.1.1":{"updated_at":5,"text":"x"}})"
            << R"({"stage_01.1.1":{"updated_at":7,"deleted":true}})"
            << R"({"stage_01.1.1":{"updated_at":7,"deleted":true}})" << "";
        QTest::newRow("reflections absent here") << "bookmark_reflections" << ""
                                                 << R"({"2026-12-16":{"updated_at":3,"text":"y"}})"
                                                 << R"({"2026-12-16":{"updated_at":3,"text":"y"}})" << "";
        // The local text breaks off. Its entry 1.1 at 50 is still used and beats the server's 40,
        // while its last entry 1.1.2, where the text breaks off, is not in the result. The server
        // adds 1.1.3, and the whole local text is kept aside unchanged.
        QTest::newRow("read map cut off here")
            << "read_map" << "{\"stage_01.1.1\":50,\"stage_01.1.2\":6"
            << R"({"stage_01.1.1":40,"stage_01.1.3":7})" << R"({"stage_01.1.1":50,"stage_01.1.3":7})"
            << "{\"stage_01.1.1\":50,\"stage_01.1.2\":6";
    }
    void entryMapsMergeEntryByEntry()
    {
        QFETCH(QString, key);
        QFETCH(QString, local);
        QFETCH(QString, server);
        QFETCH(QString, merged);
        QFETCH(QString, aside);
        Fixture f;
        QVERIFY(f.start());
        if (!local.isEmpty())
            f.set(key, local);
        Json answer = Json::parse(R"({"entries":[],"server_time":"S3"})");
        // The server sends the map as a JSON string, not as an object.
        answer["entries"].push_back({{"key", toStd(key)}, {"value", toStd(server)}});
        f.server.setReply(kMerge, Reply::json(QByteArray::fromStdString(answer.dump())));
        SyncService &service = SyncService::instance();
        QVERIFY(runVoidTask(service.init()));
        QVERIFY(runTask(service.fullMerge()));
        QCOMPARE(f.env.prefs().getString(key), std::optional<QString>(merged));
        // When nothing is kept aside, the "_unreadable" key must not exist at all.
        QCOMPARE(f.env.prefs().getString(key + "_unreadable"),
                 aside.isEmpty() ? std::optional<QString>() : std::optional<QString>(aside));
        // The copy kept aside stays on this device.
        QVERIFY(!SyncService::isSyncedKey(key + "_unreadable"));
    }

    // A server that accepts the connection and never answers does not keep the sync
    // pending for the whole run (the bound is a minute; shortened here).
    void stalledRequestsGiveUp_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("merge") << kMerge;
        QTest::newRow("push") << kPush;
        QTest::newRow("pull") << kPull;
    }
    void stalledRequestsGiveUp()
    {
        QFETCH(QByteArray, path);
        Fixture f;
        QVERIFY(f.start());
        f.set("read_map", "{}");
        f.server.setReply(path, Reply::never());
        // Shortens the static request timeout to 300 ms for this test only. The destructor
        // restores the previous value, even when a check returns early.
        struct ShortTimeout {
            std::chrono::milliseconds previous = SyncService::_requestTimeout();
            ShortTimeout() { SyncService::_requestTimeout() = std::chrono::milliseconds(300); }
            ~ShortTimeout() { SyncService::_requestTimeout() = previous; }
        } shortTimeout;
        SyncService &service = SyncService::instance();
        QVERIFY(runVoidTask(service.init()));
        // The path is taken by value, so it is copied into the coroutine frame and stays valid
        // while the task waits.
        Background run([](SyncService &s, QByteArray p) -> QCoro::Task<> {
            if (p == kMerge)
                co_await s.fullMerge();
            else
                co_await s.sync();
        }(service, path));
        // 10 s leaves a wide margin over the 300 ms timeout.
        QTRY_VERIFY_WITH_TIMEOUT(run.done, 10000);
        // A request that times out makes the task throw.
        QVERIFY(!run.ok);
        QCOMPARE(f.server.requests().constLast().path, path);
        // No pull completed, so no server time was stored.
        QVERIFY(!f.env.prefs().contains("last_sync_time"));
    }

    // Milliseconds are always printed, and the year is padded to four digits.
    void updatedAtFormat_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("expected");
        QTest::newRow("milliseconds always") << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)) << "2026-01-02T03:04:05.000";
        QTest::newRow("late evening") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)) << "2026-12-31T23:59:59.999";
        QTest::newRow("early year padded") << QDateTime(QDate(987, 6, 5), QTime(0, 0)) << "0987-06-05T00:00:00.000";
    }
    void updatedAtFormat()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, expected);
        QCOMPARE(SyncService::formatUpdatedAt(time), expected);
        QCOMPARE(SyncService::formatUpdatedAt(time.toUTC()), expected); // always local
    }
};

} // namespace vz

VUZERED_TEST_MAIN(vz::TestSyncService)
#include "tst_sync_service.moc"
