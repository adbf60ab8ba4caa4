/*
 * Exercises the home tab, the stage detail page, the preface and conclusion screens and two
 * framing helpers, all inside an in-memory environment with no server. HomeFixture builds the
 * window, pushes the main screen and reads the progress banner's labels by object name. Other
 * tests build a VuzeredApp themselves and push a StageDetailScreenNew with a stage id and its
 * index record. File-driven tests write JSON into a temporary directory and set env.assetRoot to
 * it before building the screen. Screens load asynchronously, so checks wait on QTRY_ macros until
 * isLoading() turns false, and each _data function feeds rows to the test of the same name.
 */
#include "app/main_screen.h"
#include "app/vuzered_app.h"
#include "content/content_service.h"
#include "content/framing_rules.h"
#include "nav/navigator.h"
#include "run_task.h"
#include "screens/conclusion/conclusion_screen.h"
#include "screens/home/home_page_new.h"
#include "screens/preface/preface_screen.h"
#include "screens/section/section_detail_screen.h"
#include "screens/stage/section_card.h"
#include "screens/stage/stage_detail_screen_new.h"
#include "services/access_service.h"
#include "store/preferences_store.h"
#include "test_main.h"
#include "widgets/card.h"
#include "widgets/reflow_grid.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

using namespace vz;

namespace {

// Tests never talk to a server: an empty server base is offline mode.
void goOffline(MemoryEnvironment &env)
{
    // The write goes through vz::test::runVoidTask; its result is ignored here, while tests that
    // must know the write succeeded wrap the same helper in QVERIFY.
    vz::test::runVoidTask(env.prefs().setString(QStringLiteral("api_base_url"), QString()));
}

// The window with the main screen on top and the home tab loaded.
struct HomeFixture {
    // Declared before app, so it is built first and destroyed last, after the app that reads its
    // preferences.
    MemoryEnvironment env;
    std::unique_ptr<VuzeredApp> app;
    // Set only by the constructor and not deleted by the fixture; it is handed to the navigator.
    MainScreen *main = nullptr;

    // The read map and the offline setting are written before VuzeredApp is constructed, so the
    // app starts with them in place. An empty readMap leaves the key unwritten rather than writing
    // an empty value.
    explicit HomeFixture(QSize size = {1100, 760}, const QString &readMap = {})
    {
        if (!readMap.isEmpty())
            vz::test::runVoidTask(env.prefs().setString(QStringLiteral("read_map"), readMap));
        goOffline(env);
        app = std::make_unique<VuzeredApp>(false);
        app->resize(size);
        app->show();
        main = new MainScreen;
        app->navigator()->push(main);
    }
    Navigator *nav() const { return app->navigator(); }
    // Null whenever the current tab is not a HomePageNew, for example right after select(1), which
    // is why tests test it inside QTRY_VERIFY before using it.
    HomePageNew *home() const { return qobject_cast<HomePageNew *>(main->currentTab()); }
    QString bannerText(const char *name) const
    {
        // Looks the label up by object name under the banner; a missing label yields an empty
        // string, but home() and its banner must already exist.
        auto *label = home()->progressBanner()->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
};

// Local time at the given hour; the default 8 gives 08:00, an hour before the fixed clock's 09:00
// on the test day.
qint64 at(const QDate &d, int hour = 8)
{
    return QDateTime(d, QTime(hour, 0)).toMSecsSinceEpoch();
}

// Creates any missing parent folders first. QVERIFY inside this void helper only returns from the
// helper, so the calling test goes on running after a failed open.
void writeAsset(const QTemporaryDir &root, const QString &path, const QByteArray &bytes)
{
    const QString file = root.path() + QLatin1Char('/') + path;
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

Json stageRecordOf(int index)
{
    // Read synchronously from the bundled assets; the index is zero-based, so stageRecordOf(2) is
    // the record paired with "stage_03".
    const Json index0 = ContentService::loadJsonAssetNow(QStringLiteral("assets/data/index.json"));
    return jsonArray(index0, "stages")[std::size_t(index)];
}

} // namespace

class TestHomeStageScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void homeGridReflowsWithTheWindow()
    {
        HomeFixture f;
        QTRY_VERIFY(f.home() && !f.home()->isLoading());
        ReflowGrid *grid = f.home()->stageGrid();
        // All 24 stages appear as cells once loading ends.
        QCOMPARE(grid->cells().size(), 24);
        QWidget *first = grid->cells().first();
        QCOMPARE(first->accessibleName(), QStringLiteral("第1程 起初"));
        // Each pair is a window size and the column count expected at that size; the last step
        // widens again to show the grid recovers 5 columns after narrowing to 2.
        const QList<QPair<QSize, int>> steps{{{1100, 760}, 5}, {{650, 760}, 4}, {{420, 860}, 2}, {{1000, 700}, 5}};
        for (const auto &[size, columns] : steps) {
            f.app->resize(size);
            QTRY_COMPARE(grid->columns(), columns);
            // Cells are moved, not rebuilt, and stay inside the grid.
            QCOMPARE(grid->cells().first(), first);
            // Retried because the cells' geometry settles only after the relayout that follows the
            // resize.
            QTRY_VERIFY(grid->cells().last()->geometry().right() <= grid->width());
            const double aspect = double(first->width()) / first->height();
            // The card's width-to-height ratio must stay between 0.97 and 1.93 at every size.
            QVERIFY2(aspect >= 0.97 && aspect <= 1.93, qPrintable(QString::number(aspect)));
        }
    }

