/*
 * Tests PreferencesStore, a keyed store of typed JSON values mirrored to one file. Setters change
 * memory at once and return a task that finishes once the write is done; runVoidTask drives such a
 * task, and flush waits for queued writes. Loading keeps key order, moves an unreadable file aside
 * as a "corrupt-" copy and removes leftover temporary files of the save scheme. Saving must leave
 * only the finished file, emit saved when it succeeds and report a failing folder through
 * saveFailed without repeating it on the next failed write.
 */
#include "run_task.h"
#include "store/preferences_store.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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
        // Test mode points QStandardPaths at a test folder, so it is turned off just for this call
        // to see the real default, then turned back on to keep later tests isolated.
        QStandardPaths::setTestModeEnabled(false);
        const QString path = QDir::toNativeSeparators(PreferencesStore::defaultFilePath());
        QStandardPaths::setTestModeEnabled(true);
#ifdef Q_OS_WIN
        const QString expected = qEnvironmentVariable("APPDATA") + QStringLiteral("\\Vuzered\\preferences.json");
        // Compared case-insensitively, as Windows paths are.
        QCOMPARE(path.toLower(), expected.toLower());
#else
        QVERIFY2(path.endsWith(QStringLiteral("/Vuzered/preferences.json")), qPrintable(path));
