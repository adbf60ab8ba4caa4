/*
 * Tests the update service against an in-memory environment, a loopback HTTP server and private
 * temporary directories. Each test creates a MemoryEnvironment, and the static UpdateService calls
 * use its preferences, fixed clock and process recorder. The test can therefore store preferences
 * itself and then check what the service wrote or which process it tried to start. Table-driven
 * slots pass rows through QFETCH, and kNoValue marks an absent optional. The groups follow the
 * update path: whether a check is due, resolving addresses, the check request and its JSON answer,
 * downloading into a fresh folder, checking the digest, writing and starting the PowerShell
 * installer, and finally the whole attempt through performUpdate.
 */
#include "loopback_http_server.h"
#include "platform/environment.h"
#include "run_task.h"
#include "services/access_service.h"
#include "services/update_service.h"
#include "store/preferences_store.h"
#include "test_main.h"
#include "update/update_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

using namespace vz;
using vz::test::LoopbackHttpServer;
using vz::test::Reply;

namespace {

// One day in milliseconds (24 × 60 × 60 × 1000), the unit of nowMs and of the stored last-check
// timestamp.
constexpr qint64 kDay = 86400000;
// Marker placed in QString table columns to mean "no value". It must not equal any real test
// value, because opt turns it into nullopt.
const QString kNoValue = QStringLiteral("<absent>");

// Turns a table cell back into an optional. kNoValue becomes nullopt, and anything else stays a
// value, including the empty string. This lets rows keep "missing" apart from "empty", as the
// absoluteUrl and verifySha256 rows do.
std::optional<QString> opt(const QString &s)
{
    return s == kNoValue ? std::nullopt : std::optional<QString>(s);
}

// Gives an empty array when the file cannot be opened, so a missing file looks like an empty one.
// Tests that compare non-empty content still catch a missing file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

namespace vz {

// Each slot builds its own MemoryEnvironment and, where files are written, its own Sandbox. No
// preference or file carries over from one slot to the next.
class TestUpdateService : public QObject {
    Q_OBJECT

    // Downloads and installer files go to private directories for the duration of a test.
    // The temporary directory is TMPDIR on Unix and TMP on Windows. The installation
    // directory's name has what Windows paths of readers have: blanks, Chinese, brackets.
    struct Sandbox {
        // While the sandbox lives, this folder is the process's temporary directory. Downloads
        // land here, and tempFiles sees every file or folder they leave behind.
        QTemporaryDir temp;
        // QTemporaryDir replaces the XXXXXX with random characters. This initializer runs before
        // the constructor body changes TMPDIR, so the install folder is created beside temp, not
        // inside it, and never shows up in tempFiles.
        QTemporaryDir install{QDir::tempPath() + QStringLiteral("/Vuzered [读书] 安装 XXXXXX")};
        // The previous values are read during member initialization, before the constructor body
        // overwrites them, so the destructor can restore them.
        QByteArray previousTmpDir = qgetenv("TMPDIR");
        QByteArray previousTmp = qgetenv("TMP");
        Sandbox()
        {
            // TMPDIR gets the path with forward slashes. TMP gets native separators, because on
            // Windows it is read as a Windows path.
            qputenv("TMPDIR", temp.path().toUtf8());
            qputenv("TMP", QDir::toNativeSeparators(temp.path()).toUtf8());
            // _installDirectoryOverride returns a reference the test can assign to. Setting it
            // sends the service's updater.ps1, updater.log and updater.last.log into the sandbox's
            // install folder.
            UpdateService::_installDirectoryOverride() = install.path();
        }
        // Undoes the constructor: restores both variables and clears the override, so a later test
        // without a Sandbox sees the service's normal install directory. The members are destroyed
        // afterwards, which deletes both folders.
        ~Sandbox()
        {
            qputenv("TMPDIR", previousTmpDir);
            qputenv("TMP", previousTmp);
            UpdateService::_installDirectoryOverride().clear();
        }
        // Files and folders in the temporary directory.
        QStringList tempFiles() const { return QDir(temp.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
    };

    // Stores the API base that the service builds request addresses from. If the write fails,
    // QVERIFY records the failure against the running test and returns from this helper; the
    // caller carries on.
    static void storeBase(MemoryEnvironment &env, const QString &base)
    {
        QVERIFY(vz::test::runVoidTask(env.prefs().setString(QStringLiteral("api_base_url"), base)));
    }

private Q_SLOTS:
    // --- when a check is due -------------------------------------------------------------

    void shouldCheck_data()
    {
        // A kNoValue row leaves the preference unset, so the service's default applies.
        QTest::addColumn<QString>("frequency"); // kNoValue: not stored
        QTest::addColumn<qint64>("elapsed");    // -1: no last check stored
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("due");
        // The boundary is strict. At exactly one day the check is not due; one millisecond later
        // it is. So a check is due only when the elapsed time is greater than the interval.
        QTest::newRow("daily exactly one day") << "daily" << kDay << false << false;
        QTest::newRow("daily one ms later") << "daily" << kDay + 1 << false << true;
        // An unset frequency gives the same results as "daily" on both sides of the boundary.
        QTest::newRow("default is daily") << kNoValue << kDay << false << false;
        QTest::newRow("default one ms later") << kNoValue << kDay + 1 << false << true;
        // Weekly follows the same strict rule: at seven days the check is not due, at eight days
        // it is, and at two days it is not.
        QTest::newRow("weekly exactly seven days") << "weekly" << 7 * kDay << false << false;
        QTest::newRow("weekly eight days") << "weekly" << 8 * kDay << false << true;
        QTest::newRow("weekly two days") << "weekly" << 2 * kDay << false << false;
        // "immediate" is due even when the last check was zero milliseconds ago.
        QTest::newRow("immediate just checked") << "immediate" << qint64(0) << false << true;
        // "manual" is never due on its own, even after 400 days. Only force makes it due.
        QTest::newRow("manual long ago") << "manual" << 400 * kDay << false << false;
        QTest::newRow("manual forced") << "manual" << qint64(0) << true << true;
        // Any unknown text acts as daily, and that includes "Weekly" with a capital W. That row is
        // due after one day plus a millisecond, which a weekly setting would not be.
        QTest::newRow("unknown text acts daily") << "hourly" << kDay << false << false;
        QTest::newRow("unknown text one ms later") << "Weekly" << kDay + 1 << false << true;
        // With no stored timestamp, a check is due at once, whatever the frequency.
        QTest::newRow("never checked daily") << "daily" << qint64(-1) << false << true;
        QTest::newRow("never checked weekly") << "weekly" << qint64(-1) << false << true;
    }
    // Stores the last check at now − elapsed and asks shouldCheck. The result is compared as
    // optional<bool>, so a task that yields nothing also fails the row.
    void shouldCheck()
    {
        QFETCH(QString, frequency);
        QFETCH(qint64, elapsed);
        QFETCH(bool, force);
        QFETCH(bool, due);
        MemoryEnvironment env;
        // The fixed clock means the stored time and the time the service reads agree to the
        // millisecond, which the one-millisecond boundary rows need.
        const qint64 now = env.fixedClock().nowMs();
        if (frequency != kNoValue)
            QVERIFY(vz::test::runVoidTask(UpdateService::setFrequency(frequency)));
        if (elapsed >= 0)
            QVERIFY(vz::test::runVoidTask(env.prefs().setInt(QStringLiteral("update_last_check_ts"), now - elapsed)));
        QCOMPARE(vz::test::runTask(UpdateService::shouldCheck(force)), std::optional<bool>(due));
    }

    // The defaults are daily, Wi-Fi only and no automatic install. The setters must write real
    // booleans under their own keys.
    void preferenceDefaults()
    {
        MemoryEnvironment env;
        QCOMPARE(*vz::test::runTask(UpdateService::getFrequency()), QStringLiteral("daily"));
        QCOMPARE(*vz::test::runTask(UpdateService::getOnlyWifi()), true);
        QCOMPARE(*vz::test::runTask(UpdateService::getAutoInstall()), false);
        // A value of another type (say, from a synchronisation) reads as the default.
        QVERIFY(vz::test::runVoidTask(env.prefs().setString(QStringLiteral("update_only_wifi"), "no")));
        // A string stored under the boolean key is not read as false: the getter falls back to the
        // default, true.
        QCOMPARE(*vz::test::runTask(UpdateService::getOnlyWifi()), true);
        QVERIFY(vz::test::runVoidTask(UpdateService::setOnlyWifi(false)));
        QVERIFY(vz::test::runVoidTask(UpdateService::setAutoInstall(true)));
        // Read back with getBool, which shows the setters stored booleans and not text.
        QCOMPARE(env.prefs().getBool("update_only_wifi"), std::optional<bool>(false));
        QCOMPARE(env.prefs().getBool("update_auto_install"), std::optional<bool>(true));
    }

    // --- download address -------------------------------------------------------------------

    void absoluteUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        // A missing address stays missing, and an empty one stays empty; it is not replaced by the
        // base.
        QTest::newRow("missing") << kNoValue << "https://s.example" << kNoValue;
        QTest::newRow("empty unchanged") << "" << "https://s.example" << "";
        // An absolute http or https address is trimmed and returned as it is, and the base is
        // ignored.
        QTest::newRow("absolute trimmed") << "  https://cdn.example/a.zip \n" << "https://s.example" << "https://cdn.example/a.zip";
        QTest::newRow("absolute http") << "http://cdn.example/a.zip" << "https://s.example/" << "http://cdn.example/a.zip";
        QTest::newRow("leading slash, base with two slashes") << "/dl/a.zip" << "https://s.example//" << "https://s.example/dl/a.zip";
        QTest::newRow("no leading slash") << "dl/a.zip" << "https://s.example" << "https://s.example/dl/a.zip";
        // A path in the base is kept, so "a.zip" joins onto ".../api/".
        QTest::newRow("base with path") << "a.zip" << "https://s.example/api/" << "https://s.example/api/a.zip";
        QTest::newRow("other scheme is relative") << "ftp://x/a.zip" << "https://s.example" << "https://s.example/ftp://x/a.zip";
        QTest::newRow("capital scheme is relative") << "HTTPS://x/a.zip" << "https://s.example" << "https://s.example/HTTPS://x/a.zip";
    }
    // _absoluteUrl takes an optional address and the base, and returns an optional. Both ends go
    // through opt, so the missing row compares nullopt with nullopt.
    void absoluteUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(UpdateService::_absoluteUrl(opt(url), base), opt(expected));
    }