    void banner_data()
    {
        // Each row gives the stored read map and the four banner texts expected from it.
        QTest::addColumn<QString>("readMap");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("stageLine");
        QTest::addColumn<QString>("streak");
        QTest::addColumn<QString>("weekly");
        // The fixed clock stands at 16 December 2026, 09:00.
        const QDate today(2026, 12, 16);
        QTest::newRow("nothing read") << QString() << "启程" << "今日启程，走向旷野" << "连续 0 天" << "本周已读 0 里";
        // Keys join a stage id and a section id, values are read times in milliseconds. Reads
        // today and yesterday give a streak of 2; the read 30 days back lies outside the week, so
        // the weekly count is 2, not 3.
        QTest::newRow("read today and yesterday")
            << QStringLiteral(R"({"stage_02.2.1": %1, "stage_10.10.4": %2, "stage_03.3.1": %3})")
                   .arg(at(today))
                   .arg(at(today.addDays(-1)))
                   .arg(at(today.addDays(-30)))
            << "第 10 程" << "你读到这里" << "连续 2 天" << "本周已读 2 里";
        // A map that parses as an array instead of an object shows the same figures as no reads at
        // all.
        QTest::newRow("unreadable map") << "[1,2]" << "启程" << "今日启程，走向旷野" << "连续 0 天" << "本周已读 0 里";
    }
    void banner()
    {
        QFETCH(QString, readMap);
        QFETCH(QString, stage);
        QFETCH(QString, stageLine);
        QFETCH(QString, streak);
        QFETCH(QString, weekly);
        HomeFixture f({1100, 760}, readMap);
        QTRY_VERIFY(f.home() && f.home()->progressBanner());
        QCOMPARE(f.bannerText("bannerStage"), stage);
        QCOMPARE(f.bannerText("bannerStageLine"), stageLine);
        QCOMPARE(f.bannerText("bannerStreak"), streak);
        QCOMPARE(f.bannerText("bannerWeekly"), weekly);
    }

    // Coming back from a pushed page refreshes the banner's figures in place; selecting
    // the tab again builds the page anew with the same figures.
    void homeFiguresFollowReturnAndTabChange()
    {
        HomeFixture f;
        QTRY_VERIFY(f.home() && f.home()->progressBanner());
        QWidget *banner = f.home()->progressBanner();
        // The mark is written while the home page is already built; the banner does not change
        // until the page becomes visible again.
        QVERIFY(vz::test::runVoidTask(AccessService::markRead(QStringLiteral("stage_04"), QStringLiteral("4.1"))));
        f.nav()->push(new PrefaceScreen);
        // Pushing and popping another page is what triggers the refresh awaited below.
        QVERIFY(f.nav()->pop());
        QTRY_COMPARE(f.bannerText("bannerStage"), QStringLiteral("第 4 程"));
        // Same pointer: the banner was updated in place, not replaced.
        QCOMPARE(f.home()->progressBanner(), banner);
        // Switching to tab 1 and back rebuilds the home page, so it is waited for again before
        // reading the banner.
        f.main->select(1);
        f.main->select(0);
        QTRY_VERIFY(f.home() && f.home()->progressBanner());
        QCOMPARE(f.bannerText("bannerStage"), QStringLiteral("第 4 程"));
    }

