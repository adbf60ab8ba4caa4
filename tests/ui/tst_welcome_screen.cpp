// The welcome screen: entering once, the countdown card, the frozen entrance and the
// column that narrows and scales.
#include "screens/welcome/welcome_parts.h"
#include "screens/welcome/welcome_screen.h"
#include "test_main.h"

#include <QTimer>

using namespace vz;

namespace {
// Friday 18 December 2026, one second before the gathering.
const QDateTime kFridayBefore(QDate(2026, 12, 18), QTime(19, 29, 59));
} // namespace

class TestWelcomeScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Points are fractions of the window, so the rows hold at any size; for example (0.5, 0.25) in
    // a 1100×760 window is pixel (550, 190).
    void tapEntersOnce_data()
    {
        QTest::addColumn<QPointF>("at"); // fractions of the screen
        QTest::addColumn<int>("taps");
        QTest::newRow("hero, once") << QPointF(0.5, 0.25) << 1;
        QTest::newRow("hero, three times") << QPointF(0.5, 0.25) << 3;
        QTest::newRow("countdown card") << QPointF(0.5, 0.75) << 2;
        QTest::newRow("header bar") << QPointF(0.5, 0.02) << 1;
        QTest::newRow("decorative tab bar") << QPointF(0.2, 0.97) << 2;
        QTest::newRow("background beside the column") << QPointF(0.05, 0.5) << 1;
    }
    void tapEntersOnce()
    {
        QFETCH(QPointF, at);
        QFETCH(int, taps);
        MemoryEnvironment env;
        int entered = 0;
        // The callback only counts entries; 4200 is the automatic entry delay, checked below as
        // the timer interval.
        WelcomeScreen screen([&] { ++entered; }, 4200);
        screen.resize(1100, 760);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(screen._autoTimer->isActive());
        QCOMPARE(screen._autoTimer->interval(), 4200);
        // Through the window, so the tap reaches whatever lies under it.
        const QPoint point(int(at.x() * screen.width()), int(at.y() * screen.height()));
        for (int i = 0; i < taps; ++i)
            QTest::mouseClick(screen.windowHandle(), Qt::LeftButton, {}, point);
        // However many taps and wherever they land, entry happens once and the automatic timer
        // stops.
        QCOMPARE(entered, 1);
        QVERIFY(!screen._autoTimer->isActive());
    }

    void timerEntersOnce()
    {
        MemoryEnvironment env;
        int entered = 0;
        // A 20 ms delay lets the timer enter quickly; the click and Space afterwards must not
        // enter again.
        WelcomeScreen screen([&] { ++entered; }, 20);
        screen.resize(420, 860);
        screen.show();
        QTRY_COMPARE(entered, 1);
        QTest::mouseClick(&screen, Qt::LeftButton);
        QTest::keyClick(&screen, Qt::Key_Space);
        QCOMPARE(entered, 1);
    }

    void countdownCardFollowsTheClock_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<qint64>("advanceMs");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("afterTick");
        // One second before the gathering, the card reads 0 days, 0 h, 0 min, 1 s; after one more
        // second it rolls over to the next gathering, seven days ahead.
        QTest::newRow("crossing the start of the gathering") << kFridayBefore << qint64(1000)
                                                             << QStringList{"00", "00", "00", "01"}
                                                             << QStringList{"07", "00", "00", "00"};
        // 61000 ms is 1 min 1 s, so 6 d 09:30:00 drops to 6 d 09:28:59.
        QTest::newRow("saturday morning") << QDateTime(QDate(2026, 12, 19), QTime(10, 0)) << qint64(61000)
                                          << QStringList{"06", "09", "30", "00"}
                                          << QStringList{"06", "09", "28", "59"};
    }
    void countdownCardFollowsTheClock()
    {
        QFETCH(QDateTime, start);
        QFETCH(qint64, advanceMs);
        QFETCH(QStringList, first);
        QFETCH(QStringList, afterTick);
        MemoryEnvironment env;
        // The clock is fixed before the screen is built, so the first cell texts already come from
        // this time.
        env.fixedClock().set(start);
        WelcomeScreen screen([] {}, 4200);
        screen.resize(420, 860);
        auto *card = screen.m_middle->card;
        auto texts = [card] {
            const auto c = card->cells();
            return QStringList{c.days, c.hours, c.minutes, c.seconds};
        };
        QCOMPARE(texts(), first);
        QVERIFY(card->m_timer->isActive());
        QCOMPARE(card->m_timer->interval(), 1000);
        env.fixedClock().advanceMs(advanceMs);
        // The tick is called directly after advancing the clock instead of waiting for the 1000 ms
        // timer.
        card->_tick();
        QCOMPARE(texts(), afterTick);
    }

    void entranceFrozenAt_data()
    {
        QTest::addColumn<double>("ms");
        QTest::addColumn<double>("boot");
        QTest::addColumn<bool>("heroShown");
        QTest::addColumn<double>("cardOpacity");
        QTest::newRow("start: nothing shown") << 0.0 << 0.0 << false << 0.0;
        // Boot progress is time over 3200 ms; at 1000 ms it is 0.3125, the hero is already shown
        // but the card is still fully transparent.
        QTest::newRow("one second: card not yet") << 1000.0 << 1000.0 / 3200 << true << 0.0;
        QTest::newRow("end of the entrance") << 3200.0 << 1.0 << true << 1.0;
    }
    void entranceFrozenAt()
    {
        QFETCH(double, ms);
        QFETCH(double, boot);
        QFETCH(bool, heroShown);
        QFETCH(double, cardOpacity);
        MemoryEnvironment env;
        WelcomeScreen screen([] {}, 4200);
        // The widget gets laid out and shown without appearing on screen.
        screen.setAttribute(Qt::WA_DontShowOnScreen);
        screen.resize(1100, 760);
        screen.show();
        screen.setAnimationTime(ms);
        // Setting an explicit animation time stops the ticker, so the frame stays frozen at that
        // moment.
        QVERIFY(!screen.m_ticker->isRunning());
        QVERIFY(qAbs(screen._boot->value() - boot) < 1e-9);
        QCOMPARE(screen.m_middle->hero->time() > 0, heroShown);
        QCOMPARE(screen.m_middle->card->m_opacity, cardOpacity);
        // The road progresses over a longer 26400 ms span, so at 3200 ms it reads about 0.121.
        QVERIFY(qAbs(screen._road->value() - ms / 26400) < 1e-9);
        // The particles moved from their first frame on, road and particles are there at 0.
        QCOMPARE(screen.m_middle->particles->system().dust().size(), size_t(42));
        QCOMPARE(screen.m_middle->particles->system().repaintTick() > 0, ms > 0);
        // Boot keeps animating only before its 3200 ms end.
        QCOMPARE(screen._boot->isAnimating(), ms < 3200);
    }

    void pulseDrivesTheHint()
    {
        MemoryEnvironment env;
        WelcomeScreen screen([] {}, 4200);
        screen.resize(420, 860);
        screen.setAnimationTime(0);
        // The hint's opacity ranges from 0.4 to 0.95: 0.4 at 0 ms, 0.95 at 1800 ms and halfway,
        // 0.675, at 2700 ms.
        QVERIFY(qAbs(screen.m_hint->opacity() - 0.4) < 1e-9);
        screen.setAnimationTime(1800);
        QVERIFY(qAbs(screen.m_hint->opacity() - 0.95) < 1e-9);
        screen.setAnimationTime(2700);
        QVERIFY(qAbs(screen.m_hint->opacity() - (0.4 + 0.55 * 0.5)) < 1e-9);
    }

    void columnNarrowsAndScales_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("columnWidth");
        QTest::addColumn<bool>("scaled");
        // The column is at most 520 wide and narrows to the window width below that; it is scaled
        // only when the window is too low for hero and card.
        QTest::newRow("wide and tall: 520, unscaled") << QSize(1100, 1200) << 520 << false;
        QTest::newRow("narrow: window width") << QSize(400, 1200) << 400 << false;
        QTest::newRow("low: scaled down") << QSize(1100, 600) << 520 << true;
        QTest::newRow("narrow and low") << QSize(360, 560) << 360 << true;
    }
    void columnNarrowsAndScales()
    {
        QFETCH(QSize, window);
        QFETCH(int, columnWidth);
        QFETCH(bool, scaled);
        MemoryEnvironment env;
        WelcomeScreen screen([] {}, 4200);
        screen.resize(window);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto *middle = screen.m_middle;
        QCOMPARE(middle->width(), columnWidth);
        QCOMPARE(middle->geometry().center().x(), screen.rect().center().x());
        QCOMPARE(middle->scale() < 1.0, scaled);
        // Hero and card together fit the area, anchored at its top centre.
        auto *hero = middle->hero;
        QCOMPARE(hero->y(), 0);
        QVERIFY(qAbs(hero->geometry().center().x() - middle->width() / 2) <= 1);
        // Column height is hero height, a 10 gap, card height and a 12 margin, all times the
        // scale; it may exceed the area by at most 1 pixel of rounding.
        const double column = (hero->logicalSize().height() + 10 + WelcomeScreen::NextCard::logicalHeight() + 12)
                              * middle->scale();
        QVERIFY(column <= middle->height() + 1);
        // The hero's pixel width is its logical width times the scale, rounded up.
        QCOMPARE(hero->width(), int(std::ceil(hero->logicalSize().width() * middle->scale())));
        // The particles are made for the unscaled hero size.
        QCOMPARE(middle->particles->system().size(), hero->logicalSize());
    }
};

VUZERED_TEST_MAIN(TestWelcomeScreen)
#include "tst_welcome_screen.moc"
