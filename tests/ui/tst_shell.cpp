/*
 * Exercises the application shell: parsing and saving the dark-mode preference, the splash gate's
 * move from the welcome screen to the main screen, bottom-tab switching by mouse and keyboard,
 * back navigation, overlays (dialogs and toasts) and how a failed preference save is reported.
 * Each test first builds a MemoryEnvironment, and later tests read stored values back from it
 * through secure() and prefs(). Async operations such as toggleDarkMode, Dialog::ask and setInt
 * are driven to completion with the test helpers runVoidTask and runTask before their effects are
 * checked.
 */
#include "app/bottom_nav_bar.h"
#include "app/main_screen.h"
#include "app/splash_gate.h"
#include "app/vuzered_app.h"
#include "nav/navigator.h"
#include "nav/screen.h"
#include "run_task.h"
#include "screens/welcome/welcome_screen.h"
#include "test_main.h"
#include "theme/theme.h"
#include "widgets/dialog.h"
#include "store/preferences_store.h"
#include "widgets/toast.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace vz;

class TestShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only the exact text "true" turns dark mode on; a missing value, "TRUE" and " true" with a
    // leading space all give light mode.
    void darkModeFromStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("absent");
        QTest::addColumn<bool>("dark");
        QTest::newRow("absent") << "" << true << false;
        QTest::newRow("true") << "true" << false << true;
        QTest::newRow("false") << "false" << false << false;
        QTest::newRow("capitals") << "TRUE" << false << false;
        QTest::newRow("padded") << " true" << false << false;
    }
    void darkModeFromStored()
    {
        QFETCH(QString, stored);
        QFETCH(bool, absent);
        QFETCH(bool, dark);
        // When a row is marked absent its stored text is ignored and nullopt is passed, so that
        // row checks a missing key rather than any particular string.
        const std::optional<QString> value = absent ? std::nullopt : std::optional<QString>(stored);
        QCOMPARE(VuzeredApp::darkModeFromStored(value), dark);
    }

    void toggleDarkModeStoresBeforeSwitching()
    {
        MemoryEnvironment env;
        VuzeredApp app(false);
        QSignalSpy spy(&app, &VuzeredApp::themeChanged);
        QVERIFY(vz::test::runVoidTask(app.toggleDarkMode(true)));
        // The value is checked after the task completes; it is written as the text "true" or
        // "false" under "dark_mode" in the secure store.
        QCOMPARE(env.secure().values.value("dark_mode"), QStringLiteral("true"));
        QVERIFY(app.isDarkMode());
        QVERIFY(theme::isDark());
        // One toggle emits themeChanged exactly once.
        QCOMPARE(spy.count(), 1);
        QVERIFY(vz::test::runVoidTask(app.toggleDarkMode(false)));
        QCOMPARE(env.secure().values.value("dark_mode"), QStringLiteral("false"));
        QVERIFY(!theme::isDark());
    }

    void splashGateEntersOnceOnTap()
    {
        MemoryEnvironment env;
        VuzeredApp app(false);
        app.resize(1100, 760);
        app.show();
        auto *gate = qobject_cast<SplashGate *>(app.navigator()->first());
        QVERIFY(gate);
        QVERIFY(gate->showsWelcome());
        auto *welcome = gate->findChild<WelcomeScreen *>();
        QVERIFY(welcome);
        QTest::mouseClick(welcome, Qt::LeftButton);
        // The welcome flag drops at once on the tap, but the main screen appears later, so the
        // next two checks poll with QTRY.
        QVERIFY(!gate->showsWelcome());
        QTRY_VERIFY(gate->findChild<MainScreen *>());
        QTRY_VERIFY(!gate->findChild<WelcomeScreen *>());
        // Exactly one MainScreen shows that entering happened once and nothing else added a
        // second.
        QCOMPARE(gate->findChildren<MainScreen *>().size(), 1);
    }

    void splashGateEntersAfterDelay()
    {
        MemoryEnvironment env;
        SplashGate gate;
        // The timeout is the gate's own welcome delay plus 2000 ms of slack for a busy machine.
        QTRY_VERIFY_WITH_TIMEOUT(!gate.showsWelcome(), SplashGate::kWelcomeDelayMs + 2000);
        QVERIFY(gate.findChild<MainScreen *>());
    }

    void switchingTabsRecreatesTheTab()
    {
        MemoryEnvironment env;
        MainScreen main;
        // The QPointer becomes null once the old tab widget is destroyed, which may happen on a
        // later event loop pass, hence QTRY_VERIFY.
        QPointer<QWidget> home = main.currentTab();
        QVERIFY(home);
        main.select(1);
        QCOMPARE(main.selectedIndex(), 1);
        QTRY_VERIFY(!home);
        // Going back through the bar builds a new home tab instead of reviving the destroyed one.
        main.findChild<BottomNavBar *>()->item(0)->click();
        QCOMPARE(main.selectedIndex(), 0);
        QVERIFY(main.currentTab() != nullptr);
    }

    // The bottom tabs work from the keyboard as every other control does: Enter switches
    // like Space, and the focused tab shows a ring.
    void bottomTabsFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void bottomTabsFromTheKeyboard()
    {
        QFETCH(int, key);
        MemoryEnvironment env;
        MainScreen main;
        main.resize(420, 700);
        main.show();
        auto *bar = main.findChild<BottomNavBar *>();
        QToolButton *devotional = bar->item(1);
        // A picture taken before focus is compared with one taken after, so a focus ring that
        // changes no pixels would fail the test.
        const QImage unfocused = devotional->grab().toImage();
        devotional->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(devotional->hasFocus());
        QVERIFY(devotional->grab().toImage() != unfocused);
        QTest::keyClick(devotional, Qt::Key(key));
        QCOMPARE(main.selectedIndex(), 1);
        // Switching by key leaves focus on the same tab button.
        QVERIFY(devotional->hasFocus());
    }

    void navigatorBackGestures()
    {
        MemoryEnvironment env;
        VuzeredApp app(false);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        Navigator *nav = app.navigator();
        auto *page = new Screen;
        QSignalSpy closed(page, &Screen::closed);
        nav->push(page);
        // The navigator starts at depth 1 with its first screen, so one push gives 2.
        QCOMPARE(nav->depth(), 2);
        QTest::keyClick(&app, Qt::Key_Escape);
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(closed.count(), 1);
        nav->push(new Screen);
        // Alt+Left pops like Escape does.
        QTest::keyClick(&app, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(nav->depth(), 1);
        // The first screen stays.
        QVERIFY(!nav->pop());
        nav->push(new Screen);
        nav->push(new Screen);
        nav->popToFirst();
        QCOMPARE(nav->depth(), 1);
    }

    void escClosesADialogBeforeTheScreen()
    {
        MemoryEnvironment env;
        VuzeredApp app(false);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        app.navigator()->push(new Screen);
        // The dialog has a single default button; Escape must close only the dialog, with the
        // dismissed result, and leave the pushed screen, so depth stays 2.
        auto *dialog = new Dialog(&app, "标题", "内容", {{"确定", 1, true}});
        QSignalSpy finished(dialog, &Overlay::finished);
        dialog->open();
        QTest::keyClick(&app, Qt::Key_Escape);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(Overlay::kDismissed));
        QCOMPARE(app.navigator()->depth(), 2);
    }

    void dialogAnsweredThroughHook()
    {
        MemoryEnvironment env;
        VuzeredApp app(false);
        // The hook runs whenever an overlay opens; here it clicks the button whose value is 2, so
        // ask resolves without anyone answering.
        Overlay::setOpenHook([](Overlay *o) {
            if (auto *d = qobject_cast<Dialog *>(o))
                d->button(2)->click();
        });
        const auto answer = vz::test::runTask(Dialog::ask(&app, "标题", "内容", {{"取消", 1}, {"好", 2, true}}));
        // The hook is cleared before the comparison so that a failing QCOMPARE, which returns
        // early, cannot leave it set for later tests.
        Overlay::setOpenHook({});
        QCOMPARE(answer, std::optional<int>(2));
    }

    void toastShowsAndExpires()
    {
        MemoryEnvironment env;
        VuzeredApp app(false);
        app.show();
        // The toast lasts 50 ms; QTRY_COMPARE then waits for its text to become empty.
        Toast::show(&app, "已保存", 50);
        QCOMPARE(Toast::currentText(&app), QStringLiteral("已保存"));
        QTRY_COMPARE(Toast::currentText(&app), QString());
    }

    // Preferences that cannot be saved (here their folder's name is taken by a file) are
    // told to the reader as a toast, not only written to the debug log.
    void failedPreferenceSaveIsTold()
    {
        QTemporaryDir dir;
        // A plain file named "data" occupies the path where the preferences folder would have to
        // be created, so saving data/preferences.json fails.
        QFile blocker(dir.filePath("data"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        MemoryEnvironment env(dir.filePath("data/preferences.json"));
        VuzeredApp app(false);
        app.show();
        // ignoreMessage also makes the test fail if this debug line is never printed.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Preferences: cannot save"));
        // The save task itself still completes; the failure is only visible through the log line
        // and the toast.
        QVERIFY(vz::test::runVoidTask(env.prefs().setInt("devotional_days", 1)));
        QTRY_VERIFY(Toast::currentText(&app).startsWith(QStringLiteral("设置无法保存")));
    }
};

VUZERED_TEST_MAIN(TestShell)
#include "tst_shell.moc"
