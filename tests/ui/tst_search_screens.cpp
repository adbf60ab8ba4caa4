// The search screen and the section page's find bar, with the shipped handbook: Ctrl+F
// opens the right thing, results follow the typing and open at the match, the find bar
// counts and moves between matches and hands its query to the whole-book search, and the
// page's texts are exactly the texts the index holds.
#include "app/main_screen.h"
#include "app/vuzered_app.h"
#include "content/content_service.h"
#include "content/identifiers.h"
#include "content/stage_rules.h"
#include "nav/navigator.h"
#include "screens/search/search_index_holder.h"
#include "screens/search/search_screen.h"
#include "screens/section/expandable_card.h"
#include "screens/section/find_bar.h"
#include "screens/section/page_find.h"
#include "screens/section/section_detail_screen.h"
#include "search/shown_text.h"
#include "test_main.h"
#include "theme/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>

using namespace vz;
using namespace vz::section;

namespace {

const QString kGreekText = QStringLiteral("1.1里 · 试\n🔦 核心视角\n希腊文ἀγάπη是爱，又说ἀγάπη。\n\n"
                                          "🌊 井边叩问\n什么是ἀγάπη？\n📊TBLSTART\n词|意思\nἀγάπη|爱\n📊TBLEND");

Json record(const QString &id, const QString &content)
{
    return Json{{"id", toStd(id)}, {"title", "试"}, {"content", toStd(content)}};
}

// Backgrounds of a highlighted label's characters, as runs "start+length:colour".
QStringList highlightRuns(const QLabel *label)
{
    QTextDocument doc;
    doc.setHtml(label->text());
    QStringList runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QBrush bg = f.charFormat().background();
            if (bg.style() == Qt::NoBrush)
                continue;
            const QString colour = bg.color().rgba() == theme::kFindCurrent ? QStringLiteral("current") : QStringLiteral("match");
            runs.append(QStringLiteral("%1+%2:%3").arg(f.position()).arg(f.length()).arg(colour));
        }
    }
    return runs;
}

} // namespace

class TestSearchScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every card of every page in the shipped handbook shows exactly the texts the index
    // holds for it, so a result opens on the right card and the find bar finds the same.
    void pageTextsEqualIndexedTexts()
    {
        MemoryEnvironment env;
        const Json index = ContentService::loadJsonAssetNow(QStringLiteral("assets/data/index.json"));
        int pages = 0;
        for (const Json &stageRecord : jsonArray(index, "stages")) {
            const QString stageId = jsonString(stageRecord, "id");
            const Json file = ContentService::loadJsonAssetNow(ids::stageFilePath(stageId));
            const stage::StageContent content = stage::splitStage(file, stageRecord);
            QList<Json> records = content.sections;
            if (content.stopover)
                records.append(*content.stopover);
            for (int i = 0; i < int(records.size()); ++i) {
                const QString id = stage::sectionCardId(records[i], i);
                SectionDetailScreen screen(stageId, id, id, records[i]);
                QList<QStringList> expected;
                for (const search::ShownBlock &block : search::sectionPageBlocks(records[i], id, stageId, id))
                    expected.append(block.units);
                QCOMPARE(screen.pageFind()->blockTexts(), expected);
                ++pages;
            }
        }
        QVERIFY(pages > 24);
    }

    void ctrlFOpensSearchOrFindBar()
    {
        MemoryEnvironment env;
        VuzeredApp app(false);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        Navigator *nav = app.navigator();
        // Over the welcome screen nothing opens.
        QTest::keySequence(&app, QKeySequence::Find);
        QCOMPARE(nav->depth(), 1);

        nav->push(new MainScreen);
        QTest::keySequence(&app, QKeySequence::Find);
        auto *search = qobject_cast<SearchScreen *>(nav->top());
        QVERIFY(search);
        QTRY_VERIFY(search->field()->hasFocus());
        // Again on the search screen: the same screen, its field selected.
        search->field()->setText(QStringLiteral("呼召"));
        QTest::keySequence(&app, QKeySequence::Find);
        QCOMPARE(nav->top(), search);
        QCOMPARE(search->field()->selectedText(), QStringLiteral("呼召"));

        auto *page = new SectionDetailScreen(QStringLiteral("stage_01"), QStringLiteral("1.1"), QStringLiteral("试"),
                                             record(QStringLiteral("1.1"), kGreekText));
        nav->push(page);
        const int depth = nav->depth();
        QTest::keySequence(&app, QKeySequence::Find);
        QCOMPARE(nav->depth(), depth);
        QVERIFY(page->pageFind()->isOpen());
        QTRY_VERIFY(page->pageFind()->bar()->field()->hasFocus());
    }

    void typingShowsResultsAndEnterOpensAtTheMatch()
    {
        MemoryEnvironment env;
        VuzeredApp app(false);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        Navigator *nav = app.navigator();
        auto *search = new SearchScreen;
        nav->push(search);
        search->field()->insert(QStringLiteral("創造")); // typed through an input method
        QTRY_VERIFY_WITH_TIMEOUT(search->resultCount() > 3, 15000);
        QCOMPARE(search->currentIndex(), 0);
        QTest::keyClick(search->field(), Qt::Key_Down);
        QCOMPARE(search->currentIndex(), 1);
        QTest::keyClick(search->field(), Qt::Key_Up);
        QTest::keyClick(search->field(), Qt::Key_Up);
        QCOMPARE(search->currentIndex(), 0);

        // The first result on a section page (the preface comes first in handbook order).
        int first = 0;
        while (search->index()->place(search->results()[first].place).kind != search::Place::Section)
            ++first;
        const int block = search->results()[first].block;
        search->setCurrent(first);
        QTest::keyClick(search->field(), Qt::Key_Return);
        SectionDetailScreen *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<SectionDetailScreen *>(nav->top())));
        PageFind *find = page->pageFind();
        QTRY_VERIFY(find->isOpen());
        QVERIFY(find->matchCount() > 0);
        QCOMPARE(find->bar()->query(), QStringLiteral("創造"));
        QCOMPARE(find->bar()->countText(), QStringLiteral("%1/%2").arg(find->currentIndex() + 1).arg(find->matchCount()));
        QCOMPARE(find->currentBlock(), block);
        // The current match is highlighted in its label, inside an expanded card.
        QLabel *label = find->currentLabel();
        QVERIFY(label);
        QVERIFY(highlightRuns(label).join(u' ').contains(QStringLiteral("current")));
        for (QWidget *w = label; w; w = w->parentWidget()) {
            if (auto *card = qobject_cast<ExpandableCard *>(w))
                QVERIFY(card->isExpanded());
        }
        // Back to the results as they were: Esc closes the bar, then the page. The window's
        // back keys need it active, as a reader's window is.
        nav->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(nav->window()));
        QTest::keyClick(find->bar()->field(), Qt::Key_Escape);
        QVERIFY(!find->isOpen());
        QCOMPARE(nav->top(), page);
        QTest::keyClick(page, Qt::Key_Escape);
        QCOMPARE(nav->top(), search);
        QVERIFY(search->resultCount() > 3);
    }

    void findBarMovesAndHighlights()
    {
        MemoryEnvironment env;
        VuzeredApp app(false);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        auto *page = new SectionDetailScreen(QStringLiteral("stage_01"), QStringLiteral("1.1"), QStringLiteral("试"),
                                             record(QStringLiteral("1.1"), kGreekText));
        app.navigator()->push(page);
        PageFind *find = page->pageFind();
        find->open();
        QLineEdit *field = find->bar()->field();
        // Unaccented Greek finds the accented word in a rich label, in a question and in a cell.
        field->insert(QStringLiteral("αγαπη"));
        QCOMPARE(find->matchCount(), 4);
        QCOMPARE(find->bar()->countText(), QStringLiteral("1/4"));
        // The core card: 【管家】 is not there (stage 1 is 创造主): "【创造主】\n\n希腊文ἀγάπη…".
        const QString core = QStringLiteral("【创造主】\n\n希腊文");
        QCOMPARE(highlightRuns(find->currentLabel()),
                 (QStringList{QStringLiteral("%1+5:current").arg(core.size()), QStringLiteral("%1+5:match").arg(core.size() + 10)}));

        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(find->bar()->countText(), QStringLiteral("2/4"));
        QTest::keyClick(page, Qt::Key_F3);
        QTest::keyClick(page, Qt::Key_F3);
        QCOMPARE(find->bar()->countText(), QStringLiteral("4/4"));
        QCOMPARE(find->currentLabel()->textFormat(), Qt::RichText); // a table cell, highlighted
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(find->bar()->countText(), QStringLiteral("1/4")); // wraps
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(find->bar()->countText(), QStringLiteral("4/4"));
        QTest::keyClick(page, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(find->bar()->countText(), QStringLiteral("3/4"));

        field->setText(QStringLiteral("没有"));
        QCOMPARE(find->bar()->countText(), QStringLiteral("0/0"));
        QVERIFY(!find->currentLabel());
        field->clear();
        QCOMPARE(find->bar()->countText(), QString());

        // Closing restores every label as it was.
        field->setText(QStringLiteral("ἀγάπη"));
        QLabel *cell = nullptr;
        while (find->currentIndex() < 3)
            find->next();
        cell = find->currentLabel();
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!find->isOpen());
        QCOMPARE(cell->textFormat(), Qt::PlainText);
        QCOMPARE(cell->text(), QStringLiteral("ἀγάπη"));
        QCOMPARE(app.navigator()->top(), page);

        // With the focus on the page, Esc closes the open bar first, then the page.
        find->open();
        page->setFocus();
        QTest::keyClick(page, Qt::Key_Escape);
        QVERIFY(!find->isOpen());
        QCOMPARE(app.navigator()->top(), page);
        QTest::keyClick(page, Qt::Key_Escape);
        QCOMPARE(app.navigator()->depth(), 1);
    }

    void wholeBookButtonCarriesTheQuery()
    {
        MemoryEnvironment env;
        VuzeredApp app(false);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        auto *page = new SectionDetailScreen(QStringLiteral("stage_01"), QStringLiteral("1.1"), QStringLiteral("试"),
                                             record(QStringLiteral("1.1"), kGreekText));
        app.navigator()->push(page);
        page->pageFind()->open();
        page->pageFind()->bar()->field()->setText(QStringLiteral("ειρηνη"));
        page->pageFind()->bar()->findChild<QPushButton *>(QStringLiteral("findWholeBook"))->click();
        auto *search = qobject_cast<SearchScreen *>(app.navigator()->top());
        QVERIFY(search);
        QCOMPARE(search->field()->text(), QStringLiteral("ειρηνη"));
        QTRY_VERIFY_WITH_TIMEOUT(search->resultCount() > 0, 15000);
    }
};

VUZERED_TEST_MAIN(TestSearchScreens)
#include "tst_search_screens.moc"