    void archiveFileName_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        // The name used whenever nothing usable remains of the last path segment.
        const QString fallback = QStringLiteral("vuzered-update.zip");
        QTest::newRow("plain") << "https://h.example/dl/vuzered-1.2.zip" << "vuzered-1.2.zip";
        // The query and fragment are removed before the last segment is taken, so a slash inside
        // the query does not move the split.
        QTest::newRow("query removed") << "https://h.example/dl/vuzered-1.2.zip?sig=abc&x=1" << "vuzered-1.2.zip";
        QTest::newRow("slash inside the query") << "https://h.example/pkg.zip?next=/a/b.exe" << "pkg.zip";
        QTest::newRow("fragment removed") << "https://h.example/pkg.zip#part" << "pkg.zip";
        // A trailing slash leaves an empty last segment, which gives the fallback.
        QTest::newRow("trailing slash") << "https://h.example/dl/" << fallback;
        // With no path at all, the host becomes the name.
        QTest::newRow("no path") << "https://h.example" << "h.example";
        // The segments "." and ".." are never used as names; both give the fallback.
        QTest::newRow("dot dot") << "https://h.example/dl/.." << fallback;
        QTest::newRow("dot") << "https://h.example/dl/." << fallback;
        // Backslashes count as separators too, so only "evil.zip" after the last one survives.
        QTest::newRow("backslashes") << "https://h.example/dl\\..\\..\\Windows\\evil.zip" << "evil.zip";
        QTest::newRow("backslash at the end") << "https://h.example/dl/..\\" << fallback;
        // Colons are removed rather than kept, so neither a drive prefix nor a stream suffix
        // survives: "C:evil.zip" becomes "Cevil.zip".
        QTest::newRow("drive letter") << "https://h.example/C:evil.zip" << "Cevil.zip";
        QTest::newRow("stream name") << "https://h.example/a.zip:hidden" << "a.ziphidden";
        // Windows device names give the fallback, with or without an extension and in any case
        // ("NUL", "con.zip", "com1.zip"). A longer name that only begins like one, "console.zip",
        // is kept.
        QTest::newRow("device") << "https://h.example/NUL" << fallback;
        QTest::newRow("device with extension") << "https://h.example/con.zip" << fallback;
        QTest::newRow("com port") << "https://h.example/com1.zip" << fallback;
        QTest::newRow("device-like but longer") << "https://h.example/console.zip" << "console.zip";
        // Control characters are dropped. So is U+202E in the next row, which would otherwise
        // display the file name with its end reversed.
        QTest::newRow("control characters") << QStringLiteral("https://h.example/a\u0001b\tc\u007f.zip") << "abc.zip";
        QTest::newRow("right-to-left override") << QStringLiteral("https://h.example/update\u202Epiz.exe") << "updatepiz.exe";
        // Leading and trailing blanks and trailing dots are stripped, and when nothing is left the
        // fallback is used, as the dots-only and reserved-characters rows show.
        QTest::newRow("trailing dots and blanks") << "https://h.example/ update.zip. . " << "update.zip";
        QTest::newRow("only dots") << "https://h.example/...." << fallback;
        QTest::newRow("reserved characters only") << "https://h.example/<>|*\"" << fallback;
        // Percent escapes are not decoded, so "%2F" is plain text and not a separator.
        QTest::newRow("encoded separators stay text") << "https://h.example/..%2F..%2Fx.zip" << "..%2F..%2Fx.zip";
        // The name is 300 'a's plus ".zip", 304 characters in all. A name that long gives the
        // fallback rather than a shortened name.
        QTest::newRow("too long") << "https://h.example/" + QString(300, QLatin1Char('a')) + ".zip" << fallback;
        QTest::newRow("empty") << "" << fallback;
    }
    // Besides the exact name, each row checks that joining the name onto the temporary directory
    // resolves to a file directly inside it, so no input can point to another folder.
    void archiveFileName()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        const QString cleaned = update::archiveFileName(url);
        QCOMPARE(cleaned, name);
        const QDir temp(QDir::tempPath());
        QCOMPARE(QFileInfo(temp.filePath(cleaned)).absolutePath(), temp.absolutePath());
    }

