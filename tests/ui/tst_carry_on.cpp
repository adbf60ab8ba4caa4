#include "app/main_screen.h"
#include "app/vuzered_app.h"
#include "content/content_service.h"
#include "content/identifiers.h"
#include "journey/handbook_outline.h"
#include "journey/next_step_button.h"
#include "journey/place_opener.h"
#include "journey/resume_keeper.h"
#include "nav/navigator.h"
#include "parser/section_parser.h"
#include "run_task.h"
#include "screens/conclusion/conclusion_screen.h"
#include "screens/home/home_page_new.h"
#include "screens/home/resume_card.h"
#include "screens/home/stage_progress_row.h"
#include "screens/section/collapsing_header.h"
#include "screens/section/expandable_card.h"
#include "screens/section/read_mark.h"
#include "screens/section/section_detail_screen.h"
#include "screens/section/section_style.h"
#include "screens/stage/stage_detail_screen_new.h"
#include "services/access_service.h"
#include "store/preferences_store.h"
#include "test_main.h"
#include "theme/paper.h"
#include "theme/theme.h"
#include "widgets/reflow_grid.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

using namespace vz;
using namespace vz::journey;

namespace {

// The window with the main screen on top and the home tab loaded; offline.
struct Window {
    std::unique_ptr<VuzeredApp> app;
    MainScreen *main = nullptr;

    explicit Window(QSize size = {1100, 760}, bool dark = false)
    {
        vz::test::runVoidTask(PreferencesStore::shared().setString(QStringLiteral("api_base_url"), QString()));
        app = std::make_unique<VuzeredApp>(dark);
        app->resize(size);
        app->show();
        main = new MainScreen;
        app->navigator()->push(main);
    }
    Navigator *nav() const { return app->navigator(); }
    HomePageNew *home() const { return qobject_cast<HomePageNew *>(main->currentTab()); }
    template <typename T>
    T *top() const { return qobject_cast<T *>(nav()->top()); }
    SectionDetailScreen *section() const { return top<SectionDetailScreen>(); }
};

bool open(Window &w, const QString &stageId, const QString &sectionId)
{
    return openPlace(w.nav(), Place::entry(stageId, sectionId));
}

QScrollArea *scrollOf(SectionDetailScreen *s)
{
    return s->findChild<QScrollArea *>(QStringLiteral("sectionScroll"));
}

QString describe(SectionDetailScreen *s)
{
    if (!s)
        return QStringLiteral("-");
    const Place p = s->place();
    return p.stageId + QLatin1Char('/') + (p.kind == PlaceKind::Stopover ? QStringLiteral("zhu") : p.sectionId);
}

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The section with the longest text of the shipped handbook.
Place longestSection()
{
    Place best;
    qsizetype longest = -1;
    for (const StageOutline &stage : handbookOutline()) {
        const Json file = ContentService::loadJsonAssetNow(ids::stageFilePath(stage.stageId));
        for (const Json &r : jsonArray(file, "sections")) {
            const QString id = jsonString(r, "id");
            if (stage.numbered.contains(id) && jsonString(r, "content").size() > longest) {
                longest = jsonString(r, "content").size();
                best = Place::entry(stage.stageId, id);
            }
        }
    }
    return best;
}

} // namespace

