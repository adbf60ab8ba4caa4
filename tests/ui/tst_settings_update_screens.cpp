/*
 * Drives the settings screens, the update dialog and progress flow, and the account pages through
 * their real widgets, using QTest clicks and keys, then checks the stored preferences, secure
 * values, toasts and dialogs that result. Each test first builds a MemoryEnvironment and then a
 * Host window whose Navigator receives the screens; dialogs and toasts are looked up through that
 * window. Update tests send downloads and the install folder into a Sandbox and point the API base
 * at a LoopbackHttpServer, whose canned replies and request log show what the code fetched. init
 * and cleanup reset the static hooks around every test function and data row.
 */
#include "app/main_screen.h"
#include "app/vuzered_app.h"
#include "loopback_http_server.h"
#include "nav/navigator.h"
#include "nav/screen.h"
#include "platform/environment.h"
#include "run_task.h"
#include "screens/account/account_delete_screen.h"
#include "screens/account/contact_screen.h"
#include "screens/account/privacy_policy_screen.h"
#include "screens/settings/settings_screen.h"
#include "screens/settings/settings_tile.h"
#include "screens/settings/text_size_row.h"
#include "screens/settings/toggle_switch.h"
#include "services/access_service.h"
#include "services/update_service.h"
#include "store/preferences_store.h"
#include "test_main.h"
#include "text/ecma.h"
#include "update/update_flow.h"
#include "update/update_progress_dialog.h"
#include "update/update_rules.h"
#include "widgets/check_box.h"
#include "widgets/dialog.h"
#include "widgets/toast.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cmath>

using namespace vz;
using vz::test::LoopbackHttpServer;
using vz::test::Reply;

namespace {

// Marker used in data rows to mean "leave this unset" or "key absent". It is compared by value, so
// a real value equal to it would also be treated as absent.
const QString kNoValue = QStringLiteral("<absent>");

// A window with a screen stack, without the splash gate and main screen of the program.
struct Host {
    // Owns the layout and the navigator as Qt children, so all of them go away with the Host at
    // the end of a test.
    QWidget window;
    Navigator *nav;
    Host()
    {
        window.resize(900, 720);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The root is a bare Screen, so depth starts at 1. Opening settings and then a page gives
        // depth 3, and popping back to the root gives 1.
        nav = new Navigator(new Screen, &window);
        layout->addWidget(nav);
        // Shown so that isVisibleTo, keyboard focus and synthetic mouse clicks behave as they do
        // on screen.
        window.show();
    }
    // Pushes a freshly built screen of type S and returns it, so the test can search its children.
    template <typename S>
    S *open()
    {
        auto *screen = new S;
        nav->push(screen);
        return screen;
    }
    // Returns null both when no overlay is open and when the topmost overlay is not a Dialog.
    Dialog *dialog() const { return qobject_cast<Dialog *>(Overlay::topmost(&window)); }
    QString toast() const { return Toast::currentText(&window); }
};

// Collects the texts of the labels under root that would be visible in its window, in findChildren
// order. A label that carries a "plainText" property contributes that instead of its displayed
// text. Hidden labels are skipped, so only what the user can see is compared.
QStringList labelTexts(const QWidget *root)
{
    QStringList texts;
    const auto labels = root->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->isVisibleTo(root->window()))
            texts << (label->property("plainText").isValid() ? label->property("plainText").toString() : label->text());
    }
    return texts;
}

// QVERIFY inside a void helper records the failure and returns from the helper only. The calling
// test keeps running and then usually fails on a later check.
void click(QWidget *w)
{
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton);
}

// Downloads and the installer script go to private directories during a test. The
// temporary directory is TMPDIR on Unix and TMP on Windows.
struct Sandbox {
    QTemporaryDir temp;
    QTemporaryDir install;
    // Captured by member initializers before the constructor body overwrites the variables, so the
    // destructor can put the earlier values back.
    QByteArray previousTmpDir = qgetenv("TMPDIR");
    QByteArray previousTmp = qgetenv("TMP");
    Sandbox()
    {
        qputenv("TMPDIR", temp.path().toUtf8());
        // Converted to native separators for the variable read on Windows, while TMPDIR keeps the
        // Qt form.
        qputenv("TMP", QDir::toNativeSeparators(temp.path()).toUtf8());
    }
    ~Sandbox()
    {
        qputenv("TMPDIR", previousTmpDir);
        qputenv("TMP", previousTmp);
    }
};

} // namespace

namespace vz {

// A Qt Test fixture. Its private slots run in declaration order, and each slot with a matching
// _data slot runs once per row of that table.
class TestSettingsUpdateScreens : public QObject {
    Q_OBJECT

    int m_quits = 0;

    // Runs the store's asynchronous write to completion before returning, so the value is in place
    // before any screen reads it.
    static void setPref(const QString &key, const QString &value)
    {
        QVERIFY(vz::test::runVoidTask(PreferencesStore::shared().setString(key, value)));
    }
    // Looks a tile up by object name. A missing tile yields null, which click then reports.
    static SettingsTile *tile(const QWidget *screen, const char *name)
    {
        return screen->findChild<SettingsTile *>(QString::fromLatin1(name));
    }
    // Null when the topmost overlay is not the progress dialog, for example before the update
    // starts or after the dialog closes.
    static UpdateFlow::UpdateProgressDialog *progressDialog(const Host &host)
    {
        return dynamic_cast<UpdateFlow::UpdateProgressDialog *>(Overlay::topmost(&host.window));
    }

private Q_SLOTS:
    // Runs before every test function and every data row. It swaps the quit hook for a counter, so
    // a finished handover increments m_quits instead of ending the test process.
    void init()
    {
        m_quits = 0;
        UpdateFlow::_quitProgram() = [this] { ++m_quits; };
    }
    // Clears the install-directory override and the overlay open hook, so a later test does not
    // inherit the sandbox folder of an earlier one.
    void cleanup()
    {
        UpdateService::_installDirectoryOverride().clear();
        Overlay::setOpenHook({});
    }

    // --- the update dialog ----------------------------------------------------------------

