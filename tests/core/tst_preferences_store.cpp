#include "run_task.h"
#include "store/preferences_store.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vz;
using vz::test::runVoidTask;

class TestPreferencesStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Where readers' preferences live: %APPDATA%\Vuzered on Windows (no organisation
    // folder), ~/.local/share/Vuzered on Linux.
    void defaultLocation()
    {
        QStandardPaths::setTestModeEnabled(false);
        const QString path = QDir::toNativeSeparators(PreferencesStore::defaultFilePath());
        QStandardPaths::setTestModeEnabled(true);
#ifdef Q_OS_WIN
        const QString expected = qEnvironmentVariable("APPDATA") + QStringLiteral("\\Vuzered\\preferences.json");
        QCOMPARE(path.toLower(), expected.toLower());
#else
        QVERIFY2(path.endsWith(QStringLiteral("/Vuzered/preferences.json")), qPrintable(path));
#endif
    }

    void typedValuesSurviveReloadInOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sub/preferences.json"));
        {
            PreferencesStore store(path);
            QVERIFY(runVoidTask(store.setString(QStringLiteral("read_map"), QStringLiteral("{}"))));
            QVERIFY(runVoidTask(store.setInt(QStringLiteral("update_last_check_ts"), 1765000000123LL)));
            QVERIFY(runVoidTask(store.setBool(QStringLiteral("update_only_wifi"), false)));
            QVERIFY(runVoidTask(store.setDouble(QStringLiteral("settings_scale"), 3.0)));
            QVERIFY(runVoidTask(store.setString(QStringLiteral("read_map"), QStringLiteral("{\"a\":1}"))));
        }
        PreferencesStore reloaded(path);
        QCOMPARE(reloaded.keys(), QStringList({"read_map", "update_last_check_ts", "update_only_wifi", "settings_scale"}));
        QCOMPARE(reloaded.getString("read_map"), std::optional<QString>("{\"a\":1}"));
        QCOMPARE(reloaded.getInt("update_last_check_ts"), std::optional<qint64>(1765000000123LL));
        QCOMPARE(reloaded.getBool("update_only_wifi"), std::optional<bool>(false));
        QVERIFY(reloaded.raw("settings_scale")->is_number_float());
        QCOMPARE(*reloaded.getDouble("settings_scale"), 3.0);
        // Reads of another type yield nothing rather than a converted value.
        QVERIFY(!reloaded.getInt("read_map"));
        QVERIFY(!reloaded.getString("update_only_wifi"));
    }

    void setTypedChecksTheJsonType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("stored");
        QTest::newRow("int") << "Int" << "3" << true;
        QTest::newRow("int given a double") << "Int" << "3.0" << false;
        QTest::newRow("double") << "Double" << "3.5" << true;
        QTest::newRow("double given an int") << "Double" << "3" << true;
        QTest::newRow("string") << "String" << "\"x\"" << true;
        QTest::newRow("bool") << "Bool" << "true" << true;
        QTest::newRow("bool given a string") << "Bool" << "\"true\"" << false;
        QTest::newRow("unknown type") << "List" << "[]" << false;
    }
    void setTypedChecksTheJsonType()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QFETCH(bool, stored);
        PreferencesStore store;
        const auto ok = vz::test::runTask(store.setTyped(type, QStringLiteral("k"), Json::parse(json.toStdString())));
        QCOMPARE(ok, std::optional<bool>(stored));
        QCOMPARE(store.contains("k"), stored);
    }

    void removeAndClear()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        PreferencesStore store(path);
        QVERIFY(runVoidTask(store.setInt("a", 1)));
        QVERIFY(runVoidTask(store.setInt("b", 2)));
        QVERIFY(runVoidTask(store.remove("a")));
        QCOMPARE(store.keys(), QStringList{"b"});
        QVERIFY(runVoidTask(store.clear()));
        QVERIFY(store.keys().isEmpty());
        QCOMPARE(PreferencesStore(path).keys(), QStringList());
    }

    void corruptFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("{\"read_map\": ");
        QTest::newRow("array") << QByteArray("[1,2]");
    }
    void corruptFileIsKeptAside()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Preferences: unreadable file moved to .*corrupt-"));
        PreferencesStore store(path);
        QVERIFY(store.keys().isEmpty());
        const auto aside = QDir(dir.path()).entryList({"preferences.json.corrupt-*"});
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
    }

    void writesAreCoalescedAndAtomic()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        PreferencesStore store(path);
        int saves = 0;
        connect(&store, &PreferencesStore::saved, this, [&] { ++saves; });
        auto a = store.setInt("a", 1);
        auto b = store.setInt("b", 2);
        // Memory changes at once; disk follows.
        QCOMPARE(store.getInt("b"), std::optional<qint64>(2));
        QVERIFY(runVoidTask(store.flush()));
        QCOMPARE(saves, 1);
        // Only the finished file is ever visible: no temporary file is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"preferences.json"});
        QCOMPARE(PreferencesStore(path).getInt("a"), std::optional<qint64>(1));
    }
};

VUZERED_TEST_MAIN(TestPreferencesStore)
#include "tst_preferences_store.moc"
