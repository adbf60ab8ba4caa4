// vuzered-server's HTTP interface against the real process, over SQLite or PostgreSQL (the
// same table runs on both): logins and tokens, read records, merge/push/pull, bad input,
// account deletion, the release catalogue and downloads, schema versions, and a SIGKILL
// in the middle of concurrent merges.
#include "server_fixture.h"

#include "text/json.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTest>

#include <set>

using namespace vz;
using vz::test::RawResponse;
using vz::test::ServerProcess;
using vz::test::loginBody;

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// The parse runs with its third argument false, so an unreadable body is meant to come back as a
// value that is not an object instead of throwing; the test's own is_object or is_string checks
// then fail on it.
Json bodyJson(const RawResponse &r)
{
    return Json::parse(r.body.toStdString(), nullptr, false);
}

// auth is already the whole header value that login() returns, such as "Bearer …". An empty auth
// from a failed login still sends an Authorization header, but with an empty value.
Headers bearer(const QByteArray &auth)
{
    return {{"Authorization", auth}, {"Content-Type", "application/json"}};
}

// Every merge and push body in these tests carries the same device_id text. Only the entries
// differ.
QByteArray entriesBody(const Json &entries)
{
    return QByteArray::fromStdString(Json{{"device_id", "1765000000000"}, {"entries", entries}}.dump());
}

// All entries share one updated_at. No outcome here can turn on entry times: in mergeRules the
// second bookmark_resume wins even though its inner updated_at (1) is lower than the first one's
// (5).
Json entry(const std::string &key, const Json &value)
{
    return Json{{"key", key}, {"value", value}, {"updated_at", "2026-12-16T09:00:00.000"}};
}

// The value of `key` in an answer's entries, null when absent.
Json valueOf(const Json &answer, const std::string &key)
{
    // An answer without "entries" gives an empty array, so the loop does not run and the result is
    // null.
    for (const Json &e : answer.value("entries", Json::array())) {
        // An entry with no "key" reads as "", so it never matches a non-empty key. The first
        // matching entry is the one returned.
        if (e.value("key", "") == key)
            return e["value"];
    }
    // Tests compare this null with Json(nullptr) to show that a key was dropped or never stored.
    return nullptr;
}

// Starts one server, and fatally stops the whole test run if it does not come up. When it goes out
// of scope, the ServerProcess destructor stops the process and drops its PostgreSQL database, if
// it has one.
struct Started {
    ServerProcess server;
    // extra is appended after the listen and storage arguments, for example {"--dev-login"} or
    // {"--logins-per-minute", "3"}.
    explicit Started(const QStringList &extra = {})
    {
        if (!server.start(extra))
            qFatal("vuzered-server did not start: %s", server.log().constData());
    }
    // A merge is a POST of entriesBody(entries) with the bearer and JSON content-type headers.
    RawResponse merge(const QByteArray &auth, const Json &entries)
    {
        return server.request("POST", "/api/v1/sync/merge", entriesBody(entries), bearer(auth));
    }
    // A null since (the default) sends no query at all. An empty but non-null since, like the ""
    // in pullSince, sends "?since=" with an empty value.
    RawResponse pull(const QByteArray &auth, const QByteArray &since = {})
    {
        return server.request("GET", "/api/v1/sync/pull" + (since.isNull() ? QByteArray() : "?since=" + since), {},
                              bearer(auth));
    }
};

// The fixed identity for logins and for the device_id of update checks.
// tokensAreSeveralHashedAndNeverLogged checks that it appears neither in storage nor in the log,
// in either case.
const char *kUuid = "0f8fad5b-d9cb-469f-a165-70867728950e";

} // namespace

// Most tests start their own server. The data-driven tables that call shared() run all their rows
// against one server, so accounts and data pile up across rows.
class TestServerApi : public QObject {
    Q_OBJECT

    // One server for the rows of the larger tables.
    std::unique_ptr<Started> m_shared;
    // The account that badRequestsLeaveDataUnchanged seeds on its first row. Every later row
    // reuses it, so each row is checked against the same known data.
    QByteArray m_seededAuth;
    // Created on first use and kept until cleanupTestCase. A row that changes server state
    // therefore affects the rows after it.
    Started &shared()
    {
        if (!m_shared)
            m_shared = std::make_unique<Started>();
        return *m_shared;
    }

private slots:
    // QtTest calls initTestCase first and cleanupTestCase last whatever their place here. The test
    // slots run in the order they are declared.
    void cleanupTestCase();
    void initTestCase();
    // Each _data slot supplies the rows for the slot of the same name without the suffix.
    void deviceLogin_data();
    void deviceLogin();
    void tokensAreSeveralHashedAndNeverLogged();
    void callsNeedAKnownToken_data();
    void callsNeedAKnownToken();
    void devLoginOnlyInDevelopment();
    void readRecordsAreIdempotent();
    void mergeRules();
    void unreadableMapsNeverReplaceOrPoison_data();
    void unreadableMapsNeverReplaceOrPoison();
    void pullSince();
    void badRequestsLeaveDataUnchanged_data();
    void badRequestsLeaveDataUnchanged();
    void unicodeKeysAndValues();
    void loginRateIsLimitedPerAddress();
    void accountDeletion();
    void updateCheckAndDownloads();
    void everyCommandExplainsItself_data();
    void everyCommandExplainsItself();
    void newerSchemaIsRefused();
    void backupWhileServing();
    void lostDatabaseGives503();
    void sigkillDuringConcurrentMergesLosesNoAcknowledgedMark();
};

// Out of the class and hidden from moc, which misreads some of the literals below.
#ifndef Q_MOC_RUN

void TestServerApi::cleanupTestCase()
{
    // Stops the shared server, and drops its PostgreSQL database, before the application exits.
    m_shared.reset();
}

