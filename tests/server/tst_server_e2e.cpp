// The program's own services against the real vuzered-server (SQLite or PostgreSQL):
// device login, read marks, the start-up sync, the update check with download and digest,
// and account deletion, for installations that share one identity.
#include "server_fixture.h"

#include "platform/environment.h"
#include "run_task.h"
#include "services/access_service.h"
#include "services/sync_service.h"
#include "services/update_service.h"
#include "store/preferences_store.h"
#include "test_main.h"
#include "text/json.h"

#include <QDir>
#include <QTemporaryDir>

using namespace vz;
using vz::test::runTask;
using vz::test::runVoidTask;
using vz::test::ServerProcess;

namespace {

// One installation of the program: its preferences file and secure store outlive each
// "start", which builds a fresh in-memory environment around them.
struct Installation {
    QTemporaryDir dir;
    QHash<QString, QString> secure;
    QString prefsFile() const { return dir.filePath("preferences.json"); }

    template <typename F>
    void run(F steps, qint64 clockOffsetMs = 0)
    {
        MemoryEnvironment env(prefsFile());
        env.secure().values = secure;
        env.fixedClock().advanceMs(clockOffsetMs);
        steps(env);
        secure = env.secure().values;
    }
};

// What the splash gate and the main screen do at each start: init, full merge and sync,
// then the forced device login.
void start(MemoryEnvironment &)
{
    SyncService &sync = SyncService::instance();
    QVERIFY(runVoidTask(sync.init()));
    runTask(sync.fullMerge());
    runVoidTask(sync.sync());
    QVERIFY(runVoidTask(AccessService::refreshIdentity()));
}


Json storedMap(MemoryEnvironment &env, const QString &key)
{
    return Json::parse(env.prefs().getString(key).value_or("{}").toStdString(), nullptr, false);
}

void setString(const QString &key, const QString &value)
{
    QVERIFY(runVoidTask(PreferencesStore::shared().setString(key, value)));
}

} // namespace

namespace vz {

class TestServerE2e : public QObject {
    Q_OBJECT

    static QStringList readKeys(MemoryEnvironment &)
    {
        QStringList keys;
        for (const auto &[key, time] : AccessService::_readMap())
            keys << key;
        keys.sort();
        return keys;
    }

    ServerProcess m_server;
    QString m_identity;

    Installation fresh()
    {
        Installation app;
        app.run([&](MemoryEnvironment &) {
            setString("api_base_url", m_server.origin());
            setString("device_id_override", m_identity);
        });
        return app;
    }

private slots:
    void initTestCase() { QVERIFY2(m_server.start(), m_server.log().constData()); }
    void init() { m_identity = QUuid::createUuid().toString(QUuid::WithoutBraces); }
    void cleanupTestCase() { m_server.stop(); }

    // Two installations with one identity mark different sections; after their starts
    // both hold the union, and the server recorded every report.
    void twoInstallationsEndWithTheUnion()
    {
        Installation a = fresh();
        Installation b = fresh();
        a.run([](MemoryEnvironment &env) {
            start(env);
            QVERIFY(!env.secure().values.value("auth_token").isEmpty());
            QVERIFY(runVoidTask(AccessService::markRead("stage_01", "1.1")));
        });
        b.run([](MemoryEnvironment &env) {
            start(env);
            QVERIFY(runVoidTask(AccessService::markRead("stage_02", "2.1")));
            QVERIFY(runVoidTask(AccessService::markRead("stage_01", "1.1")));
        }, 60000);
        a.run(start, 120000);
        b.run(start, 180000);
        a.run(start, 240000);
        const QStringList both{"stage_01.1.1", "stage_02.2.1"};
        a.run([&](MemoryEnvironment &env) { QCOMPARE(readKeys(env), both); });
        b.run([&](MemoryEnvironment &env) {
            QCOMPARE(readKeys(env), both);
            // The later of the two marks of 1.1 (b's) is kept everywhere.
            QCOMPARE(storedMap(env, "read_map")["stage_01.1.1"].get<qint64>(),
                     QDateTime(QDate(2026, 12, 16), QTime(9, 1)).toMSecsSinceEpoch());
        });
    }

    // A mark made while the merge's answer is on its way is not overwritten by it, and
    // reaches the server with the next push.
    void markDuringSyncSurvives()
    {
        Installation a = fresh();
        a.run(start);
        a.run([](MemoryEnvironment &env) {
            QVERIFY(runVoidTask(AccessService::markRead("stage_01", "1.1")));
            start(env);
        });
        a.run([](MemoryEnvironment &env) {
            SyncService &sync = SyncService::instance();
            QVERIFY(runVoidTask(sync.init()));
            bool merged = false;
            QObject context;
            QCoro::connect(vz::test::detail::catching(sync.fullMerge()), &context, [&](auto) { merged = true; });
            QVERIFY(!merged); // the request is out, its answer not yet applied
            QVERIFY(runVoidTask(AccessService::_markReadLocal("stage_03", "3.2")));
            QVERIFY(!merged);
            QTRY_VERIFY(merged);
            QCOMPARE(readKeys(env), (QStringList{"stage_01.1.1", "stage_03.3.2"}));
            QVERIFY(runVoidTask(sync.sync()));
        }, 60000);
        Installation b = fresh();
        b.run(start);
        b.run(start);
        b.run([](MemoryEnvironment &env) { QCOMPARE(readKeys(env), (QStringList{"stage_01.1.1", "stage_03.3.2"})); });
    }