#endif
    }

    void typedValuesSurviveReloadInOrder()
    {
        QTemporaryDir dir;
        // The sub folder does not exist yet, so the save has to create missing parent folders.
        const QString path = dir.filePath(QStringLiteral("sub/preferences.json"));
        {
            PreferencesStore store(path);
            QVERIFY(runVoidTask(store.setString(QStringLiteral("read_map"), QStringLiteral("{}"))));
            // A value beyond 32 bits checks that integers are kept as 64-bit.
            QVERIFY(runVoidTask(store.setInt(QStringLiteral("update_last_check_ts"), 1765000000123LL)));
            QVERIFY(runVoidTask(store.setBool(QStringLiteral("update_only_wifi"), false)));
            QVERIFY(runVoidTask(store.setDouble(QStringLiteral("settings_scale"), 3.0)));
            // Setting an existing key again changes its value but keeps its first position, as the
            // keys() order below shows.
            QVERIFY(runVoidTask(store.setString(QStringLiteral("read_map"), QStringLiteral("{\"a\":1}"))));
        }
        PreferencesStore reloaded(path);
        QCOMPARE(reloaded.keys(), QStringList({"read_map", "update_last_check_ts", "update_only_wifi", "settings_scale"}));
        QCOMPARE(reloaded.getString("read_map"), std::optional<QString>("{\"a\":1}"));
        QCOMPARE(reloaded.getInt("update_last_check_ts"), std::optional<qint64>(1765000000123LL));
        QCOMPARE(reloaded.getBool("update_only_wifi"), std::optional<bool>(false));
        // 3.0 must stay a JSON float after reload, not collapse to the integer 3, so getDouble
        // still finds a double.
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
        // setTyped checks the parsed JSON against the named type: a float is refused for Int but
        // an integer is accepted for Double, and an unknown type name stores nothing.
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
        // runTask hands back the task's bool result in an optional, which must equal whether the
        // key was stored.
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
        // A fresh store on the same path proves the clear also reached the file.
        QCOMPARE(PreferencesStore(path).keys(), QStringList());
    }

    void corruptFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Each row is content the store refuses: broken JSON, a top level that is not an object,
        // and nesting too deep.
        QTest::newRow("not json") << QByteArray("{\"read_map\": ");
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("nested 100000 deep") << "{\"read_map\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
        // An object around 64 arrays is already too deep, so the refused depth starts at or below
        // this nesting.
        QTest::newRow("nested 65 deep") << "{\"a\":" + QByteArray(64, '[') + QByteArray(64, ']') + "}";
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
        // ignoreMessage both silences the debug line and makes the test fail if it is not emitted.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Preferences: unreadable file moved to .*corrupt-"));
        PreferencesStore store(path);
        QVERIFY(store.keys().isEmpty());
        // Exactly one copy is set aside, and it must hold the original bytes unchanged.
        const auto aside = QDir(dir.path()).entryList({"preferences.json.corrupt-*"});
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
    }

    // Only the temporary files of the save scheme ("preferences.json." and six letters or
    // digits) are removed; every other file stays.
    void staleTemporaryFilesAreRemovedAtLoad()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        // Stale names are the file name, a dot and exactly six letters or digits.
        const QStringList stale{"preferences.json.AbC123", "preferences.json.x1Y2z3"};
        // A five- or seven-character suffix, another base name, a name without the dot and a
        // corrupt- copy must all survive.
        const QStringList kept{"preferences.json", "preferences.json.corrupt-20261216-090000", "preferences.json.AbC12",
                               "preferences.json.AbC1234", "other.json.AbC123", "preferences.jsonXAbC123"};
        for (const QString &name : stale + kept) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Only the real file holds valid JSON; the rest hold cut-off text, so loading a stale
            // file by mistake would show up.
            f.write(name == "preferences.json" ? "{\"a\":1}" : "{\"half");
        }
        PreferencesStore store(path);
        QCOMPARE(store.getInt("a"), std::optional<qint64>(1));
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        QStringList expected = kept;
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
    }

    // A folder that cannot be written (here: its name is taken by a file, which stops root
    // as well) keeps the values in memory and reports the failure once.
    void failedSaveIsReportedOnce()
    {
        QTemporaryDir dir;
        // A plain file named data takes the folder's name, so creating data/ fails.
        QFile blocker(dir.filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        PreferencesStore store(dir.filePath(QStringLiteral("data/preferences.json")));
        int failures = 0;
        connect(&store, &PreferencesStore::saveFailed, this, [&] { ++failures; });
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Preferences: cannot save"));
        // The setter's task still completes although the write failed, and the value stays
        // readable from memory.
        QVERIFY(runVoidTask(store.setInt("a", 1)));
        QCOMPARE(failures, 1);
        QVERIFY(store.saveFailing());
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Preferences: cannot save"));
        // The second failure logs again but must not emit saveFailed again.
        QVERIFY(runVoidTask(store.setInt("b", 2)));
        QCOMPARE(failures, 1);
        QCOMPARE(store.getInt("a"), std::optional<qint64>(1));
        QCOMPARE(store.getInt("b"), std::optional<qint64>(2));
    }

    // Lookups go through an index beside the ordered values: it must follow removals (which
    // shift the positions behind) and duplicate keys of a hand-edited file.
    void indexFollowsRemovalsAndDuplicates()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 3000 keys, then k7 again at the end: the duplicate adds no key and its later value, -7,
        // wins.
        QByteArray text = "{";
        for (int i = 0; i < 3000; ++i)
            text += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        text += "\"k7\":-7}";
        f.write(text);
        f.close();
        PreferencesStore store(path);
        QCOMPARE(store.keys().size(), 3000);
        QCOMPARE(store.getInt("k7"), std::optional<qint64>(-7));
        // Removing k1000 shifts every later position down by one; the lookups of k1001 and k2999
        // check that the index followed.
        QVERIFY(runVoidTask(store.remove("k1000")));
        QVERIFY(!store.contains("k1000"));
        QCOMPARE(store.getInt("k1001"), std::optional<qint64>(1001));
        QCOMPARE(store.getInt("k2999"), std::optional<qint64>(2999));
        QVERIFY(runVoidTask(store.setInt("k1001", 5)));
        QVERIFY(runVoidTask(store.setInt("new", 6)));
        const QStringList keys = store.keys();
        // k1001 moves into position 1000, the slot the removal freed, and updating it keeps it
        // there; a new key goes last.
        QCOMPARE(keys.value(1000), QStringLiteral("k1001"));
        QCOMPARE(keys.constLast(), QStringLiteral("new"));
        PreferencesStore reloaded(path);
        QCOMPARE(reloaded.keys(), keys);
        QCOMPARE(reloaded.getInt("k1001"), std::optional<qint64>(5));
        QCOMPARE(reloaded.getInt("new"), std::optional<qint64>(6));
    }

    void writesAreCoalescedAndAtomic()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        PreferencesStore store(path);
        int saves = 0;
        connect(&store, &PreferencesStore::saved, this, [&] { ++saves; });
        // Neither task is awaited here, so both writes are still pending when flush runs.
        auto a = store.setInt("a", 1);
        auto b = store.setInt("b", 2);
        // Memory changes at once; disk follows.
        QCOMPARE(store.getInt("b"), std::optional<qint64>(2));
        // A single saved signal for two setters shows the pending writes were merged into one file
        // write.
        QVERIFY(runVoidTask(store.flush()));
        QCOMPARE(saves, 1);
        // Only the finished file is ever visible: no temporary file is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"preferences.json"});
        QCOMPARE(PreferencesStore(path).getInt("a"), std::optional<qint64>(1));
    }
};

VUZERED_TEST_MAIN(TestPreferencesStore)
#include "tst_preferences_store.moc"