void TestServerApi::initTestCase()
{
    // binary() looks for vuzered-server next to this test executable.
    QVERIFY2(QFile::exists(ServerProcess::binary()), "build vuzered-server first");
    qInfo("backend: %s", vz::test::onPostgres() ? "PostgreSQL" : "SQLite");
}

void TestServerApi::deviceLogin_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    const QByteArray id = kUuid;
    QTest::newRow("canonical UUID") << loginBody(id, id) << 200;
    // Upper-case letters are accepted; tokensAreSeveralHashedAndNeverLogged shows that both cases
    // reach one account.
    QTest::newRow("upper-case UUID") << loginBody(id.toUpper(), id.toUpper()) << 200;
    QTest::newRow("not a UUID") << QByteArray(R"({"userId":"1765000000000","deviceId":"1765000000000"})") << 400;
    // The braced UUID form is refused, although QUuid can print it.
    QTest::newRow("UUID with braces") << loginBody("{" + id + "}", "{" + id + "}") << 400;
    // userId and deviceId must be the same identity. These two differ only in their first hex
    // digit.
    QTest::newRow("two identities") << loginBody(id, "1f8fad5b-d9cb-469f-a165-70867728950e") << 400;
    QTest::newRow("identity as a number") << QByteArray(R"({"userId":5,"deviceId":5})") << 400;
    // The literal is a char* joined with a QByteArray, so the row's value is already a QByteArray.
    QTest::newRow("member missing") << "{\"deviceId\":\"" + id + "\"}" << 400;
    QTest::newRow("array body") << QByteArray("[1]") << 400;
    QTest::newRow("not JSON") << QByteArray("userId=x") << 400;
    // request() still sends Content-Length: 0 because the method is POST.
    QTest::newRow("empty body") << QByteArray() << 400;
}

void TestServerApi::deviceLogin()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    // A fresh server for each row. The per-address login limit therefore never builds up across
    // rows.
    Started s;
    const RawResponse r = s.server.request("POST", "/api/v1/auth/device-login", body, {{"Content-Type", "application/json"}});
    QCOMPARE(r.status, status);
    const Json answer = bodyJson(r);
    // Refusals must answer with a JSON object too, not only the 200 case.
    QVERIFY(answer.is_object());
    if (status == 200) {
        // 32 random bytes in unpadded base64url.
        QCOMPARE(answer["token"].get<std::string>().size(), std::size_t(43));
    } else {
        QVERIFY(answer["error"].is_string());
    }
}

// Several tokens per account, all valid at once; the same identity in either case is one
// account; neither tokens nor identities are kept in clear, nor written to the log.
void TestServerApi::tokensAreSeveralHashedAndNeverLogged()
{
    Started s;
    // The same identity logs in twice, lower-case and then upper-case, and gets two different
    // tokens.
    const QByteArray first = s.server.login(QString::fromLatin1(kUuid));
    const QByteArray second = s.server.login(QString::fromLatin1(kUuid).toUpper());
    QVERIFY(!first.isEmpty() && first != second);
    // The write goes in with the first token and is read back with the second. That shows the two
    // tokens belong to one account and are both valid at once.
    QCOMPARE(s.merge(first, Json::array({entry("settings_a", 1)})).status, 200);
    const RawResponse pulled = s.pull(second);
    QCOMPARE(pulled.status, 200);
    QCOMPARE(valueOf(bodyJson(pulled), "settings_a"), Json(1));
    // kUuid goes in the query string so that the log test below would catch it if the server
    // logged query strings.
    s.server.request("GET", QByteArray("/api/v1/update/check?platform=windows&version_code=20&device_id=") + kUuid);

    QByteArray stored;
    // On PostgreSQL a pg_dump of this test's database stands for everything stored. On SQLite
    // every file under the data folder is read.
    if (vz::test::onPostgres()) {
        QProcess p;
        p.start("pg_dump", {"-d", vz::test::postgresAddress() + "/" + s.server.databaseName()});
        QVERIFY(p.waitForFinished(60000));
        stored = p.readAllStandardOutput();
    } else {
        // The SQLite server is stopped before its files are read, so they hold what it left on
        // disk.
        s.server.stop();
        QDirIterator files(s.server.dataDir(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile f(files.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            stored += f.readAll();
        }
    }
    // Guards against an empty dump or folder, which would make the contains checks below pass
    // without checking anything.
    QVERIFY(stored.size() > 1000);
    // On PostgreSQL the server is still running here. Stopping it collects its complete stderr
    // before the log checks.
    s.server.stop(); // the whole log
    // mid(7) strips "Bearer " (seven characters), leaving the bare token text.
    for (const QByteArray &secret : {first.mid(7), second.mid(7), QByteArray(kUuid), QByteArray(kUuid).toUpper()}) {
        QVERIFY2(!stored.contains(secret), secret.constData());
        QVERIFY2(!s.server.log().contains(secret), secret.constData());
    }
    // The request line is logged as method, path and status, but without its query.
    QVERIFY(s.server.log().contains("GET /api/v1/update/check 200"));
    QVERIFY(!s.server.log().contains("version_code"));
}

void TestServerApi::callsNeedAKnownToken_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("authorization");
    // Five calls times four authorization variants gives twenty rows.
    const QList<QPair<QByteArray, QByteArray>> calls = {{"POST", "/api/v1/content/read"},
                                                         {"POST", "/api/v1/sync/merge"},
                                                         {"POST", "/api/v1/sync/push"},
                                                         {"GET", "/api/v1/sync/pull"},
                                                         {"POST", "/api/v1/account/delete"}};
    for (const auto &[method, path] : calls) {
        // A null QByteArray, which makes callsNeedAKnownToken leave out the Authorization header
        // entirely.
        QTest::addRow("%s without a token", path.constData()) << method << path << QByteArray();
        QTest::addRow("%s with an unknown token", path.constData()) << method << path
                                                                  << QByteArray("Bearer Z0px3KQRu5tOMwLnXCTWeq9NkRYk6wTQChSy4hp6c38");
        // The scheme with nothing after it.
        QTest::addRow("%s with an empty bearer", path.constData()) << method << path << QByteArray("Bearer ");
        // A non-Bearer scheme.
        QTest::addRow("%s with another scheme", path.constData()) << method << path << QByteArray("Basic dm86dno=");
    }
}

void TestServerApi::callsNeedAKnownToken()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, authorization);
    Started &s = shared();
    Headers headers{{"Content-Type", "application/json"}};
    // isNull, not isEmpty: only the "without a token" rows skip the header, while "Bearer " and
    // the others are sent.
    if (!authorization.isNull())
        headers.append({"Authorization", authorization});
    // A well-formed POST body, so the 401 comes from the token check and not from body validation.
    const QByteArray body = method == "POST" ? QByteArray(R"({"stage":"stage_01","section":"1.1","entries":[]})") : QByteArray();
    const RawResponse r = s.server.request(method, path, body, headers);
    QCOMPARE(r.status, 401);
    QVERIFY(bodyJson(r)["error"].is_string());
}

