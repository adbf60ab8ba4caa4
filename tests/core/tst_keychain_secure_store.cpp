#include "platform/secure_store.h"
#include "run_task.h"
#include "test_main.h"

#include <QUuid>

using namespace vz;
using namespace std::chrono_literals;

namespace {
// A read that completed and found nothing.
const std::optional<std::optional<QString>> kNothing{std::optional<QString>()};
}

// Talks to the machine's real credential store (run under a private session bus with an
// unlocked keyring, see scripts/test.sh).
class TestKeychainSecureStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void absentBackendReadsAsNothing()
    {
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
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("no session bus: run through scripts/test.sh");
        KeychainSecureStore store;
        const QString key = QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QCOMPARE(vz::test::runTask(store.read(key)), kNothing);
        QCOMPARE(vz::test::runTask(store.write(key, QStringLiteral("值 value"))), std::optional<bool>(true));
        QCOMPARE(vz::test::runTask(store.read(key)), std::optional<std::optional<QString>>(QStringLiteral("值 value")));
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
