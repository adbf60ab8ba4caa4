/*
 * Tests the devotional page and its detail screen, the profile page and the prayer screens. Each
 * test makes its own MemoryEnvironment, and sets a fixed clock where the day or date decides what
 * is shown. LampAssets writes a temporary lamps file and stage index and installs that folder as
 * the asset root, so the devotional page reads the test's data. Widgets are found through shown
 * and one, which only see widgets visible relative to the page passed in. Data-driven tests pair a
 * _data slot that adds rows with a slot that fetches the columns by name.
 */
#include "app/main_screen.h"
#include "app/vuzered_app.h"
#include "nav/navigator.h"
#include "platform/environment.h"
#include "run_task.h"
#include "screens/devotional/clamped_text.h"
#include "screens/devotional/devotional_detail_screen.h"
#include "screens/devotional/devotional_page.h"
#include "screens/prayer/prayer_add_sheet.h"
#include "screens/prayer/prayer_screen.h"
#include "screens/profile/profile_page.h"
#include "screens/settings/settings_screen.h"
#include "store/preferences_store.h"
#include "test_main.h"
#include "theme/icons.h"
#include "widgets/card.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

namespace vz {

namespace {

// A test's own asset folder with a lamps file and a stage index, installed as the root.
class LampAssets {
public:
    // The QTemporaryDir member deletes the folder when this object is destroyed, so the object
    // must stay alive for as long as the page reads from assetRoot.
    LampAssets(MemoryEnvironment &env, const QByteArray &lampsJson)
    {
        QDir(m_dir.path()).mkpath("assets/data");
        write("lamps_index.json", lampsJson);
        write("stages_index.json", R"({"stages":{"stage_03":{"theme":"","title":"同路｜第三程"}}})");
        env.assetRoot = m_dir.path();
    }
    // Builds the JSON text {"lamps":[...]} with a single lamp for stage_03 section 3.2 under the
    // reference 约翰福音 8:12. Only the passage and the commentary vary between calls.
    static QByteArray oneLamp(const QString &text, const QString &interp = "默想")
    {
        Json lamp = {{"stage", "stage_03"}, {"section", "3.2"}, {"ref", "约翰福音 8:12"},
                     {"text", toStd(text)}, {"interp", toStd(interp)}};
        return QByteArray::fromStdString(Json{{"lamps", Json::array({lamp})}}.dump());
    }

private:
    // QVERIFY in a void helper marks the test failed and returns from write only, so the caller
    // goes on after a failed open.
    void write(const char *name, const QByteArray &bytes)
    {
        QFile f(m_dir.path() + "/assets/data/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
};

// Both at 9:00 and six days apart; a Sunday clock makes the page show its Sunday card instead of a
// lamp.
const QDateTime kMonday(QDate(2026, 12, 14), QTime(9, 0));
const QDateTime kSunday(QDate(2026, 12, 20), QTime(9, 0));

// Widgets of the current build of a page (earlier builds are hidden until deleted).
template <typename T>
QList<T *> shown(const QWidget *root, const QString &name = {})
{
    // isVisibleTo(root) judges visibility relative to root, so this works on pages that are built
    // but never shown on screen.
    QList<T *> result;
    for (T *w : root->findChildren<T *>(name)) {
        if (w->isVisibleTo(root))
            result.append(w);
    }
    return result;
}

// Gives nullptr for no match and also for two or more matches. Tests write !one<...>(...) to
// assert that a widget is absent.
template <typename T>
T *one(const QWidget *root, const QString &name)
{
    const auto all = shown<T>(root, name);
    return all.size() == 1 ? all.first() : nullptr;
}

// Returns a marker text instead of null, so a failed QCOMPARE prints a readable value and does not
// dereference a missing label.
QString labelText(const QWidget *root, const QString &name)
{
    auto *l = one<QLabel>(root, name);
    return l ? l->text() : QStringLiteral("<missing>");
}

// Texts come in findChildren order, so callers test membership with contains and not position.
QStringList texts(const QWidget *root)
{
    QStringList t;
    for (auto *l : shown<QLabel>(root))
        t.append(l->text());
    return t;
}

// Titles come from each visible prayer card's accessible name, in widget order, which the tests
// compare as the list order.
QStringList prayerTitles(const QWidget *screen)
{
    QStringList t;
    for (auto *card : shown<Card>(screen, "prayerCard"))
        t.append(card->accessibleName());
    return t;
}

// Needs an exact match of the button text; returns nullptr when no visible button has that text.
QPushButton *buttonWithText(const QWidget *root, const QString &text)
{
    for (auto *b : shown<QPushButton>(root)) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

} // namespace

class TestDevotionalProfileScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The lamps column holds the lamp file contents. Each row fixes the caption, the badge icon,
    // the title, the passage and the source line expected on the today card.
    void todayCard_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QByteArray>("lamps"); // empty: no lamp file
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("badge");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("passage");
        QTest::addColumn<QString>("source");
        // Eighty copies of one character: the 80-character row shows the passage whole, and the
        // 81-character row shows the first 80 plus an ellipsis, so 80 is the longest passage shown
        // uncut.
        const QString eighty(80, QChar(0x5149));
        QTest::newRow("weekday lamp") << kMonday << LampAssets::oneLamp("我是世界的光。") << "今日亮光"
                                      << int(icons::kToday) << "约翰福音 8:12" << "我是世界的光。"
                                      << "第3程 · 同路 · 3.2";
        QTest::newRow("passage of 80 whole") << kMonday << LampAssets::oneLamp(eighty) << "今日亮光"
                                             << int(icons::kToday) << "约翰福音 8:12" << eighty
                                             << "第3程 · 同路 · 3.2";
        QTest::newRow("passage of 81 cut") << kMonday << LampAssets::oneLamp(eighty + "光") << "今日亮光"
                                           << int(icons::kToday) << "约翰福音 8:12" << eighty + "…"
                                           << "第3程 · 同路 · 3.2";
        // The Sunday row has no lamp file, so the test writes unparseable bytes in its place, and
        // the Sunday card still appears. The fallback row has a valid but empty lamp list and gets
        // the fixed verse with an empty source line.
        QTest::newRow("sunday") << kSunday << QByteArray() << "今日 · 周日" << int(icons::kChurch)
                                << "周日：去线下，见肢体" << "因为无论在哪里，有两三个人奉我的名聚会，那里就有我在他们中间。"
                                << "周日 · 去线下见面";
        QTest::newRow("fallback") << kMonday << QByteArray(R"({"lamps":[]})") << "今日亮光" << int(icons::kToday)
                                  << "今日亮光" << "耶和华是我的牧者，我必不至缺乏。" << "";
    }
    void todayCard()
    {
        QFETCH(QDateTime, now);
        QFETCH(QByteArray, lamps);
        QFETCH(QString, caption);
        QFETCH(int, badge);
        QFETCH(QString, title);
        QFETCH(QString, passage);
        QFETCH(QString, source);
        MemoryEnvironment env;
        env.fixedClock().set(now);
        // An empty lamps column becomes "broken". The check at the end that failureCard is absent
        // must hold for every row, Sunday included.
        LampAssets assets(env, lamps.isEmpty() ? QByteArray("broken") : lamps);
        DevotionalPage page;
        // QTRY_VERIFY keeps running the event loop until the card exists, instead of checking once
        // right after construction.
        QTRY_VERIFY(one<Card>(&page, "todayCard"));
        const QStringList all = texts(&page);
        QVERIFY2(all.contains(caption), qPrintable(all.join('|')));
        // The badge column carries the icon's code point as an int, turned back into char16_t to
        // look up the icon's text.
        QVERIFY(all.contains(icons::text(char16_t(badge))));
        QVERIFY(all.contains("亮光说明"));
        QCOMPARE(labelText(&page, "todayTitle"), title);
        QCOMPARE(one<ClampedText>(&page, "todayPassage")->text(), passage);
        QCOMPARE(labelText(&page, "todaySource"), source);
        QVERIFY(!one<Card>(&page, "failureCard"));
    }