void TestServerApi::devLoginOnlyInDevelopment()
{
    // These ids are not UUIDs, which device-login refuses (see deviceLogin_data). Only dev-login
    // may accept them.
    const QByteArray body = R"({"userId":"dev-reader","deviceId":"dev-reader"})";
    {
        Started s;
        // Without --dev-login the route answers 404, like an unknown path.
        QCOMPARE(s.server.request("POST", "/api/v1/auth/dev-login", body).status, 404);
    }
    Started dev({"--dev-login"});
    const RawResponse r = dev.server.request("POST", "/api/v1/auth/dev-login", body);
    QCOMPARE(r.status, 200);
    QVERIFY(bodyJson(r)["token"].is_string());
}

void TestServerApi::readRecordsAreIdempotent()
{
    Started s;
    // Two separate accounts, each with a new random identity.
    const QByteArray a = s.server.login();
    const QByteArray b = s.server.login();
    const auto read = [&](const QByteArray &auth, const QByteArray &stage, const QByteArray &section) {
        const QByteArray body = "{\"stage\":\"" + stage + "\",\"section\":\"" + section + "\"}";
        return s.server.request("POST", "/api/v1/content/read", body, bearer(auth)).status;
    };
    QCOMPARE(read(a, "stage_03", "3.1"), 200);
    // The same record a second time; stats below count it once.
    QCOMPARE(read(a, "stage_03", "3.1"), 200);
    // A different section of the same stage counts as a separate read.
    QCOMPARE(read(a, "stage_03", "zhu"), 200);
    QCOMPARE(read(b, "stage_03", "3.1"), 200);
    QCOMPARE(read(b, "stage_10", "10.4"), 200);
    QByteArray out;
    // stats runs with the same storage arguments while the server is still serving.
    QCOMPARE(s.server.run({"stats", "--json"}, &out), 0);
    const Json stats = Json::parse(out.toStdString(), nullptr, false);
    // Worked example: account a reads stage_03 3.1 (twice, counted once) and zhu, and b reads 3.1
    // and stage_10 10.4. That gives 2 readers this week, stage_03 with 3 reads by 2 readers, and
    // stage_10 with 1 read by 1 reader.
    QCOMPARE(stats["seen_this_week"], Json(2));
    QCOMPARE(stats["stages"], Json::parse(R"([{"stage":"stage_03","reads":3,"readers":2},
                                               {"stage":"stage_10","reads":1,"readers":1}])"));
}

// Read map and bookmark maps merge entry by entry (later time wins, nothing lost);
// other keys: the last write wins; every value keeps its JSON type.
void TestServerApi::mergeRules()
{
    Started s;
    const QByteArray auth = s.server.login();
    // read_map and bookmark_notes travel as JSON text inside a string value, not as nested
    // objects.
    const Json first = Json::array({
        entry("read_map", R"({"stage_01.1.1":100,"stage_01.1.2":300})"),
        entry("bookmark_notes", R"({"stage_01.1.1":{"updated_at":10,"text":"甲"},"stage_02.2.1":{"updated_at":10,"text":"乙"}})"),
        entry("settings_text_scale", 1.2),
        entry("settings_reading_dark", true),
        entry("settings_count", 3),
        entry("settings_whole_double", Json::parse("3.0")),
        entry("settings_tags", Json::array({"a", "b"})),
        entry("bookmark_resume", R"({"updated_at":5,"stage":"stage_01"})"),
        entry("update_frequency", "daily"), // not a synced key: ignored
    });
    QCOMPARE(s.merge(auth, first).status, 200);
    // The second merge overlaps the first on some map members and adds new ones.
    const Json second = Json::array({
        entry("read_map", R"({"stage_01.1.2":200,"stage_02.2.1":400})"),
        entry("bookmark_notes", R"({"stage_01.1.1":{"updated_at":20,"deleted":true},"stage_02.2.1":{"updated_at":5,"text":"old"},"stage_03.3.1":{"updated_at":7,"text":"丙"}})"),
        entry("settings_text_scale", 1.4),
        entry("bookmark_resume", R"({"updated_at":1,"stage":"stage_09"})"),
    });
    const RawResponse r = s.merge(auth, second);
    QCOMPARE(r.status, 200);
    const Json answer = bodyJson(r);
    // Per member, the larger number wins: stage_01.1.2 keeps 300 over the incoming 200,
    // stage_02.2.1 arrives with 400, and stage_01.1.1 keeps 100.
    QCOMPARE(valueOf(answer, "read_map"), Json(R"({"stage_01.1.1":100,"stage_01.1.2":300,"stage_02.2.1":400})"));
    // Per note, the higher updated_at wins. stage_01.1.1 becomes the deleted tombstone (20 over
    // 10), stage_02.2.1 keeps 乙 (10 over 5), and stage_03.3.1 is added. The text is parsed on both
    // sides, so member order does not matter.
    QCOMPARE(Json::parse(valueOf(answer, "bookmark_notes").get<std::string>()),
             Json::parse(R"({"stage_01.1.1":{"updated_at":20,"deleted":true},"stage_02.2.1":{"updated_at":10,"text":"乙"},"stage_03.3.1":{"updated_at":7,"text":"丙"}})"));
    QCOMPARE(valueOf(answer, "settings_text_scale"), Json(1.4));
    // A plain key is replaced whole by the later merge, even though its inner updated_at is lower.
    QCOMPARE(valueOf(answer, "bookmark_resume"), Json(R"({"updated_at":1,"stage":"stage_09"})"));
    // update_frequency was sent but is not synced, so it is not in the answer.
    QCOMPARE(valueOf(answer, "update_frequency"), Json(nullptr));
    // Types as sent: a double written 3.0 stays a double, an integer an integer.
    QCOMPARE(r.body.contains(R"("settings_whole_double","value":3.0})"), true);
    QCOMPARE(valueOf(answer, "settings_count").is_number_integer(), true);
    QCOMPARE(valueOf(answer, "settings_reading_dark"), Json(true));
    QCOMPARE(valueOf(answer, "settings_tags"), Json::array({"a", "b"}));
    // The entry order of the answer does not depend on the backend.
    std::vector<std::string> keys;
    for (const Json &e : answer["entries"])
        keys.push_back(e["key"]);
    // The keys must come back in sorted order, whichever backend is used.
    QVERIFY(std::is_sorted(keys.begin(), keys.end()));
}