    void updateDialogForms_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("texts");
        const QString fallback = QStringLiteral("有新版本可用，建议尽快更新。");
        // Notes present: a heading label plus the notes themselves.
        QTest::newRow("normal with notes") << false << "2.1" << "修复了目录" << "发现新版本 v2.1"
                                           << QStringList{"更新内容：", "修复了目录"};
        // Empty notes are replaced by the fallback sentence here. Compare the manual-check row
        // where an empty release_notes from the server is shown as an empty label.
        QTest::newRow("normal, empty notes") << false << "2.1" << "" << "发现新版本 v2.1" << QStringList{fallback};
        // With no versionName, the title drops the " v…" suffix.
        QTest::newRow("normal, no notes, no name") << false << kNoValue << kNoValue << "发现新版本" << QStringList{fallback};
        // The forced form adds a third label marking the update as mandatory and uses the warning
        // title.
        QTest::newRow("forced") << true << "3.0" << "必须" << "⚠️ 必须更新到 v3.0"
                                << QStringList{"更新内容：", "必须", "此版本为强制更新"};
        QTest::newRow("forced without name") << true << kNoValue << kNoValue << "⚠️ 必须更新"
                                             << QStringList{fallback, "此版本为强制更新"};
    }
    void updateDialogForms()
    {
        QFETCH(bool, forced);
        QFETCH(QString, version);
        QFETCH(QString, notes);
        QFETCH(QString, title);
        QFETCH(QStringList, texts);
        MemoryEnvironment env;
        Host host;
        UpdateInfo info;
        info.updateAvailable = true;
        info.forced = forced;
        if (version != kNoValue)
            info.versionName = version;
        if (notes != kNoValue)
            info.releaseNotes = notes;
        // A QPointer, so the test can see the dialog being deleted after it closes.
        QPointer<Dialog> dialog = UpdateFlow::_showUpdateDialog(host.nav, info);
        QCOMPARE(host.dialog(), dialog.data());
        QCOMPARE(dialog->titleLabel()->text(), title);
        QStringList shown = labelTexts(dialog);
        // The title is itself a visible QLabel, so it is removed before the remaining labels are
        // compared.
        shown.removeAll(title);
        QCOMPARE(shown, texts);
        QVERIFY(dialog->button(UpdateFlow::UpdateNow));
        // Only the normal form offers a Later button. The forced form leaves Update Now as the
        // single way out.
        QCOMPARE(dialog->button(UpdateFlow::Later) != nullptr, !forced);
        // Tapping outside and the back key close only the normal form, and start nothing.
        QTest::keyClick(dialog, Qt::Key_Escape);
        // A click near the window corner lands outside the dialog's card.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
        // The forced dialog must still be topmost after both attempts to close it.
        QCOMPARE(host.dialog() == dialog.data(), forced);
        if (!forced) {
            // QTRY, because closing is not finished when the click returns.
            QTRY_VERIFY(!dialog);
            QVERIFY(!host.dialog());
        }
    }

    // --- the whole update from the main screen against a local server ------------------------

    void updateFromMainScreen_data()
    {
        // The placeholder is replaced by the archive's real digest, in lower or upper case. The
        // upper-case row passing shows the digest comparison ignores case.
        QTest::addColumn<QString>("digest");  // "{right}" / "{RIGHT}"
        QTest::addColumn<bool>("realProcesses");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");
        QTest::newRow("handed over") << "{RIGHT}" << false << true << "正在更新，请稍候..." << "关闭";
        // Sixty-four hex digits, well formed but not the archive's digest, so verification fails
        // after the full download.
        QTest::newRow("wrong digest") << QString(64, 'f') << false << false << "文件校验失败，请重新下载" << "重试";
        // Uses the real process starter and runs only where the installer program is absent, so
        // starting the installer fails.
        QTest::newRow("no powershell") << "{right}" << true << false << "启动更新器失败" << "重试";
    }
    void updateFromMainScreen()
    {
        QFETCH(QString, digest);
        QFETCH(bool, realProcesses);
        QFETCH(bool, success);
        QFETCH(QString, message);
        QFETCH(QString, button);
        // The "no installer" case means nothing on a machine that has the program.
        if (realProcesses && QFile::exists(UpdateService::_installerProgram()))
            QSKIP("this machine has PowerShell");
        MemoryEnvironment env;
        // Without this swap, the environment's process recorder captures the installer start
        // instead of running anything.
        SystemProcessStarter systemProcesses;
        if (realProcesses)
            env.processes = &systemProcesses;
        Sandbox sandbox;
        UpdateService::_installDirectoryOverride() = sandbox.install.path();
        LoopbackHttpServer server;
        QVERIFY(server.start());
        // Two MiB, large enough for several progress reports before the download finishes.
        const qint64 size = 2 * 1024 * 1024;
        // Hashes the same bytes the server streams from offset 0, so "{right}" matches what
        // arrives.
        const QString right = update::sha256Hex(test::streamedContent(0, size));
        // For example, "{RIGHT}" becomes the 64-digit hex digest in capitals, while the
        // wrong-digest row contains no placeholder and passes through unchanged.
        const QString expected = QString(digest).replace("{right}", right).replace("{RIGHT}", right.toUpper());
        server.setReply("/api/v1/update/check",
                        Reply::json(QStringLiteral(R"({"update_available":true,"latest":{"version_name":"2.1",)"
                                                   R"("download_url":"/files/vuzered-2.1.zip?k=1","sha256":"%1"}})")
                                        .arg(expected)
                                        .toUtf8()));
        // Late, so the test watches the bar before the first byte: on a fast loopback the
        // whole archive can arrive between two looks for the progress dialog.
        server.setReply("/files/vuzered-2.1.zip", Reply::late(Reply::streamed(size), 500));
        // MainScreen reads its server from this preference, so it must be set before the screen is
        // pushed.
        setPref("api_base_url", server.origin());

        Host host;
        // Pushing the main screen starts one automatic check. The request count below shows it
        // happens exactly once.
        host.nav->push(new MainScreen);
        QTRY_VERIFY(host.dialog());
        QCOMPARE(host.dialog()->titleLabel()->text(), QStringLiteral("发现新版本 v2.1"));
        QCOMPARE(server.requestsTo("/api/v1/update/check").size(), 1);

        click(host.dialog()->button(UpdateFlow::UpdateNow));
        QTRY_VERIFY(progressDialog(host));
        auto *progress = progressDialog(host);
        auto *bar = progress->findChild<QProgressBar *>();
        QList<int> values;
        // Records every value the bar takes, because a final look shows only the last one.
        connect(bar, &QProgressBar::valueChanged, this, [&values](int v) { values.append(v); });
        QCOMPARE(progress->titleLabel()->text(), QStringLiteral("更新"));
        // No button exists while the download is running.
        QCOMPARE(progress->button(0), nullptr);
        // A long timeout, because the download is delayed on purpose and then streams two MiB.
        QTRY_VERIFY_WITH_TIMEOUT(progress->isDone(), 30000);
        QCOMPARE(progress->succeeded(), success);
        QCOMPARE(progress->message(), message);
        QVERIFY(labelTexts(progress).contains(message));
        QVERIFY(progress->button(0));
        QCOMPARE(progress->button(0)->text(), button);
        // The bar moved during the download and ends full: the whole archive arrived.
        QVERIFY(std::any_of(values.begin(), values.end(), [](int v) { return v > 0 && v < 1000; }));
        // Full even in the wrong-digest case, because the whole archive arrives before it is
        // verified.
        QCOMPARE(bar->value(), 1000);
        // The archive lies in a private folder of its own; only a handed-over archive stays.
        QDirIterator archives(sandbox.temp.path(), {QStringLiteral("vuzered-2.1.zip")}, QDir::Files,
                              QDirIterator::Subdirectories);
        // A failed run leaves no copy of the archive anywhere under the temporary directory.
        QCOMPARE(archives.hasNext(), success);
        if (success) {
            // Exactly one recorded process start: the handover to the installer.
            QCOMPARE(env.processRecorder().calls.size(), 1);
            // The program ends by itself so the installer can replace it.
            QTRY_COMPARE(m_quits, 1);
        }
        // Close after success, or Retry after a failure. Either one dismisses the dialog, and
        // Retry does not quit the program.
        click(progress->button(0));
        QTRY_VERIFY(!host.dialog());
        QCOMPARE(m_quits, success ? 1 : 0);
    }

