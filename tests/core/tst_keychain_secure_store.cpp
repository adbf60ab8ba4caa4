#include "platform/secure_store.h"
#include "run_task.h"
#include "test_main.h"

#include <QEventLoop>
#include <QUuid>

#include <qt6keychain/keychain.h>

#ifdef Q_OS_WIN
#include <windows.h>
#include <wincred.h>
#endif

using namespace vz;
using namespace std::chrono_literals;

namespace {
// A read that completed and found nothing.
const std::optional<std::optional<QString>> kNothing{std::optional<QString>()};

// Linux reaches its store through the session bus; Windows' Credential Manager is always there.
bool haveRealStore()
{
#ifdef Q_OS_LINUX
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
#else
    return true;
#endif
}

QString uniqueKey()
{
    return QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The store never deletes; the test leaves no credential of its own behind.
void forget(const QString &key)
{
    auto *job = new QKeychain::DeletePasswordJob(QString::fromLatin1(KeychainSecureStore::kServiceName));
    job->setKey(KeychainSecureStore::storedKey(key));
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job->start();
    loop.exec();
}
} // namespace

// Talks to the machine's real credential store (on Linux under a private session bus with
// an unlocked keyring, see scripts/test.sh; on Windows, Credential Manager).
class TestKeychainSecureStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void absentBackendReadsAsNothing()
    {
#ifndef Q_OS_LINUX
        QSKIP("only the Linux store can be taken away (its session bus)");
#endif
        // Without a session bus the backend fails at once: reads give nothing, writes false.
        // Runs first, before this process has connected to the real bus.
        const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vuzered-test-bus");
        KeychainSecureStore store(2s);
        const auto read = vz::test::runTask(store.read(QStringLiteral("dark_mode")));
        const auto wrote = vz::test::runTask(store.write(QStringLiteral("dark_mode"), QStringLiteral("true")));
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
        QVERIFY(read.has_value());
        QVERIFY(!read->has_value());
        QCOMPARE(wrote, std::optional<bool>(false));
    }

    void roundTrip()
    {
        if (!haveRealStore())
            QSKIP("no session bus: run through scripts/test.sh");
        KeychainSecureStore store;
        const QString key = uniqueKey();
        QCOMPARE(vz::test::runTask(store.read(key)), kNothing);
        QCOMPARE(vz::test::runTask(store.write(key, QStringLiteral("值 value"))), std::optional<bool>(true));
        QCOMPARE(vz::test::runTask(store.read(key)), std::optional<std::optional<QString>>(QStringLiteral("值 value")));
#ifdef Q_OS_WIN
        // Credential Manager holds it under "Vuzered/<key>" (targets are global to the user).
        PCREDENTIALW credential = nullptr;
        const std::wstring target = QString(QStringLiteral("Vuzered/") + key).toStdWString();
        QVERIFY(CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(credential->CredentialBlob), int(credential->CredentialBlobSize)),
                 QStringLiteral("值 value").toUtf8());
        CredFree(credential);
#endif
        forget(key);
        QCOMPARE(vz::test::runTask(store.read(key)), kNothing);
    }

    // Credential Manager's limit is bytes of the stored (UTF-8) value, not characters.
    void valueSizeLimit_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("stored");
        QTest::newRow("2560 ASCII bytes") << QString(2560, QLatin1Char('a')) << true;
        QTest::newRow("2561 ASCII bytes") << QString(2561, QLatin1Char('a')) << false;
        QTest::newRow("853 Chinese characters, 2559 bytes") << QString(853, QChar(0x503C)) << true;
        QTest::newRow("854 Chinese characters, 2562 bytes") << QString(854, QChar(0x503C)) << false;
    }
    void valueSizeLimit()
    {
        QFETCH(QString, value);
        QFETCH(bool, stored);
        if (!haveRealStore())
            QSKIP("no session bus: run through scripts/test.sh");
        KeychainSecureStore store;
        const QString key = uniqueKey();
        QCOMPARE(vz::test::runTask(store.write(key, value)), std::optional<bool>(stored));
        // A refused value leaves nothing behind; a kept one reads back whole.
        QCOMPARE(vz::test::runTask(store.read(key)),
                 stored ? std::optional<std::optional<QString>>(value) : kNothing);
        forget(key);
    }

    void memoryStoreFailures()
    {
        MemorySecureStore store;
        QCOMPARE(vz::test::runTask(store.write("k", "v")), std::optional<bool>(true));
        store.failReads = true;
        QCOMPARE(vz::test::runTask(store.read("k")), kNothing);
        store.failWrites = true;
        QCOMPARE(vz::test::runTask(store.write("k", "w")), std::optional<bool>(false));
    }
};

VUZERED_TEST_MAIN(TestKeychainSecureStore)
#include "tst_keychain_secure_store.moc"