    // --- the update check against a local server -------------------------------------------

    void checkRequestAndLastCheckTime()
    {
        MemoryEnvironment env;
        LoopbackHttpServer server;
        QVERIFY(server.start());
        storeBase(env, server.origin());
        // The 503 reply makes the check fail. The service must still return an answer with no
        // update rather than nothing.
        server.setReply("/api/v1/update/check", Reply::withStatus(503));
        // The device id is read first so the expected query string can be built in full.
        const QString deviceId = *vz::test::runTask(AccessService::getDeviceId());
        const auto info = vz::test::runTask(UpdateService::checkForUpdate());
        QVERIFY(info);
        QVERIFY(!info->updateAvailable);
        QCOMPARE(server.requestCount(), 1);
        const auto &request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        // The query holds the platform, the version code and the device id in exactly this order.
        // The request has no body and no Authorization header.
        QCOMPARE(request.target, "/api/v1/update/check?platform=windows&version_code=" + QByteArray::number(update::versionCode())
                                     + "&device_id=" + deviceId.toUtf8());
        QVERIFY(request.body.isEmpty());
        QVERIFY(!request.hasHeader("Authorization"));
        // A failed check still counts: the next automatic one waits a day.
        QCOMPARE(env.prefs().getInt("update_last_check_ts"), std::optional<qint64>(env.fixedClock().nowMs()));
        // Without force, the check just made is not due under the default daily frequency. The
        // request count stays at one, and the call still returns an answer with no update.
        QVERIFY(!vz::test::runTask(UpdateService::checkForUpdate())->updateAvailable);
        QCOMPARE(server.requestCount(), 1);
        // The manual check is never held back by the frequency.
        QVERIFY(vz::test::runTask(UpdateService::checkForUpdate(true)));
        // The forced call reached the server, so the count is two.
        QCOMPARE(server.requestCount(), 2);
    }

    // An empty API base means there is no server to ask. A forced check returns no update without
    // any request and leaves the last-check timestamp unset, so the next automatic check is still
    // due.
    void offlineMakesNoRequest()
    {
        MemoryEnvironment env;
        storeBase(env, QString());
        QVERIFY(!vz::test::runTask(UpdateService::checkForUpdate(true))->updateAvailable);
        QVERIFY(!env.prefs().contains("update_last_check_ts"));
    }

    void checkAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("versionName");
        // Rows write "{base}" for the loopback server's origin, which is only known once the
        // server has started.
        QTest::addColumn<QString>("downloadUrl"); // "{base}" stands for the server's origin
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<QString>("storedBase");  // "{base}" when unchanged