void TestServerApi::unreadableMapsNeverReplaceOrPoison_data()
{
    QTest::addColumn<QByteArray>("incoming");
    QTest::addColumn<QByteArray>("expected");
    // Every row starts from the map {"stage_01.1.1":100}. Each incoming value must leave it
    // unchanged, apart from the readable members of the last row.
    QTest::newRow("map text that is not JSON") << QByteArray(R"("{not json")") << QByteArray(R"({"stage_01.1.1":100})");
    QTest::newRow("an array") << QByteArray(R"("[1,2]")") << QByteArray(R"({"stage_01.1.1":100})");
    // A bare number instead of a JSON text.
    QTest::newRow("not a text") << QByteArray("5") << QByteArray(R"({"stage_01.1.1":100})");
    // The member whose time is the text "soon" is dropped, while stage_01.1.3 with 200 is still
    // merged.
    QTest::newRow("an entry without a time is left out")
        << QByteArray(R"("{\"stage_01.1.2\":\"soon\",\"stage_01.1.3\":200}")")
        << QByteArray(R"({"stage_01.1.1":100,"stage_01.1.3":200})");
}

void TestServerApi::unreadableMapsNeverReplaceOrPoison()
{
    QFETCH(QByteArray, incoming);
    QFETCH(QByteArray, expected);
    Started &s = shared();
    // A new login for each row, so on the shared server every row starts from its own empty
    // account.
    const QByteArray auth = s.server.login();
    QCOMPARE(s.merge(auth, Json::array({entry("read_map", R"({"stage_01.1.1":100})")})).status, 200);
    const RawResponse r = s.merge(auth, Json::array({entry("read_map", Json::parse(incoming.toStdString()))}));
    QCOMPARE(r.status, 200);
    // The merged map is read back from the same merge answer.
    QCOMPARE(Json::parse(valueOf(bodyJson(r), "read_map").get<std::string>()), Json::parse(expected.toStdString()));
}

// server_time is opaque; pull answers what changed after it; a merge that changes nothing
// does not move it; a text the server cannot read (or did not hand to this account)
// brings everything.
void TestServerApi::pullSince()
{
    Started s;
    const QByteArray auth = s.server.login();
    // A second account, used only to obtain a server_time text that was handed to someone else.
    const QByteArray other = s.server.login();
    const Json first = bodyJson(s.merge(auth, Json::array({entry("settings_a", 1), entry("settings_b", 2)})));
    const std::string t1 = first["server_time"];
    // Sending a value the account already holds changes nothing, so server_time must stay at t1.
    const Json again = bodyJson(s.merge(auth, Json::array({entry("settings_a", 1)})));
    QCOMPARE(again["server_time"].get<std::string>(), t1);
    QCOMPARE(bodyJson(s.pull(auth, QByteArray::fromStdString(t1)))["entries"], Json::array());

    // A push counts as a change for pull since, just as a merge does.
    const RawResponse pushed = s.server.request("POST", "/api/v1/sync/push",
                                                entriesBody(Json::array({entry("settings_b", 3)})), bearer(auth));
    QCOMPARE(pushed.status, 200);
    const Json changed = bodyJson(s.pull(auth, QByteArray::fromStdString(t1)));
    // Only the changed key comes back, and as key and value only.
    QCOMPARE(changed["entries"], Json::parse(R"([{"key":"settings_b","value":3}])"));
    QVERIFY(changed["server_time"] != Json(t1));

    const std::string otherTime = bodyJson(s.pull(other))["server_time"];
    // Each of these must bring both entries: an empty value, text, an oversized number, a negative
    // number, an exponent form, the other account's time, and t1 with everything before its last
    // '.' replaced by "999999" (so "A.B" becomes "999999.B"). The last item is percent-encoded
    // non-ASCII bytes.
    const QByteArray everything[] = {"", "garbage", "99999999999999999999999999999999", "-5", "1e9",
                                     QByteArray::fromStdString(otherTime), "999999." + QByteArray::fromStdString(t1).split('.').last(),
                                     "%E6%B1%89"};
    for (const QByteArray &since : everything) {
        const RawResponse r = s.pull(auth, since);
        QCOMPARE(r.status, 200);
        // Two entries: settings_a and settings_b, the account's whole state.
        QCOMPARE(bodyJson(r)["entries"].size(), std::size_t(2));
    }
    // No since at all also brings everything.
    QCOMPARE(bodyJson(s.pull(auth))["entries"].size(), std::size_t(2));
}

// Every row is refused with its status, and what the account holds is exactly what it
// held before.
void TestServerApi::badRequestsLeaveDataUnchanged_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");

    const QByteArray merge = "/api/v1/sync/merge";
    // 10,000 members: the keys run from stage_0.0 to stage_99.9999, and each value is a 13-digit
    // number. That is about 30 bytes a member, roughly 0.3 MB, well under the 1 MiB body limit.
    // The 413 for this row therefore comes from the number of map members, not from size.
    Json big = Json::object();
    for (int i = 0; i < 10000; ++i)
        big["stage_" + std::to_string(i / 100) + "." + std::to_string(i)] = 1765000000000LL + i;
    // 1,100,000 bytes of 'x' is more than 1 MiB (1,048,576 bytes).
    QTest::newRow("body over 1 MiB") << QByteArray("POST") << merge
                                     << entriesBody(Json::array({entry("settings_x", std::string(1100000, 'x'))})) << 413;
    QTest::newRow("10,000-entry read map") << QByteArray("POST") << merge
                                           << entriesBody(Json::array({entry("read_map", big.dump())})) << 413;
    Json many = Json::array();
    // One entry more than a thousand.
    for (int i = 0; i < 1001; ++i)
        many.push_back(entry("settings_" + std::to_string(i), i));
    QTest::newRow("1,001 entries") << QByteArray("POST") << merge << entriesBody(many) << 413;
    // The JSON is cut off after the opening bracket.
    QTest::newRow("not JSON") << QByteArray("POST") << merge << QByteArray("{\"entries\":[") << 400;
    // A plain string literal, so the raw byte 0xFF reaches the server, and that byte is never
    // valid UTF-8.
    QTest::newRow("invalid UTF-8") << QByteArray("POST") << merge
                                   << QByteArray("{\"device_id\":\"1\",\"entries\":[{\"key\":\"settings_\xff\",\"value\":1}]}") << 400;
    QTest::newRow("lone surrogate") << QByteArray("POST") << merge
                                    << QByteArray(R"({"entries":[{"key":"settings_\ud800","value":1}]})") << 400;
    QTest::newRow("entries not an array") << QByteArray("POST") << merge << QByteArray(R"({"entries":{}})") << 400;
    QTest::newRow("device_id a number") << QByteArray("POST") << merge << QByteArray(R"({"device_id":1,"entries":[]})") << 400;
    QTest::newRow("value an object") << QByteArray("POST") << merge
                                     << entriesBody(Json::array({entry("settings_a", Json::object())})) << 400;
    // A null value is refused as input, even though valueOf uses null to mean "absent".
    QTest::newRow("value null") << QByteArray("POST") << merge << entriesBody(Json::array({entry("settings_a", nullptr)})) << 400;
    // An array of numbers is refused, while mergeRules shows that an array of strings is accepted.
    QTest::newRow("array of numbers") << QByteArray("POST") << merge
                                      << entriesBody(Json::array({entry("settings_a", Json::array({1}))})) << 400;
    QTest::newRow("key a number") << QByteArray("POST") << merge << QByteArray(R"({"entries":[{"key":5,"value":1}]})") << 400;
    // The JSON escape for NUL, in a key here and in a value in the next row.
    QTest::newRow("NUL in a key") << QByteArray("POST") << merge
                                  << QByteArray(R"({"entries":[{"key":"settings_\u0000a","value":1}]})") << 400;
    QTest::newRow("NUL in a value") << QByteArray("POST") << merge
                                    << QByteArray(R"({"entries":[{"key":"settings_a","value":"a\u0000"}]})") << 400;
    // The valid entry comes first. settings_kept must still read "kept" afterwards, so none of the
    // request is stored.
    QTest::newRow("good entry before a bad one (never half-written)")
        << QByteArray("POST") << merge
        << entriesBody(Json::array({entry("settings_kept", "changed"), entry("settings_a", nullptr)})) << 400;
    // A 300-character section.
    QTest::newRow("read with a long section") << QByteArray("POST") << QByteArray("/api/v1/content/read")
                                              << QByteArray("{\"stage\":\"stage_01\",\"section\":\"" + QByteArray(300, '1') + "\"}") << 400;
    QTest::newRow("read with a number") << QByteArray("POST") << QByteArray("/api/v1/content/read")
                                        << QByteArray(R"({"stage":"stage_01","section":1.1})") << 400;
    QTest::newRow("update check, code a text") << QByteArray("GET")
                                               << QByteArray("/api/v1/update/check?platform=windows&version_code=abc&device_id=x")
                                               << QByteArray() << 400;
    QTest::newRow("update check, no platform") << QByteArray("GET") << QByteArray("/api/v1/update/check?version_code=20")
                                               << QByteArray() << 400;
    // Every escape of the downloads folder, hidden names, the bare folder and the releases name
    // answer 404, not 403 or 400.
    for (const char *path : {"/downloads/../vuzered.db", "/downloads/..%2fvuzered.db", "/downloads/%2e%2e/vuzered.db",
                             "/downloads/../../etc/passwd", "/downloads/.hidden", "/downloads/", "/downloads/releases",
                             "/downloads/%2fetc%2fpasswd", "/../vuzered.db"})
        QTest::addRow("GET %s", path) << QByteArray("GET") << QByteArray(path) << QByteArray() << 404;
    QTest::newRow("unknown path") << QByteArray("GET") << QByteArray("/api/v1/nothing") << QByteArray() << 404;
}

void TestServerApi::badRequestsLeaveDataUnchanged()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    Started &s = shared();
    // Seeded once, on the first row, because shared() keeps the same server and this member keeps
    // the same account for all rows.
    if (m_seededAuth.isEmpty()) {
        m_seededAuth = s.server.login();
        QCOMPARE(s.merge(m_seededAuth, Json::array({entry("read_map", R"({"stage_01.1.1":100})"),
                                                    entry("settings_kept", "kept")})).status,
                 200);
    }
    const QByteArray auth = m_seededAuth;
    // The whole pull body is saved, not just its entries, so any visible change counts as a
    // failure.
    const QByteArray before = s.pull(auth).body;
    // Every row is sent with the seeded account's bearer, including GETs and downloads, so a
    // refusal cannot be blamed on a missing token.
    const RawResponse r = s.server.request(method, target, body, bearer(auth));
    QCOMPARE(r.status, status);
    // Even 404 and 413 answers must be JSON with an error text. Up to 200 bytes of the body serve
    // as the failure message.
    QVERIFY2(bodyJson(r)["error"].is_string(), r.body.left(200).constData());
    QCOMPARE(s.pull(auth).body, before);
}