class TestCarryOn : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Quit in the middle of 5.2 with two cards open; the next run's home page opens 5.2
    // with the same cards open at the same place. Both runs use one preferences file.
    void resumeSurvivesARestart()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("preferences.json"));
        double fraction = 0;
        {
            MemoryEnvironment env(file);
            Window w({1000, 720});
            QTRY_VERIFY(w.home() && !w.home()->isLoading());
            QVERIFY(!w.home()->resumeCard()->isVisible());
            QVERIFY(open(w, QStringLiteral("stage_05"), QStringLiteral("5.2")));
            SectionDetailScreen *s = w.section();
            QTRY_VERIFY(!s->isLoading() && s->blockCards().size() >= 4);
            click(s->blockCards()[0]->header());
            click(s->blockCards()[2]->header());
            QScrollBar *bar = scrollOf(s)->verticalScrollBar();
            QTRY_VERIFY(bar->maximum() > 400);
            bar->setValue(bar->maximum() * 4 / 10);
            fraction = double(bar->value()) / bar->maximum();
            // The program quits: window first, then the store saves what it holds.
        }
        QVERIFY(QFile::exists(file));
        {
            MemoryEnvironment env(file);
            Window w({1000, 720});
            QTRY_VERIFY(w.home() && !w.home()->isLoading());
            ResumeCard *card = w.home()->resumeCard();
            QTRY_VERIFY(card->isVisible());
            QCOMPARE(card->placeText(), QStringLiteral("5.2里 那已经立好的根基"));
            QVERIFY2(card->detailText().startsWith(QStringLiteral("第5程")), qPrintable(card->detailText()));
            card->setFocus();
            QTest::keyClick(card, Qt::Key_Return);
            QTRY_VERIFY(w.section());
            SectionDetailScreen *s = w.section();
            QCOMPARE(describe(s), QStringLiteral("stage_05/5.2"));
            QTRY_VERIFY(!s->isLoading());
            QList<int> open;
            for (int i = 0; i < s->blockCards().size(); ++i) {
                if (s->blockCards()[i]->isExpanded())
                    open << i;
            }
            QCOMPARE(open, (QList<int>{0, 2}));
            QScrollBar *bar = scrollOf(s)->verticalScrollBar();
            QTRY_VERIFY(bar->maximum() > 0 && qAbs(double(bar->value()) / bar->maximum() - fraction) < 0.01);
        }
    }

    // A stored place that the handbook does not have, or a value that is no place, shows
    // no card and does no harm.
    void unreadableResumeShowsNoCard_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not json") << "{{";
        QTest::newRow("unknown section") << R"({"kind":"section","stage":"stage_05","section":"5.9"})";
        QTest::newRow("unknown stage") << R"({"kind":"section","stage":"stage_31","section":"31.1"})";
    }
    void unreadableResumeShowsNoCard()
    {
        QFETCH(QString, stored);
        MemoryEnvironment env;
        vz::test::runVoidTask(env.prefs().setString(QString::fromLatin1(kResumeKey), stored));
        Window w;
        QTRY_VERIFY(w.home() && !w.home()->isLoading());
        QTRY_VERIFY(w.home()->progressBanner());
        QVERIFY(!w.home()->resumeCard()->isVisible());
        QVERIFY(!w.home()->openResume());
        QCOMPARE(w.nav()->depth(), 2);
    }

    // "下一里" and the keys walk on without piling pages up; a stage page below follows.
    void nextStepWalksOn()
    {
        MemoryEnvironment env;
        Window w;
        auto *stagePage = new StageDetailScreenNew(QStringLiteral("stage_01"), handbookOutline()[0].record);
        w.nav()->push(stagePage);
        QVERIFY(open(w, QStringLiteral("stage_01"), QStringLiteral("1.4")));
        QTRY_VERIFY(!w.section()->isLoading());
        const int depth = w.nav()->depth();

        auto *next = w.section()->findChild<NextStepButton *>();
        QVERIFY(next);
        QCOMPARE(next->destination(), QStringLiteral("驻足 起初的那一天"));
        click(next);
        QTRY_COMPARE(describe(w.section()), QStringLiteral("stage_01/zhu"));
        QTRY_VERIFY(!w.section()->isLoading());
        QVERIFY(w.section()->findChild<NextStepButton *>());

        QTest::keyClick(w.section(), Qt::Key_Right, Qt::ControlModifier);
        QTRY_COMPARE(describe(w.section()), QStringLiteral("stage_02/2.1"));
        QCOMPARE(w.nav()->depth(), depth);
        QTRY_VERIFY(!w.section()->isLoading());
        QTest::keyClick(w.section(), Qt::Key_Left, Qt::ControlModifier);
        QTRY_COMPARE(describe(w.section()), QStringLiteral("stage_01/zhu"));
        QCOMPARE(w.nav()->depth(), depth);

        // From the last stage's stopover on to the conclusion.
        QVERIFY(openPlace(w.nav(), Place::entry(QStringLiteral("stage_24"), QStringLiteral("zhu")), w.nav()->top()));
        QTRY_VERIFY(w.section() && !w.section()->isLoading());
        QTest::keyClick(w.section(), Qt::Key_Right, Qt::ControlModifier);
        QTRY_VERIFY(w.top<ConclusionScreen>());
        QCOMPARE(w.nav()->depth(), depth);
        // The stage page under the walk followed it into the last stage.
        w.nav()->pop();
        auto *stageBelow = w.top<StageDetailScreenNew>();
        QVERIFY(stageBelow);
        QCOMPARE(stageBelow->stageId(), QStringLiteral("stage_24"));
    }

    // The title-bar action and the keys open and close every block; the action says what
    // it will do next.
    void expandAndCollapseAll()
    {
        MemoryEnvironment env;
        Window w;
        QVERIFY(open(w, QStringLiteral("stage_05"), QStringLiteral("5.2")));
        SectionDetailScreen *s = w.section();
        QTRY_VERIFY(!s->isLoading());
        auto *header = s->findChild<section::CollapsingHeader *>();
        const QList<QToolButton *> actions = header->actions();
        const auto found = std::find_if(actions.begin(), actions.end(),
                                        [](QToolButton *b) { return b->accessibleName().contains(QStringLiteral("展开")); });
        QVERIFY(found != actions.end());
        QToolButton *action = *found;
        const auto openCount = [s] {
            const QList<section::ExpandableCard *> cards = s->blockCards();
            return int(std::count_if(cards.begin(), cards.end(), [](auto *c) { return c->isExpanded(); }));
        };
        const int all = int(s->blockCards().size());
        QVERIFY(all >= 4);
        QCOMPARE(action->accessibleName(), QStringLiteral("全部展开"));
        click(action);
        QCOMPARE(openCount(), all);
        QCOMPARE(action->accessibleName(), QStringLiteral("全部收起"));
        click(action);
        QCOMPARE(openCount(), 0);

        // Shift turns "=" into "+" and "-" into "_" on many layouts: both forms count.
        const QList<std::tuple<Qt::Key, int>> keys{
            {Qt::Key_Equal, all}, {Qt::Key_Minus, 0}, {Qt::Key_Plus, all}, {Qt::Key_Underscore, 0}};
        for (const auto &[key, expected] : keys) {
            QTest::keyClick(s, key, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(openCount(), expected);
        }
        // Without Shift the keys belong to the text size.
        QTest::keyClick(s, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(openCount(), 0);
    }

    // Opening a block near the bottom of the window scrolls it fully into view.
    void openedBlockComesIntoView()
    {
        MemoryEnvironment env;
        Window w({420, 760});
        QVERIFY(open(w, QStringLiteral("stage_05"), QStringLiteral("5.2")));
        SectionDetailScreen *s = w.section();
        QTRY_VERIFY(!s->isLoading());
        QScrollArea *scroll = scrollOf(s);
        // The lowest card whose header is still in view when the page is at the top.
        section::ExpandableCard *target = nullptr;
        for (section::ExpandableCard *card : s->blockCards()) {
            const int top = card->mapTo(scroll->viewport(), QPoint(0, 0)).y();
            if (top + card->header()->height() < scroll->viewport()->height())
                target = card;
        }
        QVERIFY(target);
        click(target->header());
        QVERIFY(target->isExpanded());
        QTRY_VERIFY(scroll->verticalScrollBar()->value() > 0);
        const QRect inView(target->mapTo(scroll->viewport(), QPoint(0, 0)), target->size());
        QVERIFY2(inView.bottom() <= scroll->viewport()->height() && inView.top() >= section::kToolbarHeight,
                 qPrintable(QStringLiteral("%1..%2 in %3").arg(inView.top()).arg(inView.bottom()).arg(scroll->viewport()->height())));
    }

    // With every card open the page ends just below its last button: no blank screen
    // beyond it at either width.
    void pageEndsWithItsContent_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("420") << 420;
        QTest::newRow("1100") << 1100;
    }
    void pageEndsWithItsContent()
    {
        QFETCH(int, width);
        MemoryEnvironment env;
        Window w({width, 760});
        const Place longest = longestSection();
        QVERIFY(openPlace(w.nav(), longest));
        SectionDetailScreen *s = w.section();
        QTRY_VERIFY(!s->isLoading());
        s->setAllExpanded(true);
        QScrollArea *scroll = scrollOf(s);
        QScrollBar *bar = scroll->verticalScrollBar();
        auto *last = s->findChild<NextStepButton *>();
        QVERIFY(last);
        // Let the page lay out, then go to its very end.
        QTest::qWait(50);
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        const int lastBottom = last->mapTo(scroll->viewport(), QPoint(0, last->height())).y();
        const int blank = scroll->viewport()->height() - lastBottom;
        // Below the button: its own gap and the list padding.
        QVERIFY2(blank >= 0 && blank <= 16 + section::kListPadding + 4,
                 qPrintable(QStringLiteral("%1 px below the last button").arg(blank)));
        // Nothing of the content lies under the bar at the top of the text either.
        bar->setValue(0);
        QVERIFY(s->blockCards().first()->mapTo(scroll->viewport(), QPoint(0, 0)).y() >= section::kExpandedTitleBar);
    }

    // Coming back from a pushed page refreshes the banner and the stage cards' figures
    // in place: the same widgets, the same scroll position.
    void homeFiguresRefreshOnReturn()
    {
        MemoryEnvironment env;
        Window w({1000, 600});
        QTRY_VERIFY(w.home() && !w.home()->isLoading());
        QTRY_VERIFY(w.home()->progressBanner());
        QWidget *banner = w.home()->progressBanner();
        const auto rows = w.home()->stageGrid()->findChildren<StageProgressRow *>();
        QCOMPARE(rows.size(), 24);
        QCOMPARE(rows[0]->label(), QStringLiteral("0/4 里"));
        QScrollBar *bar = w.home()->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 200);
        bar->setValue(200);

        QVERIFY(open(w, QStringLiteral("stage_01"), QStringLiteral("1.1")));
        for (const QString &id : {QStringLiteral("1.1"), QStringLiteral("1.2"), QStringLiteral("1.3"), QStringLiteral("1.4")})
            vz::test::runVoidTask(AccessService::markRead(QStringLiteral("stage_01"), id));
        vz::test::runVoidTask(AccessService::markRead(QStringLiteral("stage_02"), QStringLiteral("2.1")));
        QSignalSpy refreshed(w.home(), &HomePageNew::figuresRefreshed);
        w.nav()->pop();
        QTRY_VERIFY(refreshed.count() >= 1);
        QCOMPARE(w.home()->progressBanner(), banner);
        QCOMPARE(banner->findChild<QLabel *>(QStringLiteral("bannerStage"))->text(), QStringLiteral("第 2 程"));
        QCOMPARE(banner->findChild<QLabel *>(QStringLiteral("bannerWeekly"))->text(), QStringLiteral("本周已读 5 里"));
        QCOMPARE(rows[0]->label(), QStringLiteral("✓ 4/4 里"));
        QVERIFY(rows[0]->count().done());
        QCOMPARE(rows[1]->label(), QStringLiteral("1/4 里"));
        // The resume card appeared above; the reader still looks at the same cards.
        QTRY_VERIFY(w.home()->resumeCard()->isVisible());
        QTRY_COMPARE(bar->value(), 200 + w.home()->resumeCard()->height() + 12);
    }

    // The banner's "你读到这里" opens the same place as the resume card.
    void bannerLineOpensTheResumePlace()
    {
        MemoryEnvironment env;
        vz::test::runVoidTask(env.prefs().setString(QStringLiteral("read_map"), QStringLiteral(R"({"stage_03.3.1": 1})")));
        vz::test::runVoidTask(env.prefs().setString(QString::fromLatin1(kResumeKey),
                                                    encodeResume({Place::entry(QStringLiteral("stage_03"), QStringLiteral("3.2")), {1}, 0.5, 1})));
        Window w;
        QTRY_VERIFY(w.home() && w.home()->progressBanner() && w.home()->resumeCard()->isVisible());
        auto *line = w.home()->progressBanner()->findChild<QLabel *>(QStringLiteral("bannerStageLine"));
        QCOMPARE(line->text(), QStringLiteral("你读到这里"));
        QTRY_COMPARE(line->focusPolicy(), Qt::StrongFocus);
        click(line);
        QTRY_VERIFY(w.section());
        QCOMPARE(describe(w.section()), QStringLiteral("stage_03/3.2"));
        QTRY_VERIFY(!w.section()->isLoading() && w.section()->blockCards().size() > 1);
        QVERIFY(w.section()->blockCards()[1]->isExpanded());
    }

    // Night paper: every body text of the handbook pages reads at 4.5:1 or better, on the
    // page and on its cards, by day and at night; the block colours keep their hue.
    void paperContrast_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("ground");
        for (bool night : {false, true}) {
            const theme::Paper &p = theme::paper(night);
            const QString n = night ? QStringLiteral("night ") : QStringLiteral("day ");
            QTest::newRow(qPrintable(n + "ink on card")) << night << p.ink << p.card;
            QTest::newRow(qPrintable(n + "ink on page")) << night << p.ink << p.page;
            QTest::newRow(qPrintable(n + "ink on section page")) << night << p.ink << p.sectionPage;
            QTest::newRow(qPrintable(n + "soft ink on card")) << night << p.inkSoft << p.card;
            QTest::newRow(qPrintable(n + "table header")) << night << theme::onPaper(p.tableHeaderInk, p)
                                                           << theme::composed(p.tableHeaderFill, p.card);
        }
        // The parser's block colours, as their cards' titles show them at night.
        const QString text = QStringLiteral("🔦核心视角\na\n💡路上的灯\nb\n🚶同是路人\nc\n👣 过来人的脚印\nd\n🌊井边叩问\ne\n"
                                            "🗺今日当行的路\nf\n⚠️行者须知\ng\n");
        const ParsedSection parsed = parseSection(text);
        QCOMPARE(parsed.sections.size(), 7);
        for (const Block &block : parsed.sections) {
            QTest::newRow(qPrintable(QStringLiteral("night block ") + block.title))
                << true << theme::onPaper(QColor::fromRgba(block.color), theme::paper(true)) << theme::paper(true).card;
        }
    }
    void paperContrast()
    {
        QFETCH(bool, night);
        QFETCH(QColor, text);
        QFETCH(QColor, ground);
        Q_UNUSED(night);
        const double ratio = theme::contrastRatio(text, ground);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3").arg(text.name(), ground.name()).arg(ratio)));
    }

    void nightBlocksKeepTheirHue()
    {
        for (QRgb c : {0xFFD4A574u, 0xFF7AAD6Au, 0xFF6A8FC8u, 0xFFC87070u, 0xFF9A7DC8u, 0xFF5AADADu, 0xFFB8A060u}) {
            const QColor day = QColor::fromRgba(c);
            const QColor night = theme::blockOnPaper(day, theme::paper(true));
            QVERIFY2(qAbs(day.hslHue() - night.hslHue()) <= 6, qPrintable(day.name() + " -> " + night.name()));
            QCOMPARE(theme::blockOnPaper(day, theme::paper(false)), day);
        }
    }

    // The pages take the night paper only when dark mode and the reader's choice are both
    // on; both window sizes paint it.
    void nightPagesFollowTheChoice_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light, chosen") << false << true << QSize(1100, 760);
        QTest::newRow("dark, not chosen") << true << false << QSize(1100, 760);
        QTest::newRow("dark, chosen, wide") << true << true << QSize(1100, 760);
        QTest::newRow("dark, chosen, narrow") << true << true << QSize(420, 760);
    }
    void nightPagesFollowTheChoice()
    {
        QFETCH(bool, dark);
        QFETCH(bool, chosen);
        QFETCH(QSize, size);
        MemoryEnvironment env;
        vz::test::runVoidTask(env.prefs().setBool(QString::fromLatin1(theme::kReadingDarkKey), chosen));
        Window w(size, dark);
        QCOMPARE(theme::nightPages(), dark && chosen);
        QVERIFY(open(w, QStringLiteral("stage_05"), QStringLiteral("5.2")));
        QTRY_VERIFY(!w.section()->isLoading());
        w.section()->setAllExpanded(true);
        QTest::qWait(20);
        const QImage shot = w.section()->grab().toImage();
        const theme::Paper &paper = theme::paper(dark && chosen);
        // The page's margin beside the cards, and the inside of the first card.
        const QPoint margin(2, shot.height() - 2);
        QCOMPARE(QColor(shot.pixel(margin)), paper.sectionPage);
        section::ExpandableCard *card = w.section()->blockCards().first();
        const QPoint inside = card->body()->mapTo(w.section(), QPoint(4, 4));
        QCOMPARE(QColor(shot.pixel(inside)), paper.card);
    }
};

VUZERED_TEST_MAIN(TestCarryOn)
#include "tst_carry_on.moc"
