// The shared HTTP layer against a loopback server: only a complete 200 answer is success,
// and a time-out bounds the whole exchange.
#include "loopback_http_server.h"
#include "net/http_client.h"
#include "platform/environment.h"
#include "run_task.h"
#include "test_main.h"

#include <QTest>

using namespace std::chrono_literals;
using vz::test::LoopbackHttpServer;
using vz::test::Reply;

// Each test starts its own loopback server and registers a canned reply per path. It then runs one
// request through vz::http to completion with runTask, and checks both the response fields and
// what the server recorded.
class TestHttpClient : public QObject {
    Q_OBJECT

private slots:
    void outcome_data();
    void outcome();
    void timeoutAbortsAnAnswerThatNeverComes();
    void sendsHeadersAndBodyAsGiven();
    void streamedBodyArrivesWhole();
    void answersAreBounded_data();
    void answersAreBounded();
};

// Only status 200 counts as ok, whatever the content type or body length. A 204 with no body,
// error statuses and a 302 are failures whose status and body are still reported.
void TestHttpClient::outcome_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("200 with a body") << Reply::json(R"({"a":1})") << true << 200 << QByteArray(R"({"a":1})");
    QTest::newRow("200 with an empty body") << Reply::json({}) << true << 200 << QByteArray();
    QTest::newRow("HTML with 200 is still a 200") << Reply::html("<html></html>") << true << 200
                                                 << QByteArray("<html></html>");
    QTest::newRow("204 is no success") << Reply::withStatus(204) << false << 204 << QByteArray();
    QTest::newRow("404") << Reply::withStatus(404, "missing") << false << 404 << QByteArray("missing");
    QTest::newRow("500") << Reply::withStatus(500) << false << 500 << QByteArray();
    // An immediately invoked lambda builds the 302 with a Location header, since a Reply with an
    // added header cannot be written as a single expression.
    QTest::newRow("redirect is not followed") << [] {
        Reply r = Reply::withStatus(302);
        r.headers.emplaceBack("Location", "/elsewhere");
        return r;
    }() << false << 302 << QByteArray();
}

void TestHttpClient::outcome()
{
    QFETCH(Reply, reply);
    QFETCH(bool, ok);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    vz::MemoryEnvironment env;
    LoopbackHttpServer server;
    QVERIFY(server.start());
    server.setReply("/x", reply);
    const auto response = vz::test::runTask(vz::http::get(server.url("/x"), {}, 5s));
    QVERIFY(response);
    QCOMPARE(response->ok(), ok);
    QCOMPARE(response->status, status);
    QCOMPARE(response->body, body);
    // The redirect target must see no request, which shows the client did not follow the Location
    // header.
    QCOMPARE(server.requestsTo("/elsewhere").size(), 0);
}

void TestHttpClient::timeoutAbortsAnAnswerThatNeverComes()
{
    vz::MemoryEnvironment env;
    LoopbackHttpServer server;
    QVERIFY(server.start());
    // /never never answers, so only the 200 ms bound ends that exchange; /cut sends a short
    // fragment while announcing a body of 400 bytes.
    server.setReply("/never", Reply::never());
    server.setReply("/cut", Reply::cut(R"({"tok)", 400));
    const auto never = vz::test::runTask(vz::http::post(server.url("/never"), "{}", {}, 200ms));
    QVERIFY(never);
    QVERIFY(never->timedOut);
    QVERIFY(!never->ok());
    // A body cut short is a failure even though the status line said 200.
    const auto cut = vz::test::runTask(vz::http::get(server.url("/cut"), {}, 5s));
    QVERIFY(cut);
    QVERIFY(!cut->ok());
    QVERIFY(!cut->error.isEmpty());
}

void TestHttpClient::sendsHeadersAndBodyAsGiven()
{
    vz::MemoryEnvironment env;
    LoopbackHttpServer server;
    QVERIFY(server.start());
    server.setReply("/p", Reply::json("{}"));
    const QByteArray body = "{\"stage\":\"stage_01\",\"section\":\"灯\"}";
    // The target keeps its percent-encoded query exactly as given. The Content-Type header is read
    // back in lower case, so the check relies on the server matching header names without regard
    // to case. The UTF-8 body bytes must arrive unchanged.
    const auto response = vz::test::runTask(vz::http::post(
        server.url("/p?since=a%3Ab"), body, {{"Content-Type", "application/json"}, {"Authorization", "Bearer t"}}));
    QVERIFY(response && response->ok());
    QCOMPARE(server.requestCount(), 1);
    const auto &request = server.requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, QByteArray("/p?since=a%3Ab"));
    QCOMPARE(request.query, QByteArray("since=a%3Ab"));
    QCOMPARE(request.header("content-type"), QByteArray("application/json"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer t"));
    QCOMPARE(request.body, body);
}

void TestHttpClient::streamedBodyArrivesWhole()
{
    vz::MemoryEnvironment env;
    LoopbackHttpServer server;
    QVERIFY(server.start());
    // Three MiB plus 17 bytes must still fit the answer bound, since ok() is expected. The body is
    // compared byte for byte with the pattern streamedContent gives for the same range.
    constexpr qint64 size = 3 * 1024 * 1024 + 17;
    server.setReply("/pkg.zip", Reply::streamed(size));
    const auto response = vz::test::runTask(vz::http::get(server.url("/pkg.zip")));
    QVERIFY(response && response->ok());
    QCOMPARE(response->body.size(), size);
    QVERIFY(response->body == vz::test::streamedContent(0, size));
}

// A longer answer is cut off as soon as it passes the bound, announced or not, and its
// bytes are dropped; an answer of exactly the bound arrives whole.
void TestHttpClient::answersAreBounded_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("tooLarge");
    constexpr qint64 bound = vz::http::kMaxAnswerBytes;
    QTest::newRow("exactly the bound") << Reply::streamed(bound) << false;
    QTest::newRow("one byte more, announced") << Reply::streamed(bound + 1) << true;
    // The false argument leaves the length unannounced, so the bound has to be applied to bytes as
    // they arrive.
    QTest::newRow("far more, not announced") << Reply::streamed(64 * 1024 * 1024, false) << true;
    // Only 1000 bytes are sent but 500 MB is announced; the row expects the answer refused on the
    // announcement alone.
    Reply lying = Reply::cut(QByteArray(1000, 'x'), 500LL * 1024 * 1024);
    QTest::newRow("announces 500 MB") << lying << true;
}

void TestHttpClient::answersAreBounded()
{
    QFETCH(Reply, reply);
    QFETCH(bool, tooLarge);
    vz::MemoryEnvironment env;
    LoopbackHttpServer server;
    QVERIFY(server.start());
    server.setReply("/big", reply);
    // runTask is given 60000, longer than the request's own 30 s bound, so the client's limit is
    // what ends each exchange.
    const auto response = vz::test::runTask(vz::http::get(server.url("/big"), {}, 30s), 60000);
    QVERIFY(response);
    QCOMPARE(response->tooLarge, tooLarge);
    QCOMPARE(response->ok(), !tooLarge);
    // A refused answer keeps none of its bytes; an accepted one is exactly kMaxAnswerBytes long.
    if (tooLarge)
        QVERIFY(response->body.isEmpty());
    else
        QCOMPARE(response->body.size(), vz::http::kMaxAnswerBytes);
}

VUZERED_TEST_MAIN(TestHttpClient)
#include "tst_http_client.moc"