// Keys and values outside ASCII are data like any other, stored and returned unchanged.
void TestServerApi::unicodeKeysAndValues()
{
    Started s;
    const QByteArray auth = s.server.login();
    // Non-ASCII characters, an emoji and SQL-like text in a key, which must all come back
    // unchanged.
    const std::string key = "bookmark_笔记_😀_'; DROP TABLE sync_entries; --";
    // Typographic quotes, a backslash, an escaped quote, a newline and a character outside the
    // Basic Multilingual Plane.
    const Json value = "“引号” \\ \" \n 𝄞";
    QCOMPARE(s.merge(auth, Json::array({entry(key, value)})).status, 200);
    const Json pulled = bodyJson(s.pull(auth));
    // Exactly one entry, so the key was not split or turned into several.
    QCOMPARE(pulled["entries"].size(), std::size_t(1));
    QCOMPARE(valueOf(pulled, key), value);
}

void TestServerApi::loginRateIsLimitedPerAddress()
{
    // Only three logins a minute from one address.
    Started s({"--logins-per-minute", "3"});
    int ok = 0;
    // Each login uses a new identity, so the limit is per address and not per account.
    for (int i = 0; i < 3; ++i)
        ok += !s.server.login().isEmpty();
    QCOMPARE(ok, 3);
    const QByteArray body = vz::test::loginBody(kUuid, kUuid);
    // The fourth attempt within the minute.
    const RawResponse refused = s.server.request("POST", "/api/v1/auth/device-login", body);
    QCOMPARE(refused.status, 429);
    QVERIFY(!refused.header("Retry-After").isEmpty());
    // Bad logins count too: guessing is what the limit is for.
    QCOMPARE(s.server.request("POST", "/api/v1/auth/device-login", "{}").status, 429);
}

