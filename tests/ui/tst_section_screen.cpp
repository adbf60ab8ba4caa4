/*
 * Qt Test suite for the section reading screen and the pieces it is built from. It covers parsing
 * a section text into heading cards, and the card, lamp, table, footprint and styled-text
 * renderers on their own. It also covers SectionDetailScreen as a whole: loading, failure views,
 * scrolling, text size and read marks. Screen tests first create a MemoryEnvironment. Some also
 * write a stage file into a temporary asset root through writeStage, then build the screen from a
 * record Json and wait on asynchronous work with QTRY macros. The helpers in the anonymous
 * namespace read the built widget tree back as strings, so most checks compare string lists rather
 * than widgets.
 */
#include "app/vuzered_app.h"
#include "nav/navigator.h"
#include "content/identifiers.h"
#include "progress/read_map.h"
#include "run_task.h"
#include "screens/section/collapsing_header.h"
#include "screens/section/expandable_card.h"
#include "screens/section/read_mark.h"
#include "screens/section/section_detail_screen.h"
#include "screens/section/section_renderers.h"
#include "screens/section/styled_text.h"
#include "services/access_service.h"
#include "store/preferences_store.h"
#include "test_main.h"
#include "widgets/text_size.h"
#include "widgets/toast.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

using namespace vz;
using namespace vz::section;

namespace {

// The numbered section texts below use every heading kind.
const QString kSectionText = QStringLiteral(
    "7.1里 · 试题\n（副题）\n📍 沙龙\n\n引言\n"
    "🔦 核心视角\n视角正文\n"
    "💡 路上的灯\n📖 约1:1\n“太初有道”\n【解读】道。\n"
    "👣 【过来人的脚印】\n👣过来人①：甲\n"
    "🗺 今日当行的路\n前\n📊TBLSTART\n日|事\n一|读\n📊TBLEND\n中\n📊TBLSTART\n甲\n📊TBLEND\n后\n");

// Builds a section record with a fixed subtitle 副题 and location 沙龙. The screen tests expect these
// to reappear as the page's heading text "title\n（副题）\n沙龙".
Json record(const QString &id, const QString &content, const QString &title = QStringLiteral("试题"))
{
    return Json{{"id", toStd(id)}, {"title", toStd(title)}, {"subtitle", "副题"}, {"location", "沙龙"},
                {"content", toStd(content)}};
}

// findChildren searches recursively, so cards nested anywhere below w are counted. Tests index the
// result and rely on the order findChildren returns.
QList<ExpandableCard *> cardsOf(const QWidget *w)
{
    return w->findChildren<ExpandableCard *>();
}

// Collects the visible text of every label below w, in findChildren order, as one string per
// label.
QStringList texts(const QWidget *w)
{
    QStringList out;
    for (const QLabel *label : w->findChildren<QLabel *>()) {
        // ReadingText labels are read through plainText, so the rich-text markup held in their
        // text() never reaches the comparisons.
        if (auto *text = qobject_cast<const reading::ReadingText *>(label))
            out.append(text->plainText());
        else
            out.append(label->text());
    }
    return out;
}

// Spacing above each child of an expanded card's body, and the children's kinds.
QStringList bodyShape(const ExpandableCard *card)
{
    QStringList shape;
    QLayout *layout = card->body()->layout();
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->spacerItem())
            shape.append(QString::number(item->spacerItem()->sizeHint().height()));
        else if (qobject_cast<QScrollArea *>(item->widget()))
            shape.append(QStringLiteral("table"));
        else
            shape.append(QStringLiteral("text"));
    }
    return shape;
}

} // namespace

// Qt Test runs the private slots in declaration order. Each *_data slot supplies the rows for the
// slot of the same name without that suffix.
class TestSectionScreen : public QObject {
    Q_OBJECT

    // A stage file in a private asset root.
    void writeStage(QTemporaryDir &dir, MemoryEnvironment &env, const QString &stageId, const Json &sections)
    {
        // QFile::open in WriteOnly mode does not create missing directories, so the data directory
        // must exist before the file path under the root is opened.
        QDir(dir.path()).mkpath(QStringLiteral("assets/data"));
        QFile f(dir.path() + QLatin1Char('/') + ids::stageFilePath(stageId));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file holds a single object whose "sections" array is the given records, in the given
        // order.
        f.write(QByteArray::fromStdString(Json{{"sections", sections}}.dump()));
        // Each test declares its QTemporaryDir before the screen, so the screen is destroyed first
        // and never outlives the files it may read.
        env.assetRoot = dir.path();
    }