    // At 160 px the 80 characters need more than three lines, so the text is clamped and its
    // height for that width is exactly three line spacings. At 2000 px the text fits and no clamp
    // applies.
    void passageLimitedToThreeLines()
    {
        MemoryEnvironment env;
        ClampedText text(QString(80, QChar(0x5149)), 3);
        text.setFont(theme::font(15));
        text.resize(160, 400);
        QVERIFY(text.isClamped());
        QCOMPARE(text.heightForWidth(160), 3 * QFontMetrics(text.font()).lineSpacing());
        text.resize(2000, 400);
        QVERIFY(!text.isClamped());
    }

    // The file is valid JSON, but its lamp entry is a number. Unlike the empty list in todayCard,
    // which falls back, this shows the failure card and no today card.
    void failureCardOnBrokenAssets()
    {
        MemoryEnvironment env;
        env.fixedClock().set(kMonday);
        LampAssets assets(env, "{\"lamps\":[42]}");
        DevotionalPage page;
        QTRY_VERIFY(one<Card>(&page, "failureCard"));
        QVERIFY(texts(&page).contains("今日亮光加载失败"));
        QVERIFY(!one<Card>(&page, "todayCard"));
    }

    // Tab index 1 of the main screen must hold the devotional page for this test to find todayCard
    // there. The detail screen is expected on top right after the click, with no waiting.
    void tappingTodayOpensTheDetail()
    {
        MemoryEnvironment env;
        env.fixedClock().set(kMonday);
        LampAssets assets(env, LampAssets::oneLamp("我是世界的光。"));
        VuzeredApp app(false);
        app.resize(420, 860);
        app.show();
        auto *main = new MainScreen;
        app.navigator()->push(main);
        main->select(1);
        Card *card = nullptr;
        QTRY_VERIFY((card = one<Card>(main->currentTab(), "todayCard")));
        QTest::mouseClick(card, Qt::LeftButton);
        auto *detail = qobject_cast<DevotionalDetailScreen *>(app.navigator()->top());
        QVERIFY(detail);
        QCOMPARE(detail->entry().title, QStringLiteral("约翰福音 8:12"));
        QCOMPARE(detail->entry().displayText(), QStringLiteral("我是世界的光。"));
    }