        // A complete answer. The relative download_url is resolved against the stored base, and
        // the digest is passed on unchanged as "AB".
        QTest::newRow("full record")
            << 200
            << QByteArray(R"({"update_available":true,"force":false,"latest":{"version_name":"2.1.0","version_code":21,)"
                          R"("download_url":"/dl/v.zip","release_notes":"修复","size_bytes":1024,"sha256":"AB"}})")
            << true << false << "2.1.0" << "{base}/dl/v.zip" << "AB" << "{base}";
        // force: true is carried over. Members missing from latest simply stay empty.
        QTest::newRow("forced") << 200 << QByteArray(R"({"update_available":true,"force":true,"latest":{"version_name":"3"}})")
                                << true << true << "3" << kNoValue << kNoValue << "{base}";
        // Types are strict. force given as the string "true" counts as not forced, yet the rest of
        // the answer is still accepted.
        QTest::newRow("force as text is not forced")
            << 200 << QByteArray(R"({"update_available":true,"force":"true"})") << true << false << kNoValue << kNoValue
            << kNoValue << "{base}";
        // A latest that is missing or null leaves every field empty but keeps the update
        // available.
        QTest::newRow("latest missing") << 200 << QByteArray(R"({"update_available":true})") << true << false << kNoValue
                                        << kNoValue << kNoValue << "{base}";
        QTest::newRow("latest null") << 200 << QByteArray(R"({"update_available":true,"latest":null})") << true << false
                                     << kNoValue << kNoValue << kNoValue << "{base}";
        // When update_available is not a boolean, the whole answer counts as "no update", with
        // every field empty.
        QTest::newRow("available as text") << 200 << QByteArray(R"({"update_available":"true","latest":{}})") << false
                                           << false << kNoValue << kNoValue << kNoValue << "{base}";
        QTest::newRow("available as number") << 200 << QByteArray(R"({"update_available":1})") << false << false
                                             << kNoValue << kNoValue << kNoValue << "{base}";
        // One member of latest with the wrong type, here a string version code, rejects the whole
        // answer, not just that member.
        QTest::newRow("version code as text") << 200
                                              << QByteArray(R"({"update_available":true,"latest":{"version_code":"21"}})")
                                              << false << false << kNoValue << kNoValue << kNoValue << "{base}";
        // size_bytes must be a whole number; 1.5 rejects the answer.
        QTest::newRow("size as fraction") << 200 << QByteArray(R"({"update_available":true,"latest":{"size_bytes":1.5}})")
                                          << false << false << kNoValue << kNoValue << kNoValue << "{base}";
        // latest must be an object; an array rejects the answer.
        QTest::newRow("latest as list") << 200 << QByteArray(R"({"update_available":true,"latest":[]})") << false << false
                                        << kNoValue << kNoValue << kNoValue << "{base}";
        // The top level must be a JSON object, and text that is not JSON at all is rejected the
        // same way.
        QTest::newRow("not an object") << 200 << QByteArray("[true]") << false << false << kNoValue << kNoValue << kNoValue
                                       << "{base}";
        QTest::newRow("not json") << 200 << QByteArray("<html>") << false << false << kNoValue << kNoValue << kNoValue
                                  << "{base}";
        // 100000 nested brackets. The parse must come back with a rejection, and the
        // server_api_base in that same answer is not stored.
        QTest::newRow("nested 100000 deep")
            << 200 << "{\"update_available\":true,\"server_api_base\":\"https://new.example\",\"latest\":"
                          + QByteArray(100000, '[') + QByteArray(100000, ']') + "}"
            << false << false << kNoValue << kNoValue << kNoValue << "{base}";
        // A non-200 status ignores the body, even one that announces an update.
        QTest::newRow("server error") << 500 << QByteArray(R"({"update_available":true})") << false << false << kNoValue
                                      << kNoValue << kNoValue << "{base}";
        // server_api_base replaces the stored base even when there is no update.
        QTest::newRow("new base without update")
            << 200 << QByteArray("{\"update_available\":false,\"server_api_base\":\"https://new.example\"}") << false << false
            << kNoValue << kNoValue << kNoValue << "https://new.example";
        // The new base is stored exactly as sent, trailing slash included. The same answer's
        // download_url is already resolved against it, not against the old base.
        QTest::newRow("new base resolves the download")
            << 200
            << QByteArray("{\"update_available\":true,\"server_api_base\":\"https://new.example/\",\"latest\":{\"download_url\":\"v.zip\"}}")
            << true << false << kNoValue << "https://new.example/v.zip" << kNoValue << "https://new.example/";
        // The new base is stored although a bad member in latest rejects the update. Compare the
        // nested and number rows, where the base is not stored.
        QTest::newRow("new base kept despite a bad member")
            << 200
            << QByteArray("{\"update_available\":true,\"server_api_base\":\"https://new.example\",\"latest\":{\"version_code\":\"x\"}}")
            << false << false << kNoValue << kNoValue << kNoValue << "https://new.example";
        // An empty server_api_base is ignored, and the old base stays.
        QTest::newRow("empty base ignored") << 200 << QByteArray(R"({"update_available":false,"server_api_base":""})")
                                            << false << false << kNoValue << kNoValue << kNoValue << "{base}";
        // A number for server_api_base rejects the whole answer and leaves the base unchanged.
        QTest::newRow("base as number") << 200 << QByteArray(R"({"update_available":true,"server_api_base":5})") << false
                                        << false << kNoValue << kNoValue << kNoValue << "{base}";
    }
    // Checks each field of the answer and the base stored afterwards. QString(downloadUrl) makes a
    // copy because replace changes the string in place; storedBase is already a local copy from
    // QFETCH.
    void checkAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, available);
        QFETCH(bool, forced);
        QFETCH(QString, versionName);
        QFETCH(QString, downloadUrl);
        QFETCH(QString, sha256);
        QFETCH(QString, storedBase);
        MemoryEnvironment env;
        LoopbackHttpServer server;
        QVERIFY(server.start());
        storeBase(env, server.origin());
        server.setReply("/api/v1/update/check", Reply::json(body, status));
        const auto info = vz::test::runTask(UpdateService::checkForUpdate(true));
        QVERIFY(info);
        QCOMPARE(info->updateAvailable, available);
        QCOMPARE(info->forced, forced);
        QCOMPARE(info->versionName, opt(versionName));
        QCOMPARE(info->downloadUrl, opt(QString(downloadUrl).replace("{base}", server.origin())));
        QCOMPARE(info->sha256, opt(sha256));
        QCOMPARE(env.prefs().getString("api_base_url"), std::optional<QString>(storedBase.replace("{base}", server.origin())));
        // For a rejected or empty answer, every other member of the answer is empty as well.
        if (!available) {
            QVERIFY(!info->versionCode && !info->releaseNotes && !info->sizeBytes && !info->serverApiBase);
        }
    }

    // --- download -----------------------------------------------------------------------

    void download_data()
    {
        // Modes 0 and 1 stream the whole body, with or without a length header. Mode 2 announces a
        // length but sends less. Mode 3 registers no reply for the path.
        QTest::addColumn<int>("mode"); // 0 streamed with length, 1 streamed without, 2 cut, 3 not found
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("ok");
        // Over three megabytes, large enough to arrive in several pieces, which the progress check
        // below relies on.
        QTest::newRow("with length") << 0 << qint64(3 * 1024 * 1024 + 17) << true;
        QTest::newRow("without length") << 1 << qint64(2 * 1024 * 1024 + 5) << true;
        // An empty body with a length of zero is a successful download of an empty file.
        QTest::newRow("empty body") << 0 << qint64(0) << true;
        // The server announces 4096 bytes but sends only the first 2048, so the download must
        // fail.
        QTest::newRow("body cut short") << 2 << qint64(4096) << false;
        QTest::newRow("not found") << 3 << qint64(0) << false;
    }
    void download()
    {
        QFETCH(int, mode);
        QFETCH(qint64, size);
        QFETCH(bool, ok);
        MemoryEnvironment env;
        Sandbox sandbox;
        LoopbackHttpServer server;
        QVERIFY(server.start());
        switch (mode) {
        case 0: server.setReply("/dl/pkg-2.zip", Reply::streamed(size, true)); break;
        case 1: server.setReply("/dl/pkg-2.zip", Reply::streamed(size, false)); break;
        // streamedContent(0, size / 2) is the first half of the content, and size is the length
        // the server claims.
        case 2: server.setReply("/dl/pkg-2.zip", Reply::cut(test::streamedContent(0, size / 2), size)); break;
        default: break;
        }
        QList<double> reports;
        // The lambda holds a reference to reports, which lives until the end of the slot, past the
        // last progress call.
        const UpdateService::Progress progress = [&reports](double f) { reports.append(f); };
        const auto result = vz::test::runTask(
            UpdateService::downloadFile(server.origin() + "/dl/pkg-2.zip?token=a/b", progress), 60000);
        QVERIFY(result);
        // A body without a length ends when the server closes; under load Qt's HTTP stack
        // now and then sends that GET once more on a fresh connection. Every request must
        // still be for the archive's address.
        if (mode == 1)
            QVERIFY(server.requestCount() >= 1 && server.requestCount() <= 2);
        else
            QCOMPARE(server.requestCount(), 1);
        for (const auto &request : server.requests())
            QCOMPARE(request.target, QByteArray("/dl/pkg-2.zip?token=a/b"));
        // On failure the result is a finished task holding nullopt, and the temporary directory is
        // left empty: no partial file and no folder.
        if (!ok) {
            QCOMPARE(*result, std::optional<QString>());
            QVERIFY2(sandbox.tempFiles().isEmpty(), qPrintable(sandbox.tempFiles().join(", ")));
            return;
        }
        QVERIFY(result->has_value());
        // The archive keeps its name, inside a fresh folder that only this user may enter.
        const QFileInfo archive(**result);
        QCOMPARE(archive.fileName(), QStringLiteral("pkg-2.zip"));
        const QFileInfo folder(archive.absolutePath());
        // The archive's folder is directly inside the sandbox's temp. Both sides use
        // canonicalPath, because the temporary path may pass through symbolic links.
        QCOMPARE(QDir(folder.absolutePath()).canonicalPath(), QDir(sandbox.temp.path()).canonicalPath());
        QVERIFY2(folder.fileName().startsWith("vuzered-update-"), qPrintable(folder.fileName()));
#ifndef Q_OS_WIN
        // Windows has no such bits (Qt makes them up from the read-only flag): there the
        // folder lies in the user's own %TEMP%, which only that user may enter.
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                            | QFile::WriteOther | QFile::ExeOther;
        // The download folder must give no group or other permission bits.
        QCOMPARE(int(folder.permissions() & others), 0);
#endif
        QCOMPARE(readFile(**result), test::streamedContent(0, size));
        // Progress is reported only when the length is known and the body is not empty. There are
        // at least two reports, never falling, starting above zero and ending at exactly 1.0.
        // Without a length, or with an empty body, there are none.
        if (mode == 0 && size > 0) {
            QVERIFY(reports.size() >= 2); // streamed in several chunks
            QCOMPARE(reports.last(), 1.0);
            QVERIFY(std::is_sorted(reports.begin(), reports.end()));
            QVERIFY(reports.first() > 0);
        } else {
            QVERIFY(reports.isEmpty());
        }
    }

    // The archive's name is predictable; its folder is not. Whatever waits under that name in
    // the temporary directory (a file, a link to another file) is left alone, and two
    // downloads of one address never share a file.
    void downloadNeverTouchesWhatIsAlreadyThere()
    {
        MemoryEnvironment env;
        Sandbox sandbox;
        LoopbackHttpServer server;
        QVERIFY(server.start());
        // Without a length argument, as on the other calls that leave it out, Reply::streamed
        // sends a 10-byte body.
        server.setReply("/a.zip", Reply::streamed(10));
        const QDir temp(sandbox.temp.path());
        QFile victim(temp.filePath("victim.txt"));
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.write("keep me");
        victim.close();
        // Puts a link named a.zip in temp, pointing at victim.txt, so a download that wrote to
        // temp/a.zip would overwrite the victim.
        QVERIFY(QFile::link(temp.filePath("victim.txt"), temp.filePath("a.zip")));
        const auto first = vz::test::runTask(UpdateService::downloadFile(server.origin() + "/a.zip", {}));
        const auto second = vz::test::runTask(UpdateService::downloadFile(server.origin() + "/a.zip", {}));
        QVERIFY(first && *first && second && *second);
        // Two downloads of the same address end in two different paths, because each one gets its
        // own folder.
        QVERIFY(**first != **second);
        QCOMPARE(readFile(**first), test::streamedContent(0, 10));
        QCOMPARE(readFile(**second), test::streamedContent(0, 10));
        // The file behind the link is unchanged.
        QCOMPARE(readFile(temp.filePath("victim.txt")), QByteArray("keep me"));
    }

    // A relative address, a non-HTTP scheme, an address that cannot be parsed, and port 1 on the
    // loopback, where the test expects nothing to be listening.
    void downloadRefusesOddAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("no scheme") << "dl/a.zip";
        QTest::newRow("file scheme") << "file:///etc/hostname";
        QTest::newRow("unparsable") << "http://[::1/a.zip";
        QTest::newRow("nobody listening") << "http://127.0.0.1:1/a.zip";
    }
    // Each address gives a finished task with no path, and nothing is left in temp.
    void downloadRefusesOddAddresses()
    {
        QFETCH(QString, url);
        MemoryEnvironment env;
        Sandbox sandbox;
        const auto result = vz::test::runTask(UpdateService::downloadFile(url, {}));
        QVERIFY(result);
        QVERIFY(!result->has_value());
        QVERIFY(sandbox.tempFiles().isEmpty());
    }

    // --- digest -------------------------------------------------------------------------

    void verifySha256_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("passes");
        // The digest the test expects for the three bytes "abc" written below, in lower-case hex.
        const QString digest = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        QTest::newRow("same") << digest << true;
        // The comparison ignores case.
        QTest::newRow("upper case") << digest.toUpper() << true;
        // A missing or empty expected digest never passes.
        QTest::newRow("missing") << kNoValue << false;
        QTest::newRow("empty") << "" << false;
        // Blanks are not trimmed, so a trailing space fails.
        QTest::newRow("surrounding blank") << digest + " " << false;
        // One changed hex digit fails, and so does a 63-character prefix of the right digest.
        QTest::newRow("other digest") << QString(digest).replace(0, 1, "c") << false;
        QTest::newRow("truncated") << digest.left(63) << false;
    }
    void verifySha256()
    {
        QFETCH(QString, expected);
        QFETCH(bool, passes);
        QTemporaryDir dir;
        const QString path = dir.filePath("abc.zip");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abc");
        f.close();
        QCOMPARE(UpdateService::sha256Of(path),
                 std::optional<QString>("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        QCOMPARE(UpdateService::verifySha256(path, opt(expected)), passes);
        // A file that does not exist fails verification whatever digest is expected, and sha256Of
        // gives nullopt for it.
        QVERIFY(!UpdateService::verifySha256(dir.filePath("missing.zip"), opt(expected)));
        QCOMPARE(UpdateService::sha256Of(dir.filePath("missing.zip")), std::optional<QString>());
    }

    // --- installer ----------------------------------------------------------------------

    void installerScriptAndCommand()
    {
        MemoryEnvironment env;
        Sandbox sandbox;
        QVERIFY(sandbox.install.isValid());
        const QString archive = QDir(sandbox.temp.path()).filePath("pkg.zip");
        // An older script is replaced.
        QFile stale(QDir(sandbox.install.path()).filePath("updater.ps1"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray(4000, '#'));
        stale.close();

        // The process recorder stands in for process starting, so this runs on any platform.
        const auto result = vz::test::runTask(UpdateService::_applyWindows(archive));
        QVERIFY(result);
        QVERIFY(result->success);
        QCOMPARE(result->message, QStringLiteral("正在更新，请稍候..."));

        const QString scriptPath = QDir(sandbox.install.path()).filePath("updater.ps1");
        QCOMPARE(readFile(scriptPath), update::installerScript());
        // Until the script starts its own log, the program's line says it was handed over.
        QVERIFY(readFile(sandbox.install.filePath("updater.log")).endsWith(" HANDED OVER\n"));

        // Exactly one start is recorded, with PowerShell's path as the program.
        const auto &calls = env.processRecorder().calls;
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().program, UpdateService::_installerProgram());
        // First the fixed PowerShell options, then -File with the script, then the install folder,
        // the archive and this process's id, each path in native separators.
        QCOMPARE(calls.first().arguments,
                 (QStringList{"-NoProfile", "-NonInteractive", "-WindowStyle", "Hidden", "-ExecutionPolicy", "Bypass",
                              "-File", QDir::toNativeSeparators(scriptPath),
                              QDir::toNativeSeparators(sandbox.install.path()), QDir::toNativeSeparators(archive),
                              QString::number(QCoreApplication::applicationPid())}));
        // The process starts in the install folder.
        QCOMPARE(calls.first().workingDirectory, sandbox.install.path());
    }

    void installerProgram_data()
    {
        QTest::addColumn<QString>("systemRoot");
        QTest::addColumn<QString>("program");
        // The fixed path to powershell.exe below the system root.
        const QString tail = QStringLiteral("\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
        // The system root is used as given, in whatever case it comes.
        QTest::newRow("usual") << "C:\\WINDOWS" << "C:\\WINDOWS" + tail;
        // One trailing separator is dropped before the tail is added, so the result never has a
        // doubled backslash.
        QTest::newRow("trailing separator") << "D:\\Windows\\" << "D:\\Windows" + tail;
        // An empty system root falls back to C:\Windows.
        QTest::newRow("unknown") << "" << "C:\\Windows" + tail;
    }
    void installerProgram()
    {
        QFETCH(QString, systemRoot);
        QFETCH(QString, program);
        QCOMPARE(update::installerProgram(systemRoot), program);
    }

    // Windows PowerShell 5.1 (.NET Framework) is what powershell.exe is on Windows 10 and 11;
    // PowerShell does not run here, so the script's text is held against what breaks there.
    void installerScriptPitfalls_data()
    {
        // Each pattern is a regular expression. MultilineOption makes ^ and $ match at every line,
        // which the param and preference rows need.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("present");
        QTest::newRow("no ZipFile.ExtractToDirectory (no overwrite overload in .NET Framework)")
            << "ExtractToDirectory" << false;
        QTest::newRow("Expand-Archive by literal path, overwriting")
            << R"(Microsoft\.PowerShell\.Archive\\Expand-Archive -LiteralPath \$Archive -DestinationPath \$Release -Force)"
            << true;
        // The script only hands Expand-Archive a name ending in .zip.
        QTest::newRow("Expand-Archive takes only .zip names") << R"(EndsWith\('\.zip')" << true;
        QTest::newRow("no -Path (wildcards)") << R"(\s-Path\b)" << false;
        QTest::newRow("no Start-Process (FilePath and WorkingDirectory are wildcards)") << "Start-Process" << false;
        QTest::newRow("program started through .NET") << R"(\[System\.Diagnostics\.Process\]::Start\(\$info\))" << true;
        QTest::newRow("no fixed pause") << "Start-Sleep" << false;
        QTest::newRow("waits for the program, 30 s at most") << R"(\.WaitForExit\(30000\))" << true;
        // The script receives the release folder, the archive and the process id as named
        // parameters, so no path is ever written into the script's text.
        QTest::newRow("arguments by name, paths never in the text") << R"(^param\(\[string\]\$Release, \[string\]\$Zip, \[int\]\$ProgramId = 0\)$)" << true;
        QTest::newRow("stops at the first error") << R"(^\$ErrorActionPreference = 'Stop'$)" << true;
        QTest::newRow("no progress bar in a hidden window") << R"(^\$ProgressPreference = 'SilentlyContinue'$)" << true;
        QTest::newRow("log beside the program") << R"(\+ '\\updater\.log')" << true;
        QTest::newRow("the error goes to the log") << R"(Write-Step \('FAILED: ' \+ \$_\.Exception\.Message\))" << true;
        // After logging the failure, the catch block next tries Start-Program, so the old version
        // starts again.
        QTest::newRow("old version started after a failure") << R"(catch \{\n  Write-Step \('FAILED: .*\n  try \{ Start-Program \})" << true;
        // No double quotes and no backticks anywhere in the script.
        QTest::newRow("no double-quoted strings (no expansion surprises)") << "\"" << false;
        QTest::newRow("no backtick escapes") << "`" << false;
    }
    // The script is ASCII, as installerScriptForm checks, so reading it as Latin-1 gives the same
    // text.
    void installerScriptPitfalls()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, present);
        const QString script = QString::fromLatin1(update::installerScript());
        const QRegularExpression re(pattern, QRegularExpression::MultilineOption);
        // Without this check, a broken pattern would never match and would pass every row that
        // expects no match.
        QVERIFY(re.isValid());
        QVERIFY2(re.match(script).hasMatch() == present, qPrintable(pattern));
    }

    void installerScriptForm()
    {
        const QByteArray script = update::installerScript();
        // Windows PowerShell reads a script without a byte-order mark in the ANSI code page.
        QVERIFY(std::all_of(script.begin(), script.end(), [](char c) { return c > 0 && c < 0x7F && c != '\r'; }));
        QVERIFY(script.endsWith("}\n"));
        // Every cmdlet that takes a path is given it literally.
        static const QRegularExpression pathCmdlet(
            QStringLiteral(R"(\b(Remove-Item|Copy-Item|Move-Item|Get-Item|Test-Path|Get-ChildItem|Add-Content|Set-Content|)"
                           R"(Get-Content|Out-File|New-Item|Expand-Archive|Rename-Item|Join-Path|Resolve-Path)\b)"));
        // Counts the matching lines. At least four must be found, so the check cannot pass just
        // because no line matched.
        int literal = 0;
        for (const QByteArray &line : script.split('\n')) {
            // Comment lines are skipped. Any other line that names one of these cmdlets must pass
            // -LiteralPath.
            if (line.trimmed().startsWith('#') || !pathCmdlet.match(QString::fromLatin1(line)).hasMatch())
                continue;
            QVERIFY2(line.contains("-LiteralPath "), line.constData());
            ++literal;
        }
        QVERIFY(literal >= 4);
        // Order: wait for the program, unpack, record success, start the new version.
        const QList<qsizetype> steps = {script.indexOf("WaitForExit"), script.indexOf("Expand-Update $archive"),
                                        script.indexOf("Write-Step 'DONE'"), script.indexOf("  Start-Program\n")};
        QVERIFY(!steps.contains(-1));
        QVERIFY(std::is_sorted(steps.begin(), steps.end()));
    }

    void installerArgumentsQuoting_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("passed");
        QTest::newRow("blanks and Chinese") << "C:\\Users\\王 小明\\AppData\\Local\\Programs\\Vuzered"
                                            << "C:\\Users\\王 小明\\AppData\\Local\\Programs\\Vuzered";
        // In a quoted command-line argument "\" before the closing quote escapes it.
        QTest::newRow("trailing separator") << "C:\\Program Files\\Vuzered\\" << "C:\\Program Files\\Vuzered";
        // A drive root keeps its separator, since "D:" on its own names that drive's current
        // directory.
        QTest::newRow("drive root keeps its separator") << "D:\\" << "D:\\";
    }
    void installerArgumentsQuoting()
    {
        QFETCH(QString, folder);
        QFETCH(QString, passed);
        // Indices 0 to 5 are the PowerShell options, 6 is -File and 7 is the script, so 8 is the
        // folder, 9 the archive and the last is the process id.
        const QStringList args = update::installerArguments("C:\\x\\updater.ps1", folder, "C:\\t\\[1] a.zip", 42);
        QCOMPARE(args.at(8), passed);
        // Each path is one argument of its own (the process starter quotes it).
        QCOMPARE(args.at(9), QStringLiteral("C:\\t\\[1] a.zip"));
        // The process id 42 is passed as text.
        QCOMPARE(args.last(), QStringLiteral("42"));
    }

    void unfinishedInstallReason_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QString>("reason"); // kNoValue: finished
        // The two lines the script writes first, shared by most rows.
        const QByteArray start = "2026-12-16 17:00:00 START\n2026-12-16 17:00:00 WAIT for process 4242\n";
        // A log that ends with DONE counts as finished, which gives nullopt.
        QTest::newRow("finished") << start + "2026-12-16 17:00:01 UNPACK C:\\t\\v2.zip\n2026-12-16 17:00:04 DONE\n"
                                  << kNoValue;
        // The text after "FAILED: " is the reason.
        QTest::newRow("unpack failed")
            << start + "2026-12-16 17:00:01 UNPACK C:\\t\\v2.zip\n2026-12-16 17:00:02 FAILED: Access to the path is denied.\n"
            << "Access to the path is denied.";
        // The first failure is reported; a later RESTART FAILED line does not replace it.
        QTest::newRow("restart failure does not hide the cause")
            << start + "2026-12-16 17:00:31 FAILED: the program (process 4242) did not end within 30 s\n"
                       "2026-12-16 17:00:31 RESTART FAILED: file not found\n"
            << "the program (process 4242) did not end within 30 s";
        // A FAILED line after DONE still makes the install unfinished.
        QTest::newRow("new version not started after unpacking")
            << start + "2026-12-16 17:00:04 DONE\n2026-12-16 17:00:04 FAILED: The system cannot find the file specified\n"
            << "The system cannot find the file specified";
        // A UTF-8 byte-order mark and CRLF line ends are removed, and the text after FAILED is
        // decoded as UTF-8.
        QTest::newRow("byte-order mark, CRLF, Chinese")
            << QByteArray("\xEF\xBB\xBF") + "2026-12-16 17:00:00 START\r\n2026-12-16 17:00:02 FAILED: 拒绝访问。\r\n"
            << "拒绝访问。";
        // A log holding only the program's HANDED OVER line, or an empty log, gives the fixed
        // "never ran" message.
        QTest::newRow("script never ran") << QByteArray("2026-12-16 17:00:00 HANDED OVER\n") << "更新程序没有运行";
        QTest::newRow("empty log") << QByteArray() << "更新程序没有运行";
        // A log that stops after UNPACK, with neither DONE nor FAILED, gives a message naming that
        // step.
        QTest::newRow("stopped half-way") << start + "2026-12-16 17:00:01 UNPACK C:\\t\\v2.zip\n"
                                          << "更新程序中途停止（解压更新包）";
        // A FAILED line with no text gives a generic message instead of an empty one.
        QTest::newRow("empty failure text") << start + "2026-12-16 17:00:01 FAILED: \n" << "更新程序出错";
    }
    void unfinishedInstallReason()
    {
        QFETCH(QByteArray, log);
        QFETCH(QString, reason);
        QCOMPARE(update::unfinishedInstallReason(log), opt(reason));
    }

    // Reports a failed install once: the first call returns the reason, and the log is then moved
    // to updater.last.log, so a second call finds nothing.
    void unfinishedInstallIsReportedOnce()
    {
        MemoryEnvironment env;
        Sandbox sandbox;
        // Before any log exists, there is nothing to report.
        QCOMPARE(UpdateService::takeUnfinishedInstall(), std::optional<QString>());
        QFile log(sandbox.install.filePath("updater.log"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("2026-12-16 17:00:00 START\n2026-12-16 17:00:02 FAILED: locked\n");
        log.close();
        QCOMPARE(UpdateService::takeUnfinishedInstall(), std::optional<QString>("locked"));
        QCOMPARE(UpdateService::takeUnfinishedInstall(), std::optional<QString>());
        // The moved log keeps its content, ending with the failure line.
        QVERIFY(readFile(sandbox.install.filePath("updater.last.log")).endsWith("FAILED: locked\n"));
    }

    void installerFailures_data()
    {
        QTest::addColumn<bool>("writableDir");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<bool>("started");
        // The script is written and a start is attempted, but the recorder reports that the start
        // failed.
        QTest::newRow("process refused") << true << false << true;
        // An install folder two levels below a folder that does not exist: the service fails
        // before any start is attempted.
        QTest::newRow("directory missing") << false << true << false;
    }
    void installerFailures()
    {
        QFETCH(bool, writableDir);
        QFETCH(bool, starts);
        QFETCH(bool, started);
        MemoryEnvironment env;
        Sandbox sandbox;
        // Decides whether the recorded start reports success.
        env.processRecorder().result = starts;
        // Set after the Sandbox constructor; the Sandbox destructor clears it again.
        if (!writableDir)
            UpdateService::_installDirectoryOverride() = sandbox.install.filePath("gone/deeper");
        const auto result = vz::test::runTask(UpdateService::_applyWindows(sandbox.temp.filePath("a.zip")));
        QVERIFY(result);
        QVERIFY(!result->success);
        QCOMPARE(result->message, QStringLiteral("启动更新器失败"));
        QCOMPARE(env.processRecorder().calls.size(), started ? 1 : 0);
    }

    // Runs only where powershell.exe is missing. A real process starter makes the start fail for
    // real, not as a recorded result.
    void installerWithoutPowerShell()
    {
        if (QFile::exists(UpdateService::_installerProgram()))
            QSKIP("this machine has PowerShell");
        MemoryEnvironment env;
        Sandbox sandbox;
        SystemProcessStarter realProcesses;
        // Puts a starter that really launches processes in place of the recorder.
        env.processes = &realProcesses;
        const auto result = vz::test::runTask(UpdateService::_applyWindows(sandbox.temp.filePath("a.zip")));
        QVERIFY(result);
        QVERIFY(!result->success);
        QCOMPARE(result->message, QStringLiteral("启动更新器失败"));
        // The script was still written before the start failed.
        QVERIFY(QFile::exists(sandbox.install.filePath("updater.ps1")));
        // Told at once; nothing left for the next start to report.
        QVERIFY(!QFile::exists(sandbox.install.filePath("updater.log")));
    }

    // --- the whole attempt ---------------------------------------------------------------

    void performUpdate_data()
    {
        // A kNoValue path leaves downloadUrl unset, while an empty path sets it to an empty
        // string.
        QTest::addColumn<QString>("path");     // kNoValue: no address
        QTest::addColumn<QString>("digest");   // "{right}" / "{RIGHT}": the archive's digest
        QTest::addColumn<qint64>("announced"); // "size_bytes" of the record; -1: none
        QTest::addColumn<bool>("installerStarts");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        // -1 means the record gives no size_bytes.
        const qint64 none = -1;
        const qint64 size = 300000;
        const QString failed = "下载失败，请检查网络后重试";
        // The digest in upper case is still accepted.
        QTest::newRow("upper-case digest") << "/dl/v2.zip" << "{RIGHT}" << none << true << true << "正在更新，请稍候...";
        // A missing and an empty address give the same message, and no download is attempted.
        QTest::newRow("no address") << kNoValue << "{right}" << none << true << false << "下载地址为空";
        QTest::newRow("empty address") << "" << "{right}" << none << true << false << "下载地址为空";
        // The server has no reply for this path, so the download fails.
        QTest::newRow("not found") << "/dl/none.zip" << "{right}" << none << true << false << failed;
        // Sixty-four 'a's, a well-formed digest that does not match.
        QTest::newRow("wrong digest") << "/dl/v2.zip" << QString(64, 'a') << none << true << false << "文件校验失败，请重新下载";
        QTest::newRow("no digest") << "/dl/v2.zip" << kNoValue << none << true << false << "文件校验失败，请重新下载";
        // A correct download whose installer start fails.
        QTest::newRow("installer not started") << "/dl/v2.zip" << "{right}" << none << false << false << "启动更新器失败";
        // An announced size equal to or larger than the body passes. One byte smaller (299999
        // against 300000 sent) fails as a failed download.
        QTest::newRow("announced size") << "/dl/v2.zip" << "{right}" << size << true << true << "正在更新，请稍候...";
        QTest::newRow("announced size larger") << "/dl/v2.zip" << "{right}" << size * 10 << true << true << "正在更新，请稍候...";
        QTest::newRow("longer than announced") << "/dl/v2.zip" << "{right}" << size - 1 << true << false << failed;
        // The server sends no length, and 1000 bytes are announced. This still fails, so the limit
        // applies to the bytes received, not only to a length header.
        QTest::newRow("longer than announced, no length sent")
            << "/dl/unsized.zip" << "{right}" << qint64(1000) << true << false << failed;
        QTest::newRow("no length sent, size announced") << "/dl/unsized.zip" << "{right}" << size << true << true
                                                        << "正在更新，请稍候...";
    }
    // Runs performUpdate against a server with a sized address and an unsized one, both 300000
    // bytes long.
    void performUpdate()
    {
        QFETCH(QString, path);
        QFETCH(QString, digest);
        QFETCH(qint64, announced);
        QFETCH(bool, installerStarts);
        QFETCH(bool, success);
        QFETCH(QString, message);
        MemoryEnvironment env;
        Sandbox sandbox;
        env.processRecorder().result = installerStarts;
        LoopbackHttpServer server;
        QVERIFY(server.start());
        const qint64 size = 300000;
        server.setReply("/dl/v2.zip", Reply::streamed(size));
        server.setReply("/dl/unsized.zip", Reply::streamed(size, false));
        // The right digest, computed from the same content the server streams.
        const QString right = update::sha256Hex(test::streamedContent(0, size));
        UpdateInfo info;
        info.updateAvailable = true;
        if (path != kNoValue)
            info.downloadUrl = path.isEmpty() ? path : server.origin() + path;
        // kNoValue passes through both replace calls unchanged and then becomes nullopt.
        info.sha256 = opt(QString(digest).replace("{right}", right).replace("{RIGHT}", right.toUpper()));
        if (announced >= 0)
            info.sizeBytes = announced;
        QList<double> reports;
        const UpdateService::Progress progress = [&reports](double f) { reports.append(f); };
        const auto result = vz::test::runTask(UpdateService::performUpdate(info, progress));
        QVERIFY(result);
        QCOMPARE(result->success, success);
        QCOMPARE(result->message, message);
        // Only a handed-over archive stays, in its own folder; nothing else is left behind.
        const QStringList left = sandbox.tempFiles();
        // After success exactly one entry, the archive's folder, stays in temp. After any failure
        // nothing stays.
        QCOMPARE(left.size(), success ? 1 : 0);
        if (success) {
            // The folder's name is random, so it is taken from the listing, and the archive inside
            // is named after the path's last segment.
            const QString archive = QDir(sandbox.temp.path()).filePath(left.first() + "/" + QUrl(path).fileName());
            QCOMPARE(readFile(archive), test::streamedContent(0, size));
            QCOMPARE(env.processRecorder().calls.size(), 1);
            // The archive is the last argument before the program's process id.
            const QStringList arguments = env.processRecorder().calls.first().arguments;
            // The archive is the second-to-last installer argument, just before the process id.
            QCOMPARE(arguments.at(arguments.size() - 2), QDir::toNativeSeparators(archive));
            // Only the sized address is checked for a final progress report of 1.0.
            if (path == "/dl/v2.zip")
                QCOMPARE(reports.last(), 1.0);
        }
    }
};

} // namespace vz

VUZERED_TEST_MAIN(vz::TestUpdateService)
#include "tst_update_service.moc"