    // Read marks stay on this machine.
    void offline() { QVERIFY(vz::test::runVoidTask(PreferencesStore::shared().setString("api_base_url", ""))); }

private Q_SLOTS:
    // kSectionText has four card headings: 核心视角, 路上的灯, 过来人的脚印 and 今日当行的路. That gives the four
    // cards expected below, each starting folded.
    void cardsStartCollapsedAndToggle()
    {
        const ParsedSection parsed = parseSection(kSectionText);
        QWidget page;
        // Reparenting every built card onto the page lets the page delete them when the test ends.
        for (QWidget *card : buildAllSectionCards(parsed.sections, QStringLiteral("stage_07")))
            card->setParent(&page);
        const auto cards = cardsOf(&page);
        QCOMPARE(cards.size(), 4);
        for (ExpandableCard *card : cards) {
            QVERIFY(!card->isExpanded());
            QVERIFY(card->body()->isHidden());
        }
        // The page is shown so that isVisible can become true; a widget only counts as visible
        // once its ancestors are shown.
        page.show();
        // A click on one header expands only that card; the next card stays folded.
        QTest::mouseClick(cards[0]->header(), Qt::LeftButton);
        QVERIFY(cards[0]->isExpanded());
        QVERIFY(cards[0]->body()->isVisible());
        QVERIFY(!cards[1]->isExpanded());
        // Space on the focused header toggles the same card back to folded.
        QTest::keyClick(cards[0]->header(), Qt::Key_Space);
        QVERIFY(!cards[0]->isExpanded());
    }

    void cardChildrenAndGaps()
    {
        const ParsedSection parsed = parseSection(kSectionText);
        // These cards get no parent, so they are freed by the qDeleteAll at the end.
        const QList<QWidget *> built = buildAllSectionCards(parsed.sections, QStringLiteral("stage_07"));
        auto *road = qobject_cast<ExpandableCard *>(built.last());
        QVERIFY(road);
        QCOMPARE(road->title(), QStringLiteral("今日当行的路"));
        // Trace for 今日当行的路: an 8 px gap before the first child, then 12 px between "前", the first
        // table, "中", the second table and "后".
        QCOMPARE(bodyShape(road), (QStringList{"8", "text", "12", "table", "12", "text", "12", "table", "12", "text"}));
        qDeleteAll(built);
    }

    // The stage number in the id decides a prefix before the intro. Stage 3 gets 【管家】, stages 25
    // and 0 get none, and an id with no digits gets 【创造主】.
    void perspectivePrefix_data()
    {
        QTest::addColumn<QString>("stageId");
        QTest::addColumn<QString>("firstText");
        QTest::newRow("stage 3") << "stage_03" << "【管家】\n\n引言\n\n视角正文";
        QTest::newRow("stage 25") << "stage_25" << "引言\n\n视角正文";
        QTest::newRow("stage 0") << "stage_00" << "引言\n\n视角正文";
        QTest::newRow("no digits") << "stage_x" << "【创造主】\n\n引言\n\n视角正文";
    }
    void perspectivePrefix()
    {
        QFETCH(QString, stageId);
        QFETCH(QString, firstText);
        const ParsedSection parsed = parseSection(kSectionText);
        QWidget page;
        for (QWidget *card : buildAllSectionCards(parsed.sections, stageId))
            card->setParent(&page);
        // The first card is the core perspective card, whose body is expected to hold exactly one
        // StyledText.
        auto *core = cardsOf(&page).first();
        QCOMPARE(core->title(), QStringLiteral("核心视角"));
        const auto styled = core->body()->findChildren<StyledText *>();
        QCOMPARE(styled.size(), 1);
        // The prefix, the intro text from before the first heading, and the perspective body are
        // joined by blank lines.
        QCOMPARE(styled.first()->plainText(), firstText);
    }