    void tapAndKeysOpenTheStagePage()
    {
        HomeFixture f;
        QTRY_VERIFY(f.home() && !f.home()->isLoading());
        ReflowGrid *grid = f.home()->stageGrid();
        // Five columns at the default size is what makes the key moves below land on the indices
        // checked.
        QCOMPARE(grid->columns(), 5);
        // Clicking the third cell opens a stage page on top of the navigator.
        QTest::mouseClick(grid->cells().at(2), Qt::LeftButton);
        auto *stage = qobject_cast<StageDetailScreenNew *>(f.nav()->top());
        QVERIFY(stage);
        QTRY_VERIFY(!stage->isLoading());
        QVERIFY(f.nav()->pop());

        // Arrows move through the grid; Enter opens the focused card.
        // The window's focus child: keys go to it once the window is active.
        const auto focused = [&f] { return f.app->focusWidget(); };
        QWidget *first = grid->cells().first();
        first->setFocus();
        QCOMPARE(focused(), first);
        QTest::keyClick(focused(), Qt::Key_Right);
        QCOMPARE(focused(), grid->cells().at(1));
        QTest::keyClick(focused(), Qt::Key_Down);
        // With five columns, Down from index 1 lands on index 6.
        QCOMPARE(focused(), grid->cells().at(6));
        QTest::keyClick(focused(), Qt::Key_Up);
        QTest::keyClick(focused(), Qt::Key_Left);
        // Up returns to index 1 and Left to index 0; the second Left leaves the grid for the
        // widget named "前言".
        QTest::keyClick(focused(), Qt::Key_Left);
        QVERIFY(!grid->isAncestorOf(focused()));
        QCOMPARE(focused()->accessibleName(), QStringLiteral("前言"));
        QTest::keyClick(focused(), Qt::Key_Down);
        QTest::keyClick(focused(), Qt::Key_Down);
        // Two Downs from there end on index 5, the first cell of the second row.
        QCOMPARE(focused(), grid->cells().at(5));
        QTest::keyClick(focused(), Qt::Key_Return);
        stage = qobject_cast<StageDetailScreenNew *>(f.nav()->top());
        QVERIFY(stage);
        QTRY_VERIFY(!stage->isLoading());
        // Only the first four characters are compared; the sixth cell opens the stage whose
        // sections start at "6.1".
        QCOMPARE(stage->sectionGrid()->cells().first()->accessibleName().left(4), QStringLiteral("6.1里"));
    }

    void stagePageShowsTheHandbookStage()
    {
        MemoryEnvironment env;
        goOffline(env);
        VuzeredApp app(false);
        app.resize(1100, 760);
        app.show();
        // The id and the index record must match; index 2 is stage 3.
        auto *stage = new StageDetailScreenNew(QStringLiteral("stage_03"), stageRecordOf(2));
        app.navigator()->push(stage);
        QTRY_VERIFY(!stage->isLoading());
        QStringList ids;
        for (QWidget *cell : stage->sectionGrid()->cells())
            ids << static_cast<SectionCard *>(cell)->sectionId();
        // Four numbered sections followed by the "xingzhe" card, in that order.
        QCOMPARE(ids, (QStringList{"3.1", "3.2", "3.3", "3.4", "xingzhe"}));
        // The section grid uses 4 columns at 1100 wide, 3 at 800 and 2 at 420.
        QCOMPARE(stage->sectionGrid()->columns(), 4);
        QCOMPARE(stage->findChild<QLabel *>("perspectiveText")->text(), QStringLiteral("管家"));
        QCOMPARE(stage->findChild<QLabel *>("perspectiveCount")->text(), QStringLiteral("共5里"));
        QVERIFY(stage->findChild<Card *>("noticeCard"));
        QVERIFY(!StageDetailScreenNew::noticeText().isEmpty());
        auto *stay = stage->findChild<Card *>("stayCard");
        QVERIFY(stay);
        QCOMPARE(stay->accessibleName(), QStringLiteral("驻足 一张收据"));
        app.resize(800, 760);
        QTRY_COMPARE(stage->sectionGrid()->columns(), 3);
        app.resize(420, 860);
        QTRY_COMPARE(stage->sectionGrid()->columns(), 2);
    }