    // A ref of "-" means the quoteRef label must not exist. Quotes are shown inside curly
    // quotation marks, and a lamp without commentary shows a placeholder text under the usual
    // heading.
    void detailScreen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QString>("ref"); // "-": no reference line
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("commentary");
        QTest::newRow("sunday") << "sunday" << "周日 · 去线下见面" << "周日：去线下，见肢体"
                                << "“你们不可停止聚会，好像那些停止惯了的人，倒要彼此劝勉；既知道那日子临近，就更当如此。”"
                                << "希伯来书 10:25" << "周日提醒"
                                << "今天，去线下与肢体见面吧。信仰不是独行者的路，聚会是身体的需要。";
        QTest::newRow("fallback") << "fallback" << "" << "今日亮光" << "“耶和华是我的牧者，我必不至缺乏。”"
                                  << "诗篇 23:1" << "默想与解读" << "亮光经文暂未加载，请稍后再来。";
        QTest::newRow("lamp without commentary") << "lamp" << "第3程 · 同路 · 3.2" << "约翰福音 8:12" << "“光”"
                                                 << "约翰福音 8:12" << "默想与解读" << "（本篇暂无解读）";
        QTest::newRow("lamp without reference") << "bare lamp" << "第3程 · 同路 · 3.2" << "" << "“光”" << "-"
                                                << "默想与解读" << "（本篇暂无解读）";
    }
    void detailScreen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, pill);
        QFETCH(QString, title);
        QFETCH(QString, quote);
        QFETCH(QString, ref);
        QFETCH(QString, heading);
        QFETCH(QString, commentary);
        MemoryEnvironment env;
        DevotionalEntry entry;
        // The two lamp rows differ only in the reference argument; an empty reference leaves the
        // title empty and removes the reference line.
        if (kind == "sunday")
            entry = DevotionalEntry::sunday(devotional::sundayRows().first());
        else if (kind == "fallback")
            entry = DevotionalEntry::fallback();
        else
            entry = DevotionalEntry::weekday({"stage_03", "3.2", kind == "lamp" ? "约翰福音 8:12" : "", "光", ""},
                                             "第3程 · 同路 · 3.2");
        DevotionalDetailScreen screen(entry);
        QCOMPARE(labelText(&screen, "sourcePill"), pill);
        QVERIFY(one<QLabel>(&screen, "sourcePill")->isVisibleTo(&screen));
        QCOMPARE(labelText(&screen, "detailTitle"), title);
        QCOMPARE(labelText(&screen, "quotePassage"), quote);
        QVERIFY(one<QLabel>(&screen, "quotePassage")->font().italic());
        // For "-" both sides are "-", so this compare passes trivially and the next line does the
        // real check, that the label is absent.
        QCOMPARE(ref == "-" ? QString("-") : labelText(&screen, "quoteRef"), ref);
        if (ref == "-")
            QVERIFY(!one<QLabel>(&screen, "quoteRef"));
        QCOMPARE(labelText(&screen, "commentaryHeading"), heading);
        QCOMPARE(labelText(&screen, "commentary"), commentary);
        auto *notes = one<QPlainTextEdit>(&screen, "notesField");
        QVERIFY(notes);
        QCOMPARE(notes->placeholderText(), QStringLiteral("记录你的感动..."));
    }

    // "光照天数" counts days: the button stays done for the rest of the day when the screen
    // opens again, and the count grows once.
    void completeCountsTheDayOnce()
    {
        // The button must be disabled and the count kept at 1 when the same day's screen opens
        // again.
        MemoryEnvironment env;
        env.fixedClock().set(kMonday);
        VuzeredApp app(false);
        auto *screen = new DevotionalDetailScreen(DevotionalEntry::fallback());
        app.navigator()->push(screen);
        auto *button = one<QPushButton>(screen, "completeButton");
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("完成今日亮光"));
        QVERIFY(button->isEnabled());
        button->click();
        QTRY_COMPARE(button->text(), QStringLiteral("今日已完成 ✓"));
        QVERIFY(!button->isEnabled());
        QCOMPARE(env.prefs().getInt("devotional_days"), std::optional<qint64>(1));
        QVERIFY(app.navigator()->pop());

        // Three hours after 9:00 is still the same day, so the second screen must show the day as
        // done without adding to devotional_days.
        env.fixedClock().set(kMonday.addSecs(3 * 3600));
        auto *again = new DevotionalDetailScreen(DevotionalEntry::fallback());
        app.navigator()->push(again);
        auto *done = one<QPushButton>(again, "completeButton");
        QCOMPARE(done->text(), QStringLiteral("今日已完成 ✓"));
        QVERIFY(!done->isEnabled());
        QCOMPARE(env.prefs().getInt("devotional_days"), std::optional<qint64>(1));
    }

    // readDaysAgo lists read times as days before kMonday. In the "this week" row, 0, 2 and 6
    // count and 9 does not, giving 3, and 8 and 30 give 0. The week is therefore at least the last
    // six days and stops short of eight.
    void profileFigures_data()
    {
        QTest::addColumn<QVariant>("days");
        QTest::addColumn<QList<int>>("readDaysAgo");
        QTest::addColumn<QString>("daysShown");
        QTest::addColumn<QString>("week");
        QTest::newRow("nothing yet") << QVariant() << QList<int>{} << "0" << "本周已读：0 里路";
        QTest::newRow("old reading only") << QVariant(3) << QList<int>{8, 30} << "3" << "本周已读：0 里路";
        QTest::newRow("this week") << QVariant(12) << QList<int>{0, 2, 6, 9} << "12" << "本周已读：3 里路";
    }
    void profileFigures()
    {
        QFETCH(QVariant, days);
        QFETCH(QList<int>, readDaysAgo);
        QFETCH(QString, daysShown);
        QFETCH(QString, week);
        MemoryEnvironment env;
        env.fixedClock().set(kMonday);
        // An invalid QVariant stores nothing, and the page must then show 0 days.
        if (days.isValid())
            QVERIFY(vz::test::runVoidTask(env.prefs().setInt("devotional_days", days.toLongLong())));
        Json map = Json::object();
        // read_map keys have the form stage_01.1.<n>, and each value is the read time in
        // milliseconds since the epoch.
        for (int i = 0; i < readDaysAgo.size(); ++i)
            map["stage_01.1." + std::to_string(i)] = kMonday.addDays(-readDaysAgo[i]).toMSecsSinceEpoch();
        QVERIFY(vz::test::runVoidTask(env.prefs().setString("read_map", toQ(map.dump()))));
        ProfilePage page;
        QTRY_COMPARE(labelText(&page, "weekText"), week);
        QStringList values;
        for (auto *l : shown<QLabel>(&page, "statValue"))
            values.append(l->text());
        // The days figure comes first; the second figure, next to 发表帖子, stays 0 in every row.
        QCOMPARE(values, (QStringList{daysShown, "0"}));
        const QStringList all = texts(&page);
        QVERIFY(all.contains("光照天数") && all.contains("发表帖子") && all.contains("行者"));
    }

    void profileOpensPrayersAndSettings()
    {
        MemoryEnvironment env;
        VuzeredApp app(false);
        auto *main = new MainScreen;
        app.navigator()->push(main);
        // Tab index 2 must be the profile page; the app is never shown, so the menu is triggered
        // by emitting clicked rather than by a mouse click.
        main->select(2);
        // The first menu entry is the prayer list (我的笔记 follows it).
        const auto menus = shown<Card>(main->currentTab(), "menuItem");
        QVERIFY(!menus.isEmpty());
        auto *menu = menus.first();
        QCOMPARE(menu->accessibleName(), QStringLiteral("我的祷告"));
        QVERIFY(texts(menu).contains("祷告事项"));
        Q_EMIT menu->clicked();
        QVERIFY(qobject_cast<PrayerScreen *>(app.navigator()->top()));
        app.navigator()->pop();
        one<QToolButton>(main->currentTab(), "settingsButton")->click();
        QVERIFY(qobject_cast<SettingsScreen *>(app.navigator()->top()));
    }

    // The initial records give two active prayers and one answered one; the two buttons switch
    // between these lists and stay mutually exclusive.
    void prayerTabsSwitchLists()
    {
        MemoryEnvironment env;
        PrayerScreen screen;
        QCOMPARE(prayerTitles(&screen), (QStringList{"公司融资顺利", "家庭平安"}));
        buttonWithText(&screen, "已应允")->click();
        QVERIFY(screen.showsAnswered());
        QCOMPARE(prayerTitles(&screen), QStringList{"团队合一"});
        QVERIFY(buttonWithText(&screen, "已应允")->isChecked());
        QVERIFY(!buttonWithText(&screen, "进行中")->isChecked());
        buttonWithText(&screen, "进行中")->click();
        QCOMPARE(prayerTitles(&screen), (QStringList{"公司融资顺利", "家庭平安"}));
    }

    // Marking the first active prayer moves it to the answered list. Marking the last answered
    // card then returns 团队合一 to the active list, leaving 公司融资顺利 answered.
    void markingAnsweredAndBackIsStored()
    {
        MemoryEnvironment env;
        {
            PrayerScreen screen;
            auto cards = shown<Card>(&screen, "prayerCard");
            one<QPushButton>(cards.first(), "statusButton")->click();
            QCOMPARE(prayerTitles(&screen), QStringList{"家庭平安"});
            buttonWithText(&screen, "已应允")->click();
            QCOMPARE(prayerTitles(&screen), (QStringList{"公司融资顺利", "团队合一"}));
            // And back again: the second answered prayer returns to the active list.
            one<QPushButton>(shown<Card>(&screen, "prayerCard").last(), "statusButton")->click();
            QCOMPARE(prayerTitles(&screen), QStringList{"公司融资顺利"});
        }
        // After the round trip, 团队合一 is listed before 家庭平安, and the answered 公司融资顺利 is not in the
        // active list.
        PrayerScreen reopened;
        QCOMPARE(prayerTitles(&reopened), (QStringList{"团队合一", "家庭平安"}));
    }

    // The blank row mixes ASCII spaces with an ideographic space (U+3000); both count as no title.
    void addSheet_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("added");
        QTest::newRow("title and detail") << "新的合伙人" << "求智慧分辨" << true;
        QTest::newRow("title only") << "身体康复" << "" << true;
        QTest::newRow("empty title keeps the sheet") << "" << "只有说明" << false;
        QTest::newRow("blank title keeps the sheet") << " \u3000 " << "" << false;
    }
    void addSheet()
    {
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(bool, added);
        MemoryEnvironment env;
        // The fixed clock decides the date string stored in the new record.
        env.fixedClock().set(QDateTime(QDate(2026, 3, 7), QTime(8, 0)));
        VuzeredApp app(false);
        app.resize(420, 860);
        app.show();
        auto *screen = new PrayerScreen;
        app.navigator()->push(screen);
        auto *add = one<QToolButton>(screen, "addPrayerButton");
        QVERIFY(add);
        add->click();
        auto *sheet = qobject_cast<PrayerAddSheet *>(Overlay::topmost(&app));
        QVERIFY(sheet);
        QSignalSpy finished(sheet, &Overlay::finished);
        sheet->titleField()->setText(title);
        sheet->detailField()->setPlainText(detail);
        sheet->submitButton()->click();
        // A rejected title keeps the sheet open: finished never fires, the hint shows, the records
        // stay at their initial values and prayer_list is never written.
        if (!added) {
            QCOMPARE(finished.count(), 0);
            QVERIFY(sheet->hint()->isVisibleTo(sheet));
            QCOMPARE(screen->records(), prayers::initialRecords());
            QVERIFY(!env.prefs().contains("prayer_list"));
            return;
        }
        QCOMPARE(finished.count(), 1);
        QCOMPARE(screen->records().size(), 4);
        // The new record gets id "4" after the three initial ones, category 其他, status active and
        // the clock's date, so it closes the active list.
        const PrayerRecord expected{"4", title, detail, "其他", "active", "2026-03-07"};
        QCOMPARE(screen->records().last(), expected);
        QCOMPARE(prayerTitles(screen), (QStringList{"公司融资顺利", "家庭平安", title}));
        // Still there after a restart.
        QCOMPARE(prayers::load(), screen->records());
    }
};

} // namespace vz

VUZERED_TEST_MAIN(vz::TestDevotionalProfileScreens)
#include "tst_devotional_profile_screens.moc"