    void lampPassageParts()
    {
        // Five lines: a reference, a quoted passage, a note, a reference with an unclosed quote,
        // and a 📖 line without chapter and verse.
        std::unique_ptr<QWidget> lamp(buildLampContent(
            QStringLiteral("📖 约1:1\n“太初有道”\n【解读】道。\n📖 约 “未完\n📖 只是一句")));
        // The curly quotes of the passage come back as straight quotes. The reference with the
        // unclosed quote stays as written, and the last line loses its 📖 mark.
        QCOMPARE(texts(lamp.get()),
                 (QStringList{"📖 约1:1", "\"太初有道\"", "【解读】道。", "📖 约 “未完", "只是一句"}));
        // Only the reference line is not selectable.
        const auto labels = lamp->findChildren<QLabel *>();
        // The reference label is a plain QLabel, not StyledText, and allows either no interaction
        // or link clicks only.
        QVERIFY(!qobject_cast<StyledText *>(labels[0]));
        QVERIFY(labels[0]->textInteractionFlags() == Qt::NoTextInteraction
                || labels[0]->textInteractionFlags() == Qt::LinksAccessibleByMouse);
        for (int i = 1; i < labels.size(); ++i)
            QVERIFY(labels[i]->textInteractionFlags() & Qt::TextSelectableByMouse);
        // labels[1] is the quoted passage, which is drawn in italics.
        QVERIFY(labels[1]->font().italic());
    }