    // The installer's log beside the program tells the next start how the last update went.
    void unfinishedUpdateOnMainScreen_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QString>("toast"); // empty: nothing said
        // The log starts with a UTF-8 byte-order mark and uses CRLF line ends. The toast still
        // carries exactly the text after "FAILED: ", so both are stripped when the log is read.
        QTest::newRow("failed") << QByteArray("\xEF\xBB\xBF" "2026-12-16 17:00:00 START\r\n"
                                              "2026-12-16 17:00:01 FAILED: 对路径“C:\\Vuzered\\Qt6Core.dll”的访问被拒绝。\r\n")
                                << QStringLiteral("更新未完成：对路径“C:\\Vuzered\\Qt6Core.dll”的访问被拒绝。");
        // Only a handover line and no START means the installer never ran, which has a toast of
        // its own.
        QTest::newRow("never ran") << QByteArray("2026-12-16 17:00:00 HANDED OVER\n")
                                   << QStringLiteral("更新未完成：更新程序没有运行");
        // A DONE line leaves the toast empty.
        QTest::newRow("finished") << QByteArray("2026-12-16 17:00:00 START\n2026-12-16 17:00:03 DONE\n") << QString();
    }
    void unfinishedUpdateOnMainScreen()
    {
        QFETCH(QByteArray, log);
        QFETCH(QString, toast);
        MemoryEnvironment env;
        Sandbox sandbox;
        UpdateService::_installDirectoryOverride() = sandbox.install.path();
        // Written into the overridden install folder, where the main screen looks for the
        // installer's log.
        QFile file(sandbox.install.filePath("updater.log"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(log);
        file.close();

        Host host;
        host.nav->push(new MainScreen);
        if (toast.isEmpty()) {
            // Gives the screen a moment to show a toast before the test checks that none appeared.
            QTest::qWait(50);
            QCOMPARE(host.toast(), QString());
        } else {
            QTRY_COMPARE(host.toast(), toast);
        }
        // Said once: the log is kept aside, and the next start is quiet.
        QVERIFY(!QFile::exists(sandbox.install.filePath("updater.log")));
        QVERIFY(QFile::exists(sandbox.install.filePath("updater.last.log")));
        // A second window in the same test stands for the next start, and it finds no log to
        // report.
        Host again;
        again.nav->push(new MainScreen);
        QTest::qWait(50);
        QCOMPARE(again.toast(), QString());
    }

    void progressCannotBeClosedWhileWorking()
    {
        MemoryEnvironment env;
        Sandbox sandbox;
        UpdateService::_installDirectoryOverride() = sandbox.install.path();
        LoopbackHttpServer server;
        QVERIFY(server.start());
        const QByteArray archive = test::streamedContent(0, 5000);
        // The held reply keeps the download open until releaseHeld, so the dialog can be checked
        // while it is still working.
        server.setReply("/a.zip", Reply::held(Reply::withStatus(200, archive)));
        UpdateInfo info;
        info.updateAvailable = true;
        info.downloadUrl = server.origin() + "/a.zip";
        info.sha256 = update::sha256Hex(archive);
        Host host;
        // The started flow is kept in a local for the rest of the test.
        auto running = UpdateFlow::_startUpdate(host.nav, info);
        auto *progress = progressDialog(host);
        QVERIFY(progress);
        // Waits until the server is holding the request, so the dialog is surely in its
        // downloading state.
        QTRY_COMPARE(server.heldCount(), 1);
        QCOMPARE(progress->message(), QStringLiteral("正在下载..."));
        QVERIFY(!progress->isDone());
        // Neither the back key nor an outside click closes the dialog while it is working.
        QTest::keyClick(progress, Qt::Key_Escape);
        QTest::mouseClick(progress, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(progressDialog(host), progress);
        server.releaseHeld();
        QTRY_VERIFY(progress->isDone());
        // Succeeds because the environment's process recorder, not a real installer, receives the
        // handover.
        QVERIFY(progress->succeeded());
        // Finished: tapping outside still does nothing, the back key closes it.
        QTest::mouseClick(progress, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(progressDialog(host), progress);
        QTest::keyClick(progress, Qt::Key_Escape);
        QTRY_VERIFY(!host.dialog());
    }

    void progressWithoutLength()
    {
        MemoryEnvironment env;
        Sandbox sandbox;
        UpdateService::_installDirectoryOverride() = sandbox.install.path();
        LoopbackHttpServer server;
        QVERIFY(server.start());
        const qint64 size = 600000;
        // The streamed reply announces no length here, so the fraction downloaded cannot be
        // computed.
        server.setReply("/a.zip", Reply::streamed(size, false));
        UpdateInfo info;
        info.updateAvailable = true;
        info.downloadUrl = server.origin() + "/a.zip";
        info.sha256 = update::sha256Hex(test::streamedContent(0, size));
        Host host;
        auto running = UpdateFlow::_startUpdate(host.nav, info);
        auto *progress = progressDialog(host);
        QVERIFY(progress);
        auto *bar = progress->findChild<QProgressBar *>();
        // The spy is attached before the event loop runs, so no network progress can slip past it.
        QSignalSpy moved(bar, &QProgressBar::valueChanged);
        QTRY_VERIFY(progress->isDone());
        QVERIFY(progress->succeeded());
        // No progress without an announced length: the bar only fills at the end.
        QCOMPARE(moved.count(), 1);
        QCOMPARE(bar->value(), 1000);
        QCOMPARE(progress->message(), QStringLiteral("正在更新，请稍候..."));
    }

    void progressMessages()
    {
        MemoryEnvironment env;
        Host host;
        UpdateInfo info;
        // Created but not started, so progress and start can be driven by hand.
        auto *dialog = UpdateFlow::_createProgressDialog(host.nav, info);
        QCOMPARE(dialog->message(), QStringLiteral("准备下载..."));
        // 0.4449 is 44.49 percent and shows as 44.
        dialog->applyProgress(0.4449);
        QCOMPARE(dialog->message(), QStringLiteral("下载中 44%"));
        // 0.995 shows 100 rather than 99, so the percentage is rounded, not truncated.
        dialog->applyProgress(0.995);
        QCOMPARE(dialog->message(), QStringLiteral("下载中 100%"));
        // Starting with an empty download address fails at once, before the call returns.
        dialog->start(); // no address
        QVERIFY(dialog->isDone());
        QCOMPARE(dialog->message(), QStringLiteral("下载地址为空"));
        // Once done, the dialog ignores further progress reports.
        dialog->applyProgress(0.5); // late reports change nothing
        QCOMPARE(dialog->message(), QStringLiteral("下载地址为空"));
        dialog->deleteLater();
    }

    // --- settings -------------------------------------------------------------------------

    void darkModeSwitch()
    {
        MemoryEnvironment env;
        // An empty server base keeps the app in offline mode, so starting it contacts no server.
        setPref("api_base_url", QString());
        // The secure store's value decides the theme the app starts in.
        env.secure().values.insert("dark_mode", "true");
        VuzeredApp app(true);
        app.resize(900, 720);
        app.show();
        auto *settings = new SettingsScreen;
        app.navigator()->push(settings);
        auto *toggle = settings->findChild<ToggleSwitch *>();
        QVERIFY(toggle->isChecked());
        click(toggle);
        QTRY_VERIFY(!app.isDarkMode());
        QCOMPARE(env.secure().values.value("dark_mode"), QStringLiteral("false"));
        // The screen rebuilt itself for the light theme, showing the new state.
        QTRY_VERIFY(!settings->findChild<ToggleSwitch *>()->isChecked());
        // Tapping the whole tile toggles the mode as well, not only the switch.
        click(settings->findChild<SettingsTile *>("darkModeTile"));
        QTRY_VERIFY(app.isDarkMode());
        QCOMPARE(env.secure().values.value("dark_mode"), QStringLiteral("true"));
        // The theme is global, so it is reset to light for the tests that follow.
        theme::setCurrentDark(false);
    }

    void serverAddress_data()
    {
        QTest::addColumn<QString>("stored");  // kNoValue: key absent
        QTest::addColumn<QString>("typed");   // kNoValue: leave the field as it starts
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("field");   // what the field starts with
        QTest::addColumn<QString>("result");  // stored afterwards, kNoValue: absent
        QTest::addColumn<QString>("message");
        const QString origin = AccessService::defaultApiBase();
        // With no stored key, the field shows the default base, and saving stores that default.
        QTest::newRow("absent shows the default") << kNoValue << kNoValue << true << origin << origin << "已保存：" + origin;
        QTest::newRow("unchanged saved again") << "https://a.example" << kNoValue << true << "https://a.example"
                                               << "https://a.example" << "已保存：https://a.example";
        // Leading and trailing spaces and tabs are trimmed when saving, while the trailing slash
        // is kept.
        QTest::newRow("trimmed") << "" << "  https://b.example/ \t" << true << "" << "https://b.example/"
                                 << "已保存：https://b.example/";
        // An ideographic space counts as blank too. Saving blanks stores an empty string, and the
        // key stays present with that value.
        QTest::newRow("blanks clear it") << "https://a.example" << QStringLiteral(" \u3000 ") << true << "https://a.example"
                                         << "" << "已清除服务器地址（离线模式）";
        // Cancel writes nothing, so an absent key stays absent whatever was typed.
        QTest::newRow("cancel keeps absent") << kNoValue << "https://c.example" << false << origin << kNoValue << "";
        QTest::newRow("cancel keeps value") << "https://a.example" << "" << false << "https://a.example"
                                            << "https://a.example" << "";
    }
    void serverAddress()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, save);
        QFETCH(QString, field);
        QFETCH(QString, result);
        QFETCH(QString, message);
        MemoryEnvironment env;
        if (stored != kNoValue)
            setPref("api_base_url", stored);
        Host host;
        auto *settings = host.open<SettingsScreen>();
        click(tile(settings, "serverTile"));
        Dialog *dialog = host.dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("服务器地址"));
        auto *edit = dialog->findChild<QLineEdit *>("serverField");
        QCOMPARE(edit->text(), field);
        if (typed != kNoValue)
            edit->setText(typed);
        // Button 1 saves and button 0 cancels.
        click(dialog->button(save ? 1 : 0));
        if (save)
            QTRY_COMPARE(host.toast(), message);
        // An absent key reads as an empty optional, and an empty string reads as a present empty
        // value.
        QCOMPARE(env.prefs().getString("api_base_url"), result == kNoValue ? std::optional<QString>() : result);
        QCOMPARE(env.prefs().contains("api_base_url"), result != kNoValue);
        if (!save)
            QCOMPARE(host.toast(), QString());
        else
            QCOMPARE(host.window.findChild<Toast *>()->durationMs(), 4000);
    }

    void blankAddressGoesOffline()
    {
        MemoryEnvironment env;
        LoopbackHttpServer server;
        QVERIFY(server.start());
        server.setReply("/api/v1/update/check", Reply::json(R"({"update_available":true})"));
        setPref("api_base_url", server.origin());
        Host host;
        auto *settings = host.open<SettingsScreen>();
        click(tile(settings, "serverTile"));
        auto *edit = host.dialog()->findChild<QLineEdit *>("serverField");
        edit->setText("   ");
        // Return in the field saves, just like the save button.
        QTest::keyClick(edit, Qt::Key_Return); // Enter saves too
        QTRY_COMPARE(host.toast(), QStringLiteral("已清除服务器地址（离线模式）"));
        click(tile(settings, "checkTile"));
        // Offline, the check tile answers with a toast and opens no dialog.
        QTRY_COMPARE(host.toast(), QStringLiteral("离线模式下无法检查更新"));
        QVERIFY(!host.dialog());
        // Not one request reached the server after the address was cleared.
        QCOMPARE(server.requestCount(), 0);
    }

    void updateSettingsDialog()
    {
        MemoryEnvironment env;
        setPref("update_frequency", "weekly");
        Host host;
        auto *settings = host.open<SettingsScreen>();
        // The subtitle shows the stored frequency. With no stored value, only-WiFi reads as on.
        const QString before = QStringLiteral("频率: 每周检查 · 仅WiFi: 开");
        QCOMPARE(tile(settings, "updateTile")->subtitle(), before);

        // Cancel discards the dialog's copy.
        click(tile(settings, "updateTile"));
        QTRY_VERIFY(host.dialog());
        QCOMPARE(host.dialog()->titleLabel()->text(), QStringLiteral("自动更新设置"));
        // The dialog opens showing the stored frequency.
        QVERIFY(host.dialog()->findChild<QRadioButton *>("frequency_weekly")->isChecked());
        host.dialog()->findChild<QRadioButton *>("frequency_manual")->click();
        click(host.dialog()->findChild<ToggleSwitch *>("onlyWifiSwitch"));
        // Cancel after changing two values leaves the store with its single key and the subtitle
        // as it was.
        click(host.dialog()->button(0));
        QTRY_VERIFY(!host.dialog());
        QCOMPARE(env.prefs().keys(), QStringList{"update_frequency"});
        QCOMPARE(env.prefs().getString("update_frequency"), std::optional<QString>("weekly"));
        QCOMPARE(tile(settings, "updateTile")->subtitle(), before);

        // Save stores the three values in order, then updates the subtitle.
        click(tile(settings, "updateTile"));
        QTRY_VERIFY(host.dialog());
        // Reopened after the cancel, the switch shows the stored state again, not the discarded
        // change.
        QVERIFY(host.dialog()->findChild<ToggleSwitch *>("onlyWifiSwitch")->isChecked());
        host.dialog()->findChild<QRadioButton *>("frequency_immediate")->click();
        click(host.dialog()->findChild<ToggleSwitch *>("onlyWifiSwitch"));
        click(host.dialog()->findChild<ToggleSwitch *>("autoInstallSwitch"));
        click(host.dialog()->button(1));
        QTRY_COMPARE(host.toast(), QStringLiteral("更新设置已保存"));
        // The keys come back in the order they were written: frequency first, then the two
        // switches.
        QCOMPARE(env.prefs().keys(), (QStringList{"update_frequency", "update_only_wifi", "update_auto_install"}));
        QCOMPARE(env.prefs().getString("update_frequency"), std::optional<QString>("immediate"));
        QCOMPARE(env.prefs().getBool("update_only_wifi"), std::optional<bool>(false));
        QCOMPARE(env.prefs().getBool("update_auto_install"), std::optional<bool>(true));
        QCOMPARE(tile(settings, "updateTile")->subtitle(), QStringLiteral("频率: 即时检查 · 仅WiFi: 关"));
    }

    void manualCheck_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // What the environment's URL opener reports when asked to open an address.
        QTest::addColumn<bool>("opens");      // the URL opener's answer
        QTest::addColumn<QString>("title");   // kNoValue: no dialog
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("opened");  // expected address, or kNoValue
        QTest::addColumn<QString>("message");
        // No update available: a toast only, and no dialog.
        QTest::newRow("up to date") << QByteArray(R"({"update_available":false})") << true << kNoValue << ""
                                    << kNoValue << "当前已是最新版本";
        // A body that is not JSON is treated like an unreachable server.
        QTest::newRow("body that is no answer") << QByteArray("oops") << true << kNoValue << "" << kNoValue
                                                << "无法连接更新服务器，请稍后再试";
        // Marked as forced, yet the manual-check dialog is still dismissible, as the check below
        // shows.
        QTest::newRow("opens the address")
            << QByteArray("{\"update_available\":true,\"force\":true,\"latest\":{\"version_name\":\"2.2\",\"release_notes\":\"新\",\"download_url\":\"https://d.example/v.zip\"}}")
            << true << "发现新版本 v2.2" << "新" << "https://d.example/v.zip" << "";
        // release_notes is missing, so the fallback sentence shows. Updating then fails on the
        // empty address.
        QTest::newRow("empty address") << QByteArray(R"({"update_available":true,"latest":{"download_url":""}})") << true
                                       << "发现新版本" << "有新版本可用，建议尽快更新。" << kNoValue << "下载地址为空";
        // release_notes present but empty is shown as one empty label, not replaced by the
        // fallback.
        QTest::newRow("empty notes shown as they are")
            << QByteArray(R"({"update_available":true,"latest":{"release_notes":"","version_name":"3"}})") << true
            << "发现新版本 v3" << "" << kNoValue << "下载地址为空";
        // The opener returns false, which turns into a toast after the address was passed to it.
        QTest::newRow("browser refuses")
            << QByteArray("{\"update_available\":true,\"latest\":{\"download_url\":\"https://d.example/v.zip\"}}") << false
            << "发现新版本" << "有新版本可用，建议尽快更新。" << "https://d.example/v.zip" << "打开下载链接失败";
    }
    void manualCheck()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, opens);
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        MemoryEnvironment env;
        // Sets what the opener answers, and records every address passed to it.
        env.urlRecorder().result = opens;
        LoopbackHttpServer server;
        QVERIFY(server.start());
        server.setReply("/api/v1/update/check", Reply::json(answer));
        setPref("api_base_url", server.origin());
        // Set to manual to show that the tile checks regardless of the frequency.
        setPref("update_frequency", "manual"); // the manual check ignores the frequency
        Host host;
        auto *settings = host.open<SettingsScreen>();
        click(tile(settings, "checkTile"));
        // Exactly one request per tap of the check tile.
        QTRY_COMPARE(server.requestCount(), 1);
        if (title == kNoValue) {
            QTRY_COMPARE(host.toast(), message);
            QVERIFY(!host.dialog());
            return;
        }
        QTRY_VERIFY(host.dialog());
        Dialog *dialog = host.dialog();
        QCOMPARE(dialog->titleLabel()->text(), title);
        QStringList texts = labelTexts(dialog);
        texts.removeAll(title);
        QCOMPARE(texts, QStringList{content});
        QVERIFY(dialog->dismissible());
        // Button 1 here hands the download address to the URL opener instead of downloading inside
        // the app.
        click(dialog->button(1));
        if (!message.isEmpty())
            QTRY_COMPARE(host.toast(), message);
        // QTRY, because the opener may be called after the click returns.
        QTRY_COMPARE(env.urlRecorder().opened.size(), opened == kNoValue ? 0 : 1);
        if (opened != kNoValue)
            QCOMPARE(env.urlRecorder().opened.first(), QUrl(opened));
        if (message.isEmpty())
            QCOMPARE(host.toast(), QString());
    }

    void clearCacheAndLogOut()
    {
        MemoryEnvironment env;
        env.secure().values.insert("dark_mode", "true");
        env.secure().values.insert("device_id", "0c4a3b8e-1d2f-4a6b-9c8d-7e6f5a4b3c2d");
        setPref("_weekly_read_count", "3");
        setPref("read_map", R"({"stage_01.1.1":1700000000000})");
        setPref("api_base_url", "");
        Host host;
        auto *settings = host.open<SettingsScreen>();
        click(tile(settings, "cacheTile"));
        QTRY_COMPARE(host.toast(), QStringLiteral("缓存已清除"));
        // Clearing the cache removes only the weekly counter. Reading progress and the server base
        // stay, and the secure store is not touched.
        QCOMPARE(env.prefs().keys(), (QStringList{"read_map", "api_base_url"}));

        click(settings->findChild<QPushButton *>("logoutButton"));
        QTRY_VERIFY(host.dialog());
        // Button 1 confirms the log-out.
        click(host.dialog()->button(1));
        QTRY_COMPARE(host.toast(), QStringLiteral("已退出登录"));
        QCOMPARE(host.window.findChild<Toast *>()->durationMs(), 4000);
        // Log-out empties every preference.
        QVERIFY(env.prefs().keys().isEmpty());
        // The secure store still holds two values, and dark_mode is unchanged among them.
        QCOMPARE(env.secure().values.size(), 2);
        QCOMPARE(env.secure().values.value("dark_mode"), QStringLiteral("true"));
        // The screen stays, showing what it loaded.
        QCOMPARE(host.nav->top(), settings);
    }

    // The manual check tells a server that gives no answer from one that has no update.
    void manualCheckWithoutAnAnswer_data()
    {
        QTest::addColumn<QString>("base"); // "refused": a port nobody listens on
        QTest::addColumn<QString>("message");
        QTest::newRow("connection refused") << "refused" << "无法连接更新服务器，请稍后再试";
        QTest::newRow("offline") << "" << "离线模式下无法检查更新";
    }
    void manualCheckWithoutAnAnswer()
    {
        QFETCH(QString, base);
        QFETCH(QString, message);
        MemoryEnvironment env;
        if (base == QLatin1String("refused")) {
            // Listens on a free port and is destroyed at the end of this block. The port is then
            // closed, so connecting to it is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            base = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        }
        setPref("api_base_url", base);
        Host host;
        auto *settings = host.open<SettingsScreen>();
        click(tile(settings, "checkTile"));
        QTRY_COMPARE(host.toast(), message);
        QVERIFY(!host.dialog());
        // Calls the service directly, to check that the two failures carry different outcomes
        // while neither reports an update.
        const auto check = vz::test::runTask(UpdateService::checkForUpdateWithReason(true));
        QVERIFY(check);
        QVERIFY(!check->info.updateAvailable);
        QCOMPARE(check->outcome, base.isEmpty() ? CheckOutcome::Offline : CheckOutcome::NoAnswer);
    }

    // Log-out asks first; the safe answer has the focus, and Esc means the same.
    void logOutAsksFirst_data()
    {
        QTest::addColumn<QString>("answer"); // "confirm", "cancel", "esc", "enter"
        QTest::addColumn<bool>("cleared");
        QTest::newRow("退出登录") << "confirm" << true;
        QTest::newRow("取消") << "cancel" << false;
        QTest::newRow("Esc") << "esc" << false;
        QTest::newRow("Enter on the focused 取消") << "enter" << false;
    }
    void logOutAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, cleared);
        MemoryEnvironment env;
        setPref("read_map", R"({"stage_01.1.1":1700000000000})");
        setPref("api_base_url", "");
        Host host;
        auto *settings = host.open<SettingsScreen>();
        click(settings->findChild<QPushButton *>("logoutButton"));
        QTRY_VERIFY(host.dialog());
        Dialog *dialog = host.dialog();
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("退出登录？"));
        QVERIFY(labelTexts(dialog).contains(QStringLiteral("这台电脑上的阅读进度、祷告清单和所有设置都将被清除。")));
        QCOMPARE(dialog->button(0)->text(), QStringLiteral("取消"));
        QCOMPARE(dialog->button(1)->text(), QStringLiteral("退出登录"));
        // The confirm button is drawn in the theme's danger red.
        QVERIFY(dialog->button(1)->styleSheet().contains(QColor::fromRgba(theme::kDangerRed).name()));
        // Focus starts on Cancel, so a stray Enter does not log out.
        QTRY_COMPARE(host.window.focusWidget(), dialog->button(0));
        QVERIFY(!env.prefs().keys().isEmpty());
        if (answer == QLatin1String("confirm"))
            click(dialog->button(1));
        else if (answer == QLatin1String("cancel"))
            click(dialog->button(0));
        else
            QTest::keyClick(host.window.focusWidget(), answer == QLatin1String("esc") ? Qt::Key_Escape : Qt::Key_Return);
        QTRY_VERIFY(!host.dialog());
        if (cleared) {
            QTRY_COMPARE(host.toast(), QStringLiteral("已退出登录"));
            QVERIFY(env.prefs().keys().isEmpty());
        } else {
            // Waits briefly so that a toast shown late would still be caught.
            QTest::qWait(50);
            QCOMPARE(host.toast(), QString());
            QCOMPARE(env.prefs().keys(), (QStringList{"read_map", "api_base_url"}));
        }
    }

    // Typing starts in the address field.
    void serverDialogFocusesTheField()
    {
        MemoryEnvironment env;
        Host host;
        auto *settings = host.open<SettingsScreen>();
        click(tile(settings, "serverTile"));
        QTRY_VERIFY(host.dialog());
        auto *edit = host.dialog()->findChild<QLineEdit *>("serverField");
        QTRY_COMPARE(host.window.focusWidget(), edit);
        // Selecting the whole field first makes the typed text replace the default address.
        edit->selectAll();
        QTest::keyClicks(host.window.focusWidget(), "https://typed.example");
        QTest::keyClick(host.window.focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(host.toast(), QStringLiteral("已保存：https://typed.example"));
    }

    // The 字号 slider: 80..160 % in steps of 10, starting at the stored size, stored at once.
    void textSizeSlider()
    {
        MemoryEnvironment env;
        // A stored scale of 1.3 becomes slider value 13: the slider counts tenths, from 8 to 16.
        QVERIFY(vz::test::runVoidTask(env.prefs().setDouble("settings_text_scale", 1.3)));
        Host host;
        auto *settings = host.open<SettingsScreen>();
        auto *row = settings->findChild<TextSizeRow *>();
        QVERIFY(row);
        QSlider *slider = row->slider();
        QCOMPARE(slider->minimum(), 8);
        QCOMPARE(slider->maximum(), 16);
        QCOMPARE(slider->value(), 13);
        QCOMPARE(row->valueText(), QStringLiteral("130%"));
        slider->setFocus();
        // One step right moves 13 to 14. The row shows 140%, and 1.4 is stored at once.
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(row->valueText(), QStringLiteral("140%"));
        QCOMPARE(env.prefs().getDouble("settings_text_scale"), std::optional<double>(1.4));
        // A value set by code is stored too, here 8, giving 0.8.
        slider->setValue(slider->minimum());
        QCOMPARE(env.prefs().getDouble("settings_text_scale"), std::optional<double>(0.8));
        // At the minimum, Left stays on 8, so the row still reads 80%.
        QTest::keyClick(slider, Qt::Key_Left);
        QCOMPARE(row->valueText(), QStringLiteral("80%"));
    }

    void settingsOpensTheAccountPages_data()
    {
        QTest::addColumn<QByteArray>("tileName");
        QTest::addColumn<QByteArray>("screenClass");
        QTest::newRow("privacy") << QByteArray("privacyTile") << QByteArray("vz::PrivacyPolicyScreen");
        QTest::newRow("contact") << QByteArray("contactTile") << QByteArray("vz::ContactScreen");
        QTest::newRow("delete") << QByteArray("deleteTile") << QByteArray("vz::AccountDeleteScreen");
    }
    void settingsOpensTheAccountPages()
    {
        QFETCH(QByteArray, tileName);
        QFETCH(QByteArray, screenClass);
        MemoryEnvironment env;
        Host host;
        auto *settings = host.open<SettingsScreen>();
        click(tile(settings, tileName.constData()));
        // Three levels: the root Screen, settings, and the opened page.
        QCOMPARE(host.nav->depth(), 3);
        // The class name from the meta-object includes the namespace.
        QCOMPARE(QByteArray(host.nav->top()->metaObject()->className()), screenClass);
    }

    // --- account pages ------------------------------------------------------------------

    // The server's account goes first: deleted, or marked for the next start when the
    // server cannot be reached; "账号已注销" only then. Offline, only local data goes.
    void accountDeletion_data()
    {
        // Also selects the HTTP status of the delete reply: 200 means deleted and 503 means
        // unavailable.
        QTest::addColumn<int>("serverStatus"); // -1: offline mode (empty server base)
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("pending");
        QTest::newRow("server deletes the account")
            << 200 << QStringList{"账号已注销", "您的本地数据已清除。\n如需重新使用，请重新打开 App。"} << false;
        QTest::newRow("server unavailable: deletion pending")
            << 503
            << QStringList{"账号已注销", "您的本地数据已清除。\n服务器上的数据将在联网后自动删除。\n如需重新使用，请重新打开 App。"}
            << true;
        QTest::newRow("offline mode")
            << -1 << QStringList{"本地数据已清除", "当前未连接服务器，没有需要注销的服务器账号。\n如需重新使用，请重新打开 App。"}
            << false;
    }
    void accountDeletion()
    {
        QFETCH(int, serverStatus);
        QFETCH(QStringList, texts);
        QFETCH(bool, pending);
        MemoryEnvironment env;
        env.secure().values.insert("dark_mode", "true");
        env.secure().values.insert("auth_token", "t");
        test::LoopbackHttpServer server;
        QVERIFY(server.start());
        server.setReply("/api/v1/account/delete", test::Reply::json(R"({"deleted":true})", serverStatus));
        // With a status below 0, the base is empty and the app is offline, so the reply set above
        // is never requested.
        setPref("api_base_url", serverStatus < 0 ? QString() : server.origin());
        setPref("read_map", R"({"stage_01.1.1":1700000000000})");
        Host host;
        host.open<SettingsScreen>();
        auto *page = host.open<AccountDeleteScreen>();
        auto *button = page->findChild<QPushButton *>("confirmDeleteButton");
        auto *box = page->findChild<QCheckBox *>();
        QVERIFY(!button->isEnabled());
        // A click on the disabled button deletes nothing.
        click(button);
        QVERIFY(env.prefs().contains("read_map"));
        box->click();
        QVERIFY(page->isConfirmed());
        QVERIFY(button->isEnabled());
        // Unticking the box disables the button again.
        box->click();
        QVERIFY(!button->isEnabled());
        box->click();
        click(button);
        // The page switches to working as soon as it is clicked, before any reply arrives.
        QVERIFY(page->isWorking());
        QVERIFY(!button->isEnabled());
        QTRY_VERIFY(host.dialog());
        Dialog *dialog = host.dialog();
        QCOMPARE(labelTexts(dialog), texts);
        // Local preferences are cleared in every row, while dark_mode in the secure store is kept.
        QVERIFY(env.prefs().keys().isEmpty());
        QCOMPARE(env.secure().values.value("dark_mode"), QString("true"));
        if (serverStatus < 0) {
            QCOMPARE(server.requestCount(), 0);
            // Offline, no request is made and the token stays.
            QCOMPARE(env.secure().values.value("auth_token"), QString("t"));
        } else {
            const auto sent = server.requestsTo("/api/v1/account/delete");
            QCOMPARE(sent.size(), 1);
            // The token from the secure store is sent as a Bearer header.
            QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer t"));
            // The token of a deleted account syncs nothing back at the next start.
            QCOMPARE(env.secure().values.value("auth_token"), QString());
        }
        // Only when the server was unavailable does the pending key hold the server origin, so the
        // deletion can be retried later. Otherwise it is empty.
        QCOMPARE(env.secure().values.value(AccessService::kDeletePendingKey), pending ? server.origin() : QString());
        // Only "好的" leaves it.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
        // Neither Escape nor an outside click closes the result dialog.
        QCOMPARE(host.dialog(), dialog);
        click(dialog->button(0));
        // Its only button pops both the deletion page and settings, back to the root.
        QTRY_COMPARE(host.nav->depth(), 1);
    }

    // The empty box stands out from the page as much in dark mode as in light mode.
    void deletionCheckBoxContrast()
    {
        // The standard sRGB relative luminance: each channel is linearised, then weighted.
        auto luminance = [](QColor c) {
            auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        auto contrast = [&](QColor a, QColor b) {
            const qreal la = luminance(a), lb = luminance(b);
            // Contrast ratio from 1 (same colour) to 21 (black against white).
            return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
        };
        // The darkest or lightest pixel of the box's outline against the page behind it.
        auto boxContrast = [&](bool dark) {
            // Set before the environment and window are built, so the page is created in that
            // theme.
            theme::setCurrentDark(dark);
            MemoryEnvironment env;
            Host host;
            auto *page = host.open<AccountDeleteScreen>();
            auto *check = page->findChild<QCheckBox *>();
            // Gives the page time to lay out and paint before it is grabbed.
            QTest::qWait(30);
            // Grabbed through the page, so the page's colour is behind the box.
            const QImage image = page->grab(QRect(check->mapTo(page, QPoint(0, 0)), check->size())).toImage();
            const QColor background = theme::current().background;
            // Starts at the lowest possible ratio and keeps the highest ratio found in any pixel.
            qreal best = 1;
            for (int y = 0; y < image.height(); ++y) {
                // Only the leftmost kBox + 2 columns are scanned: the box and its outline, not the
                // label text beside it.
                for (int x = 0; x < CheckBox::kBox + 2; ++x)
                    best = qMax(best, contrast(image.pixelColor(x, y), background));
            }
            // Put back to light, so the next call and later tests start from the default.
            theme::setCurrentDark(false);
            return best;
        };
        const qreal light = boxContrast(false);
        const qreal dark = boxContrast(true);
        // At least 3:1 against the page in light mode, and dark mode no more than 5% below that.
        QVERIFY2(light >= 3, qPrintable(QString::number(light)));
        QVERIFY2(dark >= light * 0.95, qPrintable(QStringLiteral("dark %1, light %2").arg(dark).arg(light)));
    }

    void accountDeletionCancel()
    {
        MemoryEnvironment env;
        setPref("read_map", "{}");
        Host host;
        host.open<AccountDeleteScreen>();
        click(host.nav->top()->findChild<QPushButton *>("cancelDeleteButton"));
        // Cancel pops the page and deletes nothing.
        QCOMPARE(host.nav->depth(), 1);
        QVERIFY(env.prefs().contains("read_map"));
    }

    void contactPage()
    {
        MemoryEnvironment env;
        Host host;
        auto *page = host.open<ContactScreen>();
        // The address shown is the one given to the build as VUZERED_SUPPORT_EMAIL.
        QCOMPARE(page->findChild<QLabel *>("supportEmail")->text(), QStringLiteral(VUZERED_SUPPORT_EMAIL));
        const QStringList texts = labelTexts(page);
        QVERIFY(texts.contains("电子邮件"));
        QVERIFY(texts.contains("微信公众号"));
        QVERIFY(texts.contains("Vuzered"));
    }

    void privacyPolicy()
    {
        MemoryEnvironment env;
        Host host;
        auto *page = host.open<PrivacyPolicyScreen>();
        QStringList headings;
        // Headings are found by object name, in creation order.
        for (const QLabel *label : page->findChildren<QLabel *>("policyHeading"))
            headings << label->text();
        QCOMPARE(headings, (QStringList{"一、我们收集的信息", "二、信息的使用目的", "三、第三方服务", "四、信息存储与安全",
                                        "五、数据留存与注销账号", "六、您的权利", "七、本地存储", "八、未成年人保护",
                                        "九、法律合规与信息披露", "十、政策变更", "十一、联系我们"}));
        QStringList bodies;
        for (const QLabel *label : page->findChildren<QLabel *>("policyBody")) {
            // Bodies are compared by their plainText property, not by their displayed text.
            const QString body = label->property("plainText").toString();
            QVERIFY(!body.isEmpty());
            // Each body must already be trimmed, with no leading or trailing white space.
            QCOMPARE(body, ecma::trim(body));
            bodies << body;
        }
        // One body for each of the eleven headings, so indices line up with sections.
        QCOMPARE(bodies.size(), 11);
        QVERIFY(bodies[0].startsWith("《Vuzered》"));
        QCOMPARE(bodies[7], QStringLiteral("我们的服务主要面向成年人。如您未满 18 周岁，请在监护人陪同与同意下使用本应用。"));
        QCOMPARE(bodies[9], QStringLiteral("如本隐私政策发生重大变更，我们将在 App 内显著位置提示，并在 App 内公布最新版本。"
                                           "重大变更自公布之日起生效。请定期查阅。"));
        QCOMPARE(bodies[10], QStringLiteral("如对本隐私政策有任何疑问、意见或投诉，请通过 App 内「设置 → 联系我们」联系领队团队，"
                                            "我们将在 15 个工作日内尽快回复。"));
        // The last-updated line must appear among the visible labels.
        QVERIFY(labelTexts(page).contains("最后更新：2026年9月16日 · 生效版本 V2"));
    }
};

} // namespace vz

// The moc include below is needed because a Q_OBJECT class is declared in this source file.
VUZERED_TEST_MAIN(vz::TestSettingsUpdateScreens)
#include "tst_settings_update_screens.moc"