void TestServerApi::accountDeletion()
{
    Started s;
    const QString identity = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray auth = s.server.login(identity);
    // Two tokens for the same identity. Deleting with one must also end the other.
    const QByteArray second = s.server.login(identity);
    const QByteArray bystander = s.server.login();
    QCOMPARE(s.merge(auth, Json::array({entry("read_map", R"({"stage_01.1.1":1})")})).status, 200);
    QCOMPARE(s.merge(bystander, Json::array({entry("read_map", R"({"stage_02.2.1":1})")})).status, 200);
    // A read record, which must disappear with the account (see the stages check below).
    QCOMPARE(s.server.request("POST", "/api/v1/content/read", R"({"stage":"stage_01","section":"1.1"})", bearer(auth)).status, 200);

    // An empty POST body; request() still sends Content-Length: 0.
    const RawResponse deleted = s.server.request("POST", "/api/v1/account/delete", {}, bearer(auth));
    QCOMPARE(deleted.status, 200);
    QCOMPARE(bodyJson(deleted)["deleted"], Json(true));
    // Every token of the account is gone, and with it the data.
    QCOMPARE(s.pull(auth).status, 401);
    QCOMPARE(s.pull(second).status, 401);
    // A second delete with the same token fails at authentication.
    QCOMPARE(s.server.request("POST", "/api/v1/account/delete", {}, bearer(auth)).status, 401);
    // Logging in again with the deleted identity gives an account with no data.
    const QByteArray again = s.server.login(identity);
    QCOMPARE(bodyJson(s.pull(again))["entries"], Json::array());
    // The other account's data is untouched.
    QCOMPARE(valueOf(bodyJson(s.pull(bystander)), "read_map"), Json(R"({"stage_02.2.1":1})"));

    QByteArray out;
    QCOMPARE(s.server.run({"stats", "--json"}, &out), 0);
    const Json stats = Json::parse(out.toStdString(), nullptr, false);
    QCOMPARE(stats["deleted"], Json(1));
    // Two accounts: the bystander and the one created by logging in again.
    QCOMPARE(stats["accounts"], Json(2));
    QCOMPARE(stats["stages"], Json::array());
}