    void tableShape_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("cells");
        // The header row sets the column count. Here one header cell means the second cell of the
        // next row is not shown.
        QTest::newRow("one-cell header") << "甲/1|2" << 1 << QStringList{"甲", "1"};
        // A row shorter than the header is padded with empty cells, so the cells read 甲, 乙, 1 and
        // "".
        QTest::newRow("missing cells are empty") << "甲|乙/1" << 2 << QStringList{"甲", "乙", "1", ""};
    }
    void tableShape()
    {
        QFETCH(QString, rows);
        QFETCH(int, columns);
        QFETCH(QStringList, cells);
        markup::TableRows input;
        // Rows are split on '/' and cells on '|' to build the TableRows input.
        for (const QString &row : rows.split(u'/'))
            input.append(row.split(u'|'));
        std::unique_ptr<QWidget> table(buildTableWidget(input));
        QVERIFY(table);
        // The grid is found by its object name, sectionTableGrid, below the widget that
        // buildTableWidget returns.
        auto *grid = table->findChild<QWidget *>(QStringLiteral("sectionTableGrid"));
        auto *layout = qobject_cast<QGridLayout *>(grid->layout());
        QCOMPARE(layout->columnCount(), columns);
        QStringList got;
        for (int r = 0; r < layout->rowCount(); ++r) {
            for (int c = 0; c < layout->columnCount(); ++c)
                got.append(qobject_cast<QLabel *>(layout->itemAtPosition(r, c)->widget())->text());
        }
        QCOMPARE(got, cells);
        // An empty table builds no widget at all, so a null pointer comes back.
        QVERIFY(!buildTableWidget({}));
    }

    void footprintHeadingOnlyGivesNoCard()
    {
        // A text holding only the footprint heading, even with surrounding spaces, yields no card.
        QVERIFY(buildFootprintCards(QStringLiteral(" 👣 【过来人的脚印】 "), 0xFFC87070).isEmpty());
        // The heading plus one entry line yields a single card. The entry keeps its doubled 👣
        // prefix as written.
        const auto cards = buildFootprintCards(QStringLiteral("👣【过来人的脚印】\n👣👣 过来人①：甲"), 0xFFC87070);
        QCOMPARE(cards.size(), 1);
        QCOMPARE(texts(cards.first()).last(), QStringLiteral("👣👣 过来人①：甲"));
        qDeleteAll(cards);
    }

    void scriptRunsGetTheScriptFont()
    {
        // The mixed text splits into five runs: Chinese, Greek, Chinese, Hebrew, Chinese.
        StyledText text(QStringLiteral("希腊文λόγος与希伯来文בָּרָא相通"), kBlockText);
        QCOMPARE(text.runs().size(), 5);
        // Only the two foreign-script runs get the Times New Roman font-family span.
        QCOMPARE(text.text().count(QStringLiteral("font-family:'Times New Roman'")), 2);
        QVERIFY(text.textInteractionFlags() & Qt::TextSelectableByMouse);
        // Markup characters in the handbook text stay text.
        StyledText angle(QStringLiteral("a<b>&c"), kBlockText);
        // Angle brackets and ampersands are escaped in text() so that Qt does not read them as
        // markup.
        QVERIFY(angle.text().contains(QStringLiteral("a&lt;b&gt;&amp;c")));
    }

    void recordWithContentOpensWithoutLoading()
    {
        MemoryEnvironment env;
        // No stage file can be found here, so the screen must take its content straight from the
        // record.
        env.assetRoot = QStringLiteral("/nonexistent");
        // Only the read state's look-up of the last section reads the stage file.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error loading JSON")));
        SectionDetailScreen screen(QStringLiteral("stage_07"), QStringLiteral("7.1"), QStringLiteral("7.1里 试题"),
                                   record(QStringLiteral("7.1"), kSectionText));
        // With content already in the record, the page is built inside the constructor and no
        // loading state remains.
        QVERIFY(!screen.isLoading());
        QCOMPARE(cardsOf(&screen).size(), 4);
        QVERIFY(screen.findChild<QWidget *>(QStringLiteral("sectionBodyCard")));
        QVERIFY(texts(&screen).contains(QStringLiteral("试题\n（副题）\n沙龙")));
        // A numbered section shows a progress line, and its header is 140 px tall when expanded.
        QVERIFY(screen.m_header->showsProgress());
        QCOMPARE(screen.m_header->expandedHeight(), 140);
        QCOMPARE(screen.m_header->title(), QStringLiteral("7.1里 试题"));
        // The header subtitle comes from the record's subtitle field.
        QCOMPARE(screen.m_header->subtitle(), QStringLiteral("副题"));
        // m_readMark is non-null for a numbered section that has content.
        QVERIFY(screen.m_readMark);
    }

    void recordWithoutContentLoadsTheStageFile()
    {
        MemoryEnvironment env;
        QTemporaryDir dir;
        writeStage(dir, env, QStringLiteral("stage_07"),
                   Json::array({record(QStringLiteral("7.1"), QStringLiteral("别的")),
                                record(QStringLiteral("7.2"), kSectionText, QStringLiteral("文件里的题"))}));
        // This record has only an id, so the screen loads the stage file and finds 7.2 by id, not
        // by position.
        SectionDetailScreen screen(QStringLiteral("stage_07"), QStringLiteral("7.2"), QStringLiteral("7.2里"),
                                   Json{{"id", "7.2"}});
        // Loading is asynchronous, so QTRY polls until the screen leaves its loading state.
        QTRY_VERIFY(!screen.isLoading());
        QCOMPARE(cardsOf(&screen).size(), 4);
        // The title shown comes from the file's record, 文件里的题, not from the record passed in.
        QVERIFY(texts(&screen).contains(QStringLiteral("文件里的题\n（副题）\n沙龙")));
    }

    void failureViews_data()
    {
        QTest::addColumn<bool>("withRecord");
        QTest::addColumn<QString>("message");
        // The id 7.9 is absent from the file. With no record at all, the load-failure message is
        // shown.
        QTest::newRow("no record anywhere") << false << "内容加载失败";
        // A record without a content field gives the empty-content message instead.
        QTest::newRow("record without content") << true << "暂无内容";
    }
    void failureViews()
    {
        QFETCH(bool, withRecord);
        QFETCH(QString, message);
        MemoryEnvironment env;
        QTemporaryDir dir;
        writeStage(dir, env, QStringLiteral("stage_07"), Json::array({record(QStringLiteral("7.1"), "x")}));
        SectionDetailScreen screen(QStringLiteral("stage_07"), QStringLiteral("7.9"), QStringLiteral("7.9里"),
                                   withRecord ? Json{{"id", "7.9"}, {"title", "无"}} : Json());
        QTRY_VERIFY(!screen.isLoading());
        QVERIFY(texts(&screen).contains(message));
        // Neither failure view gets a read mark or any cards.
        QVERIFY(!screen.m_readMark);
        QVERIFY(cardsOf(&screen).isEmpty());
    }

    void parseErrorViewAndDiagnostics()
    {
        MemoryEnvironment env;
        SectionDetailScreen screen(QStringLiteral("stage_07"), QStringLiteral("7.1"), QStringLiteral("7.1里"),
                                   record(QStringLiteral("7.1"), kSectionText));
        const QString content = QString(150, u'甲') + QString(150, u'乙');
        // ignoreMessage must be registered before the call that logs, or the diagnostics would
        // count as unexpected output.
        QTest::ignoreMessage(QtDebugMsg, "=== PARSE ERROR ===");
        QTest::ignoreMessage(QtDebugMsg, "Error: boom");
        QTest::ignoreMessage(QtDebugMsg, "Stack: (not recorded)");
        QTest::ignoreMessage(QtDebugMsg, "Content length: 300");
        // The 300-character content logs its full length but only its first 200 characters as a
        // preview.
        QTest::ignoreMessage(QtDebugMsg, qUtf8Printable(QStringLiteral("Content preview: ") + content.left(200)));
        std::unique_ptr<QWidget> view(screen._buildParseError(QStringLiteral("boom"), content));
        QVERIFY(texts(view.get()).contains(QStringLiteral("解析错误: boom")));
        // The parse-error view carries no ReadMark.
        QVERIFY(!view->findChild<ReadMark *>());
    }

    void stopoverPage_data()
    {
        QTest::addColumn<QString>("id");
        // Three id forms count as a stopover page: exactly "zhu", one containing 驻足, and one
        // ending in "_zhu".
        QTest::newRow("zhu") << "zhu";
        QTest::newRow("驻足") << "第七程驻足";
        QTest::newRow("_zhu") << "7_zhu";
    }
    void stopoverPage()
    {
        QFETCH(QString, id);
        MemoryEnvironment env;
        // The first table contains a blank line between its rows.
        const QString text = QStringLiteral("前\n📊TBLSTART\n日|事\n\n一|读\n📊TBLEND\n中\n📊TBLSTART\n甲\n📊TBLEND\n后");
        SectionDetailScreen screen(QStringLiteral("stage_07"), id, QStringLiteral("驻足 安静"), record(id, text));
        auto *card = screen.findChild<QWidget *>(QStringLiteral("stopoverCard"));
        QVERIFY(card);
        QVERIFY(!screen.m_readMark);
        // A stopover page has no read mark and no progress line, a 120 px expanded header, and no
        // foldable cards.
        QVERIFY(!screen.m_header->showsProgress());
        QCOMPARE(screen.m_header->expandedHeight(), 120);
        QVERIFY(cardsOf(&screen).isEmpty());
        QStringList kinds;
        // children() lists only direct children, in the order they were parented, which is the
        // order the body was built in.
        for (QObject *child : card->children()) {
            if (qobject_cast<QScrollArea *>(child))
                kinds.append(QStringLiteral("table"));
            else if (auto *styled = qobject_cast<StyledText *>(child))
                kinds.append(styled->plainText());
        }
        QCOMPARE(kinds, (QStringList{"前", "table", "中", "table", "后"}));
        // The blank table line is a row of empty cells here.
        auto *grid = card->findChildren<QWidget *>(QStringLiteral("sectionTableGrid")).first();
        // Three rows: the header, the blank line turned into empty cells, and 一|读.
        QCOMPARE(qobject_cast<QGridLayout *>(grid->layout())->rowCount(), 3);
    }

    void emptyHeadingsShowTheRawCard()
    {
        MemoryEnvironment env;
        // There are headings but no text under them, so no card can be built.
        const QString text = QStringLiteral("7.1里 · 试题\n🔦 核心视角");
        SectionDetailScreen screen(QStringLiteral("stage_07"), QStringLiteral("7.1"), QStringLiteral("7.1里"),
                                   record(QStringLiteral("7.1"), text));
        auto *raw = screen.findChild<QWidget *>(QStringLiteral("sectionRawCard"));
        QVERIFY(raw);
        // The raw card shows the whole text unchanged.
        QCOMPARE(raw->findChild<StyledText *>()->plainText(), text);
        QVERIFY(cardsOf(&screen).isEmpty());
    }

    void scrollingMovesOnlyTheProgressLine()
    {
        MemoryEnvironment env;
        SectionDetailScreen screen(QStringLiteral("stage_07"), QStringLiteral("7.1"), QStringLiteral("7.1里"),
                                   record(QStringLiteral("7.1"), kSectionText));
        screen.resize(420, 500);
        screen.show();
        // Expanding every card makes the content taller than the 500 px window, so there is room
        // to scroll.
        for (ExpandableCard *card : cardsOf(&screen))
            card->setExpanded(true);
        QScrollBar *bar = screen.m_scroll->verticalScrollBar();
        // Layout updates are deferred, so the scroll range appears only after the event loop runs.
        QTRY_VERIFY(bar->maximum() > 0);
        const QList<ExpandableCard *> before = cardsOf(&screen);
        bar->setValue(bar->maximum() / 2);
        // Progress is value / maximum. For a maximum of 1000, the value 500 gives 0.5; the integer
        // halving matches the value set on the line above.
        QCOMPARE(screen.readingProgress(), qreal(bar->maximum() / 2) / bar->maximum());
        QCOMPARE(screen.m_header->progress(), screen.readingProgress());
        // Any downward scroll here collapses the header to its 56 px bar; back at the top it
        // returns to 140.
        QCOMPARE(screen.m_header->height(), 56);
        bar->setValue(bar->maximum());
        QCOMPARE(screen.readingProgress(), 1.0);
        // The same cards, still expanded: scrolling rebuilds nothing.
        QCOMPARE(cardsOf(&screen), before);
        for (ExpandableCard *card : before)
            QVERIFY(card->isExpanded());
        bar->setValue(0);
        QCOMPARE(screen.m_header->height(), 140);
        QCOMPARE(screen.readingProgress(), 0.0);
    }

    void shortPageKeepsProgressAtZero()
    {
        MemoryEnvironment env;
        SectionDetailScreen screen(QStringLiteral("stage_07"), QStringLiteral("7.1"), QStringLiteral("7.1里"),
                                   record(QStringLiteral("7.1"), QStringLiteral("🔦 核心视角\n短")));
        // The window is much taller than the short text, so the scroll range stays zero.
        screen.resize(1100, 900);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.m_scroll->verticalScrollBar()->maximum(), 0);
        // Even with a nonzero offset passed straight to the handler, a zero maximum leaves the
        // progress at 0.0.
        screen._onScrolled(10);
        QCOMPARE(screen.readingProgress(), 0.0);
    }

    // The collapsed bar keeps the title's second line (the subtitle goes).
    void collapsedTitleLines_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::newRow("short") << "1.1里 起初有神" << 420 << 1;
        QTest::newRow("two lines") << "12.4里 在看不见出路的时候，仍然按时给同工发工资" << 420 << 2;
        // Four repeats cannot fit in two lines at 420 px, so the second line ends in an ellipsis.
        QTest::newRow("longer still, elided") << QStringLiteral("12.4里 在看不见出路的时候").repeated(4) << 420 << 2;
        QTest::newRow("wide window") << "12.4里 在看不见出路的时候，仍然按时给同工发工资" << 1100 << 1;
    }
    void collapsedTitleLines()
    {
        QFETCH(QString, title);
        QFETCH(int, width);
        QFETCH(int, lines);
        CollapsingHeader header(title, QStringLiteral("副题"), Qt::red, Qt::blue, 140, true);
        header.resize(width, 140);
        // An offset of 500 is far enough to fully collapse the header to its 56 px bar.
        header.setScrollOffset(500);
        QCOMPARE(header.height(), 56);
        const QStringList shown = header.shownTitleLines();
        QCOMPARE(shown.size(), lines);
        // When nothing was elided, the shown lines joined together must give back the whole title,
        // with no character dropped.
        if (!shown.last().endsWith(QChar(0x2026)))
            QCOMPARE(shown.join(QString()), title);
    }

    // Ctrl+= (or +, also on the keypad), Ctrl+-, Ctrl+0 and Ctrl+wheel change the stored
    // size within 80..160 %; Ctrl+Shift stays free. The text at the top of the view stays
    // there, below the collapsed bar.
    void textSizeKeysKeepThePlace_data()
    {
        QTest::addColumn<int>("key");        // 0: one wheel notch up (two half notches)
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("expected");
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << ctrl << 1.0 << 1.1;
        QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << ctrl << 1.2 << 1.3;
        QTest::newRow("keypad +") << int(Qt::Key_Plus) << int(ctrl | Qt::KeypadModifier) << 1.0 << 1.1;
        QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << ctrl << 1.0 << 0.9;
        QTest::newRow("Ctrl+0") << int(Qt::Key_0) << ctrl << 1.6 << 1.0;
        QTest::newRow("largest stays") << int(Qt::Key_Equal) << ctrl << 1.6 << 1.6;
        QTest::newRow("smallest stays") << int(Qt::Key_Minus) << ctrl << 0.8 << 0.8;
        QTest::newRow("Ctrl+Shift+= is not ours") << int(Qt::Key_Plus) << int(ctrl | Qt::ShiftModifier) << 1.0 << 1.0;
        QTest::newRow("Ctrl+wheel") << 0 << ctrl << 1.0 << 1.1;
    }
    void textSizeKeysKeepThePlace()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(double, start);
        QFETCH(double, expected);
        MemoryEnvironment env;
        // The starting scale is stored before the screen is built, so the page opens at that size.
        QVERIFY(vz::test::runVoidTask(env.prefs().setDouble("settings_text_scale", start)));
        // A long last block, so the passage can be scrolled to the top.
        const QString text = kSectionText + QStringLiteral("后面还有很长的一段路要走。\n").repeated(60);
        SectionDetailScreen screen(QStringLiteral("stage_07"), QStringLiteral("7.1"), QStringLiteral("7.1里"),
                                   record(QStringLiteral("7.1"), text));
        screen.resize(420, 500);
        screen.show();
        for (ExpandableCard *card : cardsOf(&screen))
            card->setExpanded(true);
        QScrollBar *bar = screen.m_scroll->verticalScrollBar();
        // A range above 1000 px ensures the passage can be scrolled up under the bar.
        QTRY_VERIFY(bar->maximum() > 1000);
        // The second card in kSectionText is 路上的灯, the lamp card.
        auto *lamp = cardsOf(&screen)[1];
        QWidget *content = screen.m_scroll->widget();
        // The passage text of the lamp card, 10 pixels into it, under the collapsed bar.
        StyledText *passage = lamp->body()->findChildren<StyledText *>()[0];
        QCOMPARE(passage->plainText(), QStringLiteral("\"太初有道\""));
        // Font size is qRound(14 * scale). For example, a start of 1.2 gives qRound(16.8) = 17 px.
        QCOMPARE(passage->font().pixelSize(), qRound(14 * start));
        // The scroll is set so that the point 10 px into the passage sits exactly at the lower
        // edge of the 56 px bar.
        bar->setValue(passage->mapTo(content, QPoint(0, 0)).y() + 10 - 56);
        // This remembers how far into the passage that point lies, so the same point can be found
        // after the resize.
        const qreal fraction = 10.0 / passage->height();

        if (key == 0) {
            QWidget *viewport = screen.m_scroll->viewport();
            for (int half = 0; half < 2; ++half) {
                // Each event carries an angle delta of 60, and the two together make one standard
                // notch of 120.
                QWheelEvent wheel(QPointF(100, 100), viewport->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 60),
                                  Qt::NoButton, Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
                QApplication::sendEvent(viewport, &wheel);
            }
        } else {
            passage->setFocus();
            QTest::keyClick(passage, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
        // When nothing was stored, value_or treats the scale as 1.0 before comparing.
        QVERIFY(qFuzzyCompare(env.prefs().getDouble("settings_text_scale").value_or(1.0), expected));
        QCOMPARE(passage->font().pixelSize(), qRound(14 * expected));
        // The first label under the lamp card is its title, which scales with the passage.
        QCOMPARE(lamp->findChild<QLabel *>()->font().pixelSize(), qRound(14 * expected)); // the card title
        const int top = passage->mapTo(content, QPoint(0, 0)).y();
        const int atBar = bar->value() + 56;
        // The point that sat at the bar before the resize must still be within 2 px of the bar
        // afterwards.
        QVERIFY2(std::abs(atBar - (top + fraction * passage->height())) <= 2,
                 qPrintable(QStringLiteral("place moved: %1 vs %2").arg(atBar).arg(top + fraction * passage->height())));
    }

    // The key reaches a reading page that is open while another page changes the size.
    void openPagesFollowTheSize()
    {
        MemoryEnvironment env;
        SectionDetailScreen screen(QStringLiteral("stage_07"), QStringLiteral("7.1"), QStringLiteral("7.1里"),
                                   record(QStringLiteral("7.1"), kSectionText));
        auto *heading = screen.findChild<QWidget *>(QStringLiteral("sectionBodyCard"))->findChild<StyledText *>();
        // At the default scale the heading is 15 px; setScale(1.4) must change it to qRound(21.0)
        // = 21.
        QCOMPARE(heading->font().pixelSize(), 15);
        QVERIFY(vz::test::runVoidTask(textsize::setScale(1.4)));
        QCOMPARE(heading->font().pixelSize(), 21);
        // The shared scale is also written to the preferences.
        QCOMPARE(env.prefs().getDouble("settings_text_scale"), std::optional<double>(1.4));
        // A page opened later starts at the stored size.
        SectionDetailScreen later(QStringLiteral("stage_07"), QStringLiteral("7.1"), QStringLiteral("7.1里"),
                                  record(QStringLiteral("7.1"), kSectionText));
        // A page built after the change starts at the stored scale of 1.4.
        QCOMPARE(later.findChild<QWidget *>(QStringLiteral("sectionBodyCard"))->findChild<StyledText *>()->font().pixelSize(), 21);
    }

    void readFlow_data()
    {
        QTest::addColumn<QString>("sectionId");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("message");
        // File order: 7.1, 7.10, xingzhe, zhu, 7.2 — the last numbered section is 7.2.
        QTest::newRow("last numbered section")
            << "7.2" << "标记这一程已经读完" << "这一程已经读完" << "这一程已经读完，下一程在等你";
        QTest::newRow("other section") << "7.10" << "这一里路，我走完了" << "这一里路，已经走完" << "这一里路已经走完";
        QTest::newRow("notice") << "xingzhe" << "这一里路，我走完了" << "这一里路，已经走完" << "这一里路已经走完";
    }
    void readFlow()
    {
        QFETCH(QString, sectionId);
        QFETCH(QString, button);
        QFETCH(QString, pill);
        QFETCH(QString, message);
        MemoryEnvironment env;
        offline();
        QTemporaryDir dir;
        // Five records in file order. Only 7.2 should get the finish-the-stage wording.
        writeStage(dir, env, QStringLiteral("stage_07"),
                   Json::array({record(QStringLiteral("7.1"), "a"), record(QStringLiteral("7.10"), "b"),
                                record(QStringLiteral("xingzhe"), "c"), record(QStringLiteral("zhu"), "d"),
                                record(QStringLiteral("7.2"), "e")}));
        VuzeredApp app(false);
        app.resize(420, 760);
        app.show();
        // The screen is pushed onto the app's navigator, which takes over from here; no one
        // deletes it in this test.
        auto *screen = new SectionDetailScreen(QStringLiteral("stage_07"), sectionId, sectionId,
                                               record(sectionId, kSectionText));
        app.navigator()->push(screen);
        // The read mark's text is settled asynchronously, so the test waits for the expected
        // button text.
        QTRY_COMPARE(screen->m_readMark->text(), button);
        QVERIFY(!screen->m_readMark->isRead());
        QTest::mouseClick(screen->m_readMark, Qt::LeftButton);
        QTRY_VERIFY(screen->m_readMark->isRead());
        QCOMPARE(screen->m_readMark->text(), pill);
        QCOMPARE(Toast::currentText(screen), message);
        const ReadMap map = readmap::decode(PreferencesStore::shared().getString("read_map").value_or("{}"));
        // A read is stored under the key "stage_07." followed by the section id, in the read_map
        // preference.
        QVERIFY(readmap::value(map, "stage_07." + sectionId).has_value());
        // The pill does nothing when pressed.
        QVERIFY(screen->m_readMark->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void readStateShownWhenAlreadyRead()
    {
        MemoryEnvironment env;
        ReadMap map;
        // A read map seeded with stage_07.7.1 marks the page as read as soon as it opens.
        readmap::set(map, QStringLiteral("stage_07.7.1"), 1);
        QVERIFY(vz::test::runVoidTask(PreferencesStore::shared().setString("read_map", readmap::encode(map))));
        SectionDetailScreen screen(QStringLiteral("stage_07"), QStringLiteral("7.1"), QStringLiteral("7.1里"),
                                   record(QStringLiteral("7.1"), kSectionText));
        QTRY_VERIFY(screen.m_readMark->isRead());
    }

    void backArrowClosesTheScreen()
    {
        MemoryEnvironment env;
        offline();
        VuzeredApp app(false);
        app.show();
        const int depth = app.navigator()->depth();
        // QPointer becomes null once the screen is deleted, which is how the test sees the screen
        // close.
        QPointer<SectionDetailScreen> screen = new SectionDetailScreen(
            QStringLiteral("stage_07"), QStringLiteral("7.1"), QStringLiteral("7.1里"), record("7.1", kSectionText));
        app.navigator()->push(screen);
        QCOMPARE(app.navigator()->depth(), depth + 1);
        // Clicking back pops the screen; the QTRY waits for its deferred deletion, then the
        // navigator depth is back to where it started.
        screen->m_header->backButton()->click();
        QTRY_VERIFY(!screen);
        QCOMPARE(app.navigator()->depth(), depth);
    }
};

VUZERED_TEST_MAIN(TestSectionScreen)
#include "tst_section_screen.moc"