    void stageIdForms_data()
    {
        // The same stage written three ways.
        QTest::addColumn<QString>("id");
        QTest::newRow("canonical") << "stage_07";
        QTest::newRow("two digits") << "07";
        QTest::newRow("bare") << "7";
    }
    void stageIdForms()
    {
        // Every form opens stage 7's file; the read marks are looked up under the id as given.
        QFETCH(QString, id);
        MemoryEnvironment env;
        goOffline(env);
        // The mark is stored under the id exactly as the row gives it, before the app exists.
        QVERIFY(vz::test::runVoidTask(AccessService::markRead(id, QStringLiteral("7.1"))));
        VuzeredApp app(false);
        app.show();
        // An empty record: everything shown here comes from the stage file.
        auto *stage = new StageDetailScreenNew(id, Json::object());
        app.navigator()->push(stage);
        QTRY_VERIFY(!stage->isLoading());
        // Retried because the read ids can arrive after loading ends.
        QTRY_COMPARE(stage->readIds(), QStringList{"7.1"});
        auto *first = static_cast<SectionCard *>(stage->sectionGrid()->cells().first());
        QCOMPARE(first->sectionId(), QStringLiteral("7.1"));
        QVERIFY(first->isRead());
    }

    void missingStageFileShowsOnlyTheRecord()
    {
        MemoryEnvironment env;
        goOffline(env);
        VuzeredApp app(false);
        app.show();
        // No file exists for stage 99, so only the record's fields can be shown.
        auto *stage = new StageDetailScreenNew(QStringLiteral("stage_99"),
                                               Json::parse(R"({"guide": "指引", "stage_persp": "看见"})"));
        app.navigator()->push(stage);
        QTRY_VERIFY(!stage->isLoading());
        QVERIFY(stage->findChild<Card *>("guideCard"));
        QVERIFY(stage->findChild<Card *>("noticeCard"));
        // The perspective and stay cards stay absent even though the record carries "stage_persp".
        QVERIFY(!stage->findChild<Card *>("perspectiveCard"));
        QVERIFY(!stage->findChild<Card *>("stayCard"));
        QCOMPARE(stage->sectionGrid()->cells().size(), 0);
    }

    void markedSectionIsGreenOnReturn()
    {
        MemoryEnvironment env;
        goOffline(env);
        VuzeredApp app(false);
        app.resize(1100, 760);
        app.show();
        auto *stage = new StageDetailScreenNew(QStringLiteral("stage_03"), stageRecordOf(2));
        app.navigator()->push(stage);
        QTRY_VERIFY(!stage->isLoading());
        // Index 1 is section 3.2; index 0 serves below to show that only the marked card changes.
        auto *card = static_cast<SectionCard *>(stage->sectionGrid()->cells().at(1));
        QCOMPARE(card->sectionId(), QStringLiteral("3.2"));
        QVERIFY(!card->isRead());
        QTest::mouseClick(card, Qt::LeftButton);
        QVERIFY(qobject_cast<SectionDetailScreen *>(app.navigator()->top()));
        // What the section screen's read button does.
        QVERIFY(vz::test::runVoidTask(AccessService::markRead(QStringLiteral("stage_03"), QStringLiteral("3.2"))));
        // The card does not update while the section screen covers it.
        QVERIFY(!card->isRead());
        QVERIFY(app.navigator()->pop());
        // Popping back to the stage page refreshes the read state.
        QTRY_VERIFY(card->isRead());
        QCOMPARE(stage->readIds(), QStringList{"3.2"});
        QVERIFY(!static_cast<SectionCard *>(stage->sectionGrid()->cells().at(0))->isRead());
        // The focus comes back to the card that was opened.
        QTRY_COMPARE(app.focusWidget(), card);
    }

    void prefaceStyles_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("icon");
        QTest::addColumn<uint>("background");
        // Backgrounds are ARGB values compared as unsigned integers.
        QTest::newRow("warning") << "注意事项" << int(framing::PrefaceIcon::Warning) << 0xFFFFF3E0u;
        QTest::newRow("overview") << "核心视角概览" << int(framing::PrefaceIcon::Lightbulb) << 0xFFFFF8E1u;
        QTest::newRow("other id") << "别的" << int(framing::PrefaceIcon::Article) << 0xFFFFFFFFu;
        // A trailing space is enough to fall back to the default style: the id must match exactly.
        QTest::newRow("not exact") << "注意事项 " << int(framing::PrefaceIcon::Article) << 0xFFFFFFFFu;
    }
    void prefaceStyles()
    {
        QFETCH(QString, id);
        QFETCH(int, icon);
        QFETCH(uint, background);
        const framing::PrefaceStyle style = framing::prefaceStyle(id);
        QCOMPARE(int(style.icon), icon);
        QCOMPARE(uint(style.background), background);
    }