void TestServerApi::updateCheckAndDownloads()
{
    // The base URL that update checks report as server_api_base.
    Started s({"--public-base", "https://reader.example.org"});
    QByteArray out;
    QTemporaryDir work;
    const QString archive = work.filePath("vuzered-1.2.0-windows.zip");
    QByteArray bytes;
    // 300,000 bytes of a fixed pattern. The whole-file, range and digest checks compare real
    // content.
    for (int i = 0; i < 300000; ++i)
        bytes += char(i * 7 % 251);
    QFile a(archive);
    QVERIFY(a.open(QIODevice::WriteOnly) && a.write(bytes) == bytes.size());
    a.close();
    QFile notes(work.filePath("notes.txt"));
    // Non-ASCII release notes, which must come back unchanged in the check answer.
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("修复了若干问题") > 0);
    notes.close();
    // The version code is left last, so each call appends the code and the archive.
    const QStringList add{"release", "add", "--platform", "windows", "--version-name", "1.2.0",
                          "--notes", notes.fileName(), "--min-supported", "20", "--version-code"};
    QCOMPARE(s.server.run(add + QStringList{"22", archive}, &out), 0);
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();

    const auto check = [&](const QByteArray &platform, const QByteArray &code) {
        return bodyJson(s.server.request("GET", "/api/v1/update/check?platform=" + platform + "&version_code=" + code +
                                                    "&device_id=" + kUuid));
    };
    // Code 19 is below --min-supported 20, so the update is forced.
    const Json offered = check("windows", "19");
    QCOMPARE(offered["update_available"], Json(true));
    QCOMPARE(offered["force"], Json(true));
    QCOMPARE(offered["server_api_base"], Json("https://reader.example.org"));
    // download_url is a path, not joined with --public-base. size_bytes and sha256 describe the
    // archive as it was added.
    Json latest = Json::parse(R"({"version_name":"1.2.0","version_code":22,
        "download_url":"/downloads/vuzered-1.2.0-windows.zip","release_notes":"修复了若干问题",
        "size_bytes":300000})");
    latest["sha256"] = digest.toStdString();
    QCOMPARE(offered["latest"], latest);
    // Code 20 equals the minimum supported: an update is offered but not forced.
    QCOMPARE(check("windows", "20")["force"], Json(false));
    // At the latest code, the answer holds only these two members.
    QCOMPARE(check("windows", "22"), Json::parse(R"({"update_available":false,"server_api_base":"https://reader.example.org"})"));
    // There is no release for this platform.
    QCOMPARE(check("linux", "1")["update_available"], Json(false));

    const QByteArray path = "/downloads/vuzered-1.2.0-windows.zip";
    const RawResponse whole = s.server.request("GET", path);
    QCOMPARE(whole.status, 200);
    QCOMPARE(whole.body, bytes);
    // HEAD reports the full length but sends no body.
    const RawResponse head = s.server.request("HEAD", path);
    QCOMPARE(head.status, 200);
    QCOMPARE(head.header("Content-Length"), QByteArray("300000"));
    QCOMPARE(head.body, QByteArray());
    // The range is inclusive, from 1000 to 1999, which is 1000 bytes, so it matches mid(1000,
    // 1000).
    const RawResponse part = s.server.request("GET", path, {}, {{"Range", "bytes=1000-1999"}});
    QCOMPARE(part.status, 206);
    QCOMPARE(part.body, bytes.mid(1000, 1000));
    // The range starts past the 300,000-byte end.
    QCOMPARE(s.server.request("GET", path, {}, {{"Range", "bytes=400000-"}}).status, 416);

    // The catalogue refuses a code that is not higher, and forgets a removed release.
    QCOMPARE(s.server.run(add + QStringList{"22", archive}), 65);
    QCOMPARE(s.server.run({"release", "list"}, &out), 0);
    // list prints tab-separated platform, code and name.
    QVERIFY(out.contains("windows\t22\t1.2.0"));
    QCOMPARE(s.server.run({"release", "remove", "--platform", "windows", "--version-code", "22"}), 0);
    // After removal, no update is offered and the file is no longer served.
    QCOMPARE(check("windows", "19")["update_available"], Json(false));
    QCOMPARE(s.server.request("GET", path).status, 404);
}

void TestServerApi::everyCommandExplainsItself_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("mentions");
    QTest::newRow("help") << QStringList{"help"} << QByteArray("release add");
    QTest::newRow("serve") << QStringList{"serve", "--help"} << QByteArray("--listen");
    QTest::newRow("release") << QStringList{"release", "--help"} << QByteArray("--min-supported");
    QTest::newRow("backup") << QStringList{"backup", "--help"} << QByteArray("pg_dump");
    QTest::newRow("stats") << QStringList{"stats", "--help"} << QByteArray("seven days");
}

void TestServerApi::everyCommandExplainsItself()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, mentions);
    QProcess p;
    // No storage arguments are given: help needs none.
    p.start(ServerProcess::binary(), args);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(p.readAllStandardOutput().contains(mentions));
}

void TestServerApi::newerSchemaIsRefused()
{
    // A bare ServerProcess rather than Started, because the second start is expected to fail and
    // Started would be fatal.
    ServerProcess server;
    // The first start creates the schema.
    QVERIFY(server.start());
    server.stop();
    if (vz::test::onPostgres()) {
        // The schema version is raised while the server is stopped.
        QVERIFY(vz::test::psql(server.databaseName(), "UPDATE schema_version SET version = 99"));
    } else {
        QProcess p;
        p.start("sqlite3", {server.dataDir() + "/vuzered.db", "UPDATE schema_version SET version = 99"});
        QVERIFY(p.waitForFinished(10000) && p.exitCode() == 0);
    }
    // start() returns false because the process exits without printing its listening line.
    QVERIFY(!server.start());
    QVERIFY(server.waitForExit());
    // This refusal uses exit code 3.
    QCOMPARE(server.exitCode(), 3);
    QVERIFY(server.log().contains("newer than this server knows"));
}