    // Each installation adds its own note; after syncing both hold both notes.
    void notesFromTwoInstallationsMerge()
    {
        Installation a = fresh();
        Installation b = fresh();
        a.run(start);
        b.run(start);
        a.run([](MemoryEnvironment &) {
            setString("bookmark_notes", R"({"stage_01.1.1":{"updated_at":1765875600000,"text":"甲的笔记"}})");
        });
        b.run([](MemoryEnvironment &) {
            setString("bookmark_notes", R"({"stage_02.2.1":{"updated_at":1765875700000,"text":"乙的笔记"}})");
        });
        a.run(start);
        b.run(start);
        a.run(start);
        const Json both = Json::parse(R"({"stage_01.1.1":{"updated_at":1765875600000,"text":"甲的笔记"},
                                          "stage_02.2.1":{"updated_at":1765875700000,"text":"乙的笔记"}})");
        // The same entries on both; their order in the map does not matter.
        const auto entries = [](const Json &map) { return nlohmann::json::parse(map.dump()); };
        a.run([&](MemoryEnvironment &env) { QVERIFY(entries(storedMap(env, "bookmark_notes")) == entries(both)); });
        b.run([&](MemoryEnvironment &env) { QVERIFY(entries(storedMap(env, "bookmark_notes")) == entries(both)); });
    }

    void updateCheckDownloadAndDigest()
    {
        QTemporaryDir work;
        const QString name = "vuzered-e2e-" + QUuid::createUuid().toString(QUuid::Id128).left(8) + ".zip";
        QByteArray bytes;
        for (int i = 0; i < 200000; ++i)
            bytes += char(i * 13 % 251);
        QFile archive(work.filePath(name));
        QVERIFY(archive.open(QIODevice::WriteOnly) && archive.write(bytes) == bytes.size());
        archive.close();
        QFile notes(work.filePath("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("新版本") > 0);
        notes.close();
        QCOMPARE(m_server.run({"release", "add", "--platform", "windows", "--version-code", "21", "--version-name",
                               "1.0.1", "--notes", notes.fileName(), archive.fileName()}),
                 0);
        Installation a = fresh();
        a.run([&](MemoryEnvironment &) {
            const std::optional<UpdateInfo> info = runTask(UpdateService::checkForUpdate(true));
            QVERIFY(info && info->updateAvailable);
            QVERIFY(!info->forced);
            QCOMPARE(info->versionName, std::optional<QString>("1.0.1"));
            QCOMPARE(info->releaseNotes, std::optional<QString>("新版本"));
            QCOMPARE(info->downloadUrl, std::optional<QString>(m_server.origin() + "/downloads/" + name));
            double last = 0;
            const auto file = runTask(UpdateService::downloadFile(*info->downloadUrl, [&](double p) { last = p; }));
            QVERIFY(file && *file);
            QCOMPARE(last, 1.0);
            QVERIFY(UpdateService::verifySha256(**file, info->sha256));
            QVERIFY(!UpdateService::verifySha256(**file, QString(64, '0')));
            QFile::remove(**file);
        });
        QCOMPARE(m_server.run({"release", "remove", "--platform", "windows", "--version-code", "21"}), 0);
    }

    // Deletion reaches the server, or is completed at the next start when it could not.
    void accountDeletion()
    {
        Installation a = fresh();
        a.run([](MemoryEnvironment &env) {
            start(env);
            QVERIFY(runVoidTask(AccessService::markRead("stage_01", "1.1")));
        });
        a.run(start);
        a.run([&](MemoryEnvironment &env) {
            const QString oldToken = env.secure().values.value("auth_token");
            const auto outcome = runTask(AccessService::deleteServerAccount());
            QCOMPARE(outcome, std::optional(AccessService::AccountDeletion::ServerDeleted));
            QCOMPARE(m_server.request("GET", "/api/v1/sync/pull", {}, {{"Authorization", "Bearer " + oldToken.toUtf8()}}).status,
                     401);
            QVERIFY(runVoidTask(PreferencesStore::shared().clear()));
        });
        // Logged in again, the identity has a new, empty account.
        const vz::test::RawResponse pulled =
            m_server.request("GET", "/api/v1/sync/pull", {}, {{"Authorization", m_server.login(m_identity)}});
        QCOMPARE(pulled.status, 200);
        QVERIFY(pulled.body.contains(R"("entries":[])"));

        // The server away at the moment of deletion: pending, then done at the next start.
        Installation b = fresh();
        b.run([](MemoryEnvironment &env) {
            start(env);
            QVERIFY(runVoidTask(AccessService::markRead("stage_02", "2.1")));
        });
        b.run(start);
        m_server.stop();
        b.run([](MemoryEnvironment &env) {
            const auto outcome = runTask(AccessService::deleteServerAccount());
            QCOMPARE(outcome, std::optional(AccessService::AccountDeletion::ServerPending));
            QVERIFY(!env.secure().values.value(AccessService::kDeletePendingKey).isEmpty());
        });
        QVERIFY(m_server.start({"--listen", "127.0.0.1:" + QString::number(m_server.port())}));
        b.run([&](MemoryEnvironment &env) {
            start(env);
            QCOMPARE(env.secure().values.value(AccessService::kDeletePendingKey), QString());
        });
        const vz::test::RawResponse after =
            m_server.request("GET", "/api/v1/sync/pull", {}, {{"Authorization", m_server.login(m_identity)}});
        QVERIFY(after.body.contains(R"("entries":[])"));
    }
};

} // namespace vz

VUZERED_TEST_MAIN(vz::TestServerE2e)
#include "tst_server_e2e.moc"