    void prefaceFromFile_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("opening");
        // The empty-content section is dropped, while the section without an id is still shown
        // with an empty sectionId.
        QTest::newRow("sections with and without content")
            << QByteArray(R"({"content": "开篇", "sections": [
                   {"id": "注意事项", "title": "约定", "content": "甲"},
                   {"id": "每里路标", "title": "空的", "content": ""},
                   {"title": "无名", "content": "乙"}]})")
            << QStringList{"注意事项", ""} << false << true;
        // Missing top-level "content" means no opening card, yet it is not a failure.
        QTest::newRow("no opening text") << QByteArray(R"({"sections": []})") << QStringList{} << false << false;
        // An absent file, a top-level array and truncated JSON each show the failure text and no
        // cards.
        QTest::newRow("missing file") << QByteArray() << QStringList{} << true << false;
        QTest::newRow("not an object") << QByteArray("[1]") << QStringList{} << true << false;
        QTest::newRow("broken") << QByteArray("{\"title\":") << QStringList{} << true << false;
    }
    void prefaceFromFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, cards);
        QFETCH(bool, failed);
        QFETCH(bool, opening);
        QTemporaryDir root;
        // An empty row value means no file is written, so the asset is missing.
        if (!file.isEmpty())
            writeAsset(root, QString::fromLatin1(PrefaceScreen::kAsset), file);
        MemoryEnvironment env;
        goOffline(env);
        // Set before the screen is constructed, since construction starts the load.
        env.assetRoot = root.path();
        PrefaceScreen screen;
        QTRY_VERIFY(!screen.isLoading());
        QStringList shown;
        for (Card *card : screen.findChildren<Card *>("prefaceSection"))
            shown << card->property("sectionId").toString();
        QCOMPARE(shown, cards);
        auto *failure = screen.findChild<QLabel *>("failureText");
        QCOMPARE(failure != nullptr, failed);
        if (failure)
            QCOMPARE(failure->text(), QStringLiteral("内容加载失败"));
        QCOMPARE(screen.findChild<Card *>("openingCard") != nullptr, opening);
    }

    void conclusionFromFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("review");
        QTest::addColumn<int>("closing");
        // Of the two sections, only "结语" becomes a closing card; the top-level content produces
        // the review card.
        QTest::newRow("closing section only")
            << QByteArray(R"({"content": "回顾", "sections": [
                   {"id": "领路人备注", "title": "备注", "content": "不显示"},
                   {"id": "结语", "title": "结语", "content": "在地上"}]})")
            << true << 1;
        // A closing section with empty content yields no closing card, and no top-level content
        // means no review card.
        QTest::newRow("empty closing") << QByteArray(R"({"sections": [{"id": "结语", "content": ""}]})") << false << 0;
        QTest::newRow("missing file") << QByteArray() << false << 0;
    }
    void conclusionFromFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, review);
        QFETCH(int, closing);
        QTemporaryDir root;
        if (!file.isEmpty())
            writeAsset(root, QString::fromLatin1(ConclusionScreen::kAsset), file);
        MemoryEnvironment env;
        goOffline(env);
        env.assetRoot = root.path();
        ConclusionScreen screen;
        QTRY_VERIFY(!screen.isLoading());
        QCOMPARE(screen.findChild<Card *>("reviewCard") != nullptr, review);
        QCOMPARE(screen.findChildren<Card *>("closingCard").size(), closing);
        // The fixed cards are always there.
        QVERIFY(screen.findChild<Card *>("headerCard"));
        QVERIFY(screen.findChild<Card *>("invitationCard"));
        QVERIFY(screen.findChild<Card *>("blessingCard"));
        // Five part rows appear whatever the file holds, including when it is missing.
        QCOMPARE(screen.findChildren<QWidget *>("partRow").size(), 5);
    }

    void titleBarSubtitle_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("line");
        QTest::newRow("text") << R"({"subtitle": "副题"})" << "副题";
        QTest::newRow("empty text keeps the line") << R"({"subtitle": ""})" << "";
        QTest::newRow("absent") << R"({})" << "<none>";
        QTest::newRow("null") << R"({"subtitle": null})" << "<none>";
    }
    void titleBarSubtitle()
    {
        QFETCH(QString, json);
        QFETCH(QString, line);
        const auto shown = framing::titleBarSubtitle(Json::parse(json.toStdString()));
        QCOMPARE(shown.value_or(QStringLiteral("<none>")), line);
    }
};

VUZERED_TEST_MAIN(TestHomeStageScreens)
#include "tst_home_stage_screens.moc"