// A consistent copy while the server answers; restored, it holds what was there at
// the time of the copy.
void TestServerApi::backupWhileServing()
{
    Started s;
    const QByteArray auth = s.server.login(QString::fromLatin1(kUuid));
    QCOMPARE(s.merge(auth, Json::array({entry("read_map", R"({"stage_01.1.1":1})")})).status, 200);
    QTemporaryDir target;
    const QString copy = target.filePath("copy.db");
    QByteArray out;
    if (vz::test::onPostgres()) {
        // On PostgreSQL the backup command refuses with exit code 64 and names pg_dump in its
        // output.
        QCOMPARE(s.server.run({"backup", copy}, &out), 64);
        QVERIFY(out.contains("pg_dump"));
        return;
    }
    QCOMPARE(s.server.run({"backup", copy}, &out), 0);
    // A second backup to the same path is refused with exit code 65, and the first copy stays as
    // it was.
    QCOMPARE(s.server.run({"backup", copy}), 65); // never overwrites
    // Written after the copy, so it must be absent once the copy is restored.
    QCOMPARE(s.merge(auth, Json::array({entry("settings_after", 1)})).status, 200);
    s.server.stop();
    const QString db = s.server.dataDir() + "/vuzered.db";
    // The WAL and shared-memory files are removed too, so that none left over from the running
    // database go with the restored copy.
    for (const QString &suffix : {"", "-wal", "-shm"})
        QFile::remove(db + suffix);
    QVERIFY(QFile::copy(copy, db));
    QVERIFY(s.server.start());
    // A new login with the same identity reaches the restored account.
    const Json pulled = bodyJson(s.pull(s.server.login(QString::fromLatin1(kUuid))));
    QCOMPARE(valueOf(pulled, "read_map"), Json(R"({"stage_01.1.1":1})"));
    QCOMPARE(valueOf(pulled, "settings_after"), Json(nullptr));
}

// The database goes away under a running server: 503 and nothing half-written; when it
// is back, the server answers again without a restart.
void TestServerApi::lostDatabaseGives503()
{
    if (!vz::test::onPostgres())
        QSKIP("the lost-database case needs a database server to lose");
    Started s;
    const QByteArray auth = s.server.login();
    QCOMPARE(s.merge(auth, Json::array({entry("settings_a", 1)})).status, 200);
    const QString db = s.server.databaseName();
    // New connections to the database are refused from here on.
    QVERIFY(vz::test::psql("postgres", "ALTER DATABASE " + db + " ALLOW_CONNECTIONS false"));
    // Ends the server's existing sessions, so its next query finds no database.
    QVERIFY(vz::test::psql("postgres", "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + db + "'"));
    const RawResponse refused = s.merge(auth, Json::array({entry("settings_a", 2)}));
    // The merge is refused with 503, and the check at the end shows it wrote nothing.
    QCOMPARE(refused.status, 503);
    QVERIFY(bodyJson(refused)["error"].is_string());
    QCOMPARE(s.server.request("GET", "/healthz").status, 503);
    QVERIFY(vz::test::psql("postgres", "ALTER DATABASE " + db + " ALLOW_CONNECTIONS true"));
    // Healthy again without a restart, once connections are allowed.
    QCOMPARE(s.server.request("GET", "/healthz").status, 200);
    // Still 1: the refused merge left nothing behind.
    QCOMPARE(valueOf(bodyJson(s.pull(auth)), "settings_a"), Json(1));
}

// 100 merges at once, each adding one mark to the same account's read map; the server
// is killed with SIGKILL while they run. Every merge it acknowledged is in the read map
// after a restart.
void TestServerApi::sigkillDuringConcurrentMergesLosesNoAcknowledgedMark()
{
    Started s;
    const QByteArray auth = s.server.login(QString::fromLatin1(kUuid));
    constexpr int kMerges = 100;
    QList<QTcpSocket *> sockets;
    QHash<QTcpSocket *, QByteArray> answers;
    QHash<QTcpSocket *, std::string> keyOf;
    for (int i = 0; i < kMerges; ++i) {
        // Parented to the test object. qDeleteAll below frees them once the answers are read.
        auto *socket = new QTcpSocket(this);
        const std::string key = "stage_05.5." + std::to_string(i);
        // One read-map mark for each merge, with a distinct key and time.
        const QByteArray body = entriesBody(Json::array({entry("read_map", Json{{key, 1765000000000LL + i}}.dump())}));
        socket->connectToHost("127.0.0.1", s.server.port());
        QVERIFY(socket->waitForConnected(5000));
        // All 100 requests are written before any answer is read, so the merges overlap on the
        // server.
        socket->write("POST /api/v1/sync/merge HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: " + auth +
                      "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\n\r\n" + body);
        sockets.append(socket);
        keyOf.insert(socket, key);
    }
    // Only answers that parsed as 200 count. A partial answer has no header end, so its status is
    // 0.
    const auto acknowledged = [&] {
        std::set<std::string> keys;
        for (QTcpSocket *socket : sockets) {
            if (vz::test::parseResponse(answers.value(socket)).status == 200)
                keys.insert(keyOf.value(socket));
        }
        return keys;
    };
    bool killed = false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        // Lets the sockets move their data between the polling passes below.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        int open = 0;
        for (QTcpSocket *socket : sockets) {
            socket->waitForReadyRead(1);
            answers[socket] += socket->readAll();
            // Counts connections that are not yet closed. After the kill they all close, which
            // ends the loop.
            open += socket->state() != QAbstractSocket::UnconnectedState;
        }
        // The server is killed once, as soon as at least 20 merges are acknowledged.
        if (!killed && acknowledged().size() >= 20) {
            s.server.kill();
            killed = true;
        }
        if (open == 0)
            break;
    }
    QVERIFY(killed);
    const std::set<std::string> acked = acknowledged();
    qInfo("acknowledged before SIGKILL: %d of %d", int(acked.size()), kMerges);
    // If all 100 were acknowledged, the kill did not fall in the middle of the merges.
    QVERIFY(acked.size() < kMerges); // the kill did land in the middle
    qDeleteAll(sockets);

    // Restarts over the same storage arguments, so it finds what the killed process committed.
    QVERIFY(s.server.start());
    const Json pulled = bodyJson(s.pull(s.server.login(QString::fromLatin1(kUuid))));
    const Json map = Json::parse(valueOf(pulled, "read_map").get<std::string>());
    // Each acknowledged key must survive. Unacknowledged keys may or may not be there.
    for (const std::string &key : acked)
        QVERIFY2(map.contains(key), key.c_str());
}

#endif

// A QCoreApplication without a GUI, which binary() needs for applicationDirPath().
QTEST_GUILESS_MAIN(TestServerApi)
#include "tst_server_api.moc"
