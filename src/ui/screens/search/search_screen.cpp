/*
 * Builds the whole-handbook search screen: typing restarts a single-shot timer, and when it fires,
 * searchNow parses the field, runs the shared index's search and has showResults rebuild the
 * result list from scratch. Each row is a ResultRow card that calls openResult with its position
 * in m_hits. The field's key filter moves m_current and opens it, running any pending search
 * first. If the index is still being built, the screen listens to the holder's ready signal with
 * itself as context and searches again once the index arrives. Opening a result picks the target
 * page by the place's kind, loading stage or lamp JSON asynchronously where that page needs a
 * record.
 */
#include "screens/search/search_screen.h"

#include "content/content_service.h"
#include "content/identifiers.h"
#include "content/stage_rules.h"
#include "devotional/devotional_entry.h"
#include "devotional/devotional_rules.h"
#include "nav/navigator.h"
#include "screens/conclusion/conclusion_screen.h"
#include "screens/devotional/devotional_detail_screen.h"
#include "screens/preface/preface_screen.h"
#include "screens/search/search_index_holder.h"
#include "screens/section/section_detail_screen.h"
#include "screens/section/section_style.h"
#include "theme/icons.h"
#include "theme/theme.h"
#include "widgets/title_bar.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace vz {

namespace {

// Widest the field and result column may grow; the result column is this minus the 32 px of side
// margins that showResults sets.
constexpr int kColumnWidth = 760;
constexpr int kRowRadius = 12;
constexpr QRgb kAccentBrown = 0xFF8B7355;

// One result: clickable, painted as a card, stronger when it is the current one.
class ResultRow final : public QFrame {
public:
    // Stores the callback that opens this result; WA_Hover makes Qt repaint on mouse enter and
    // leave, so underMouse() in paintEvent stays current.
    explicit ResultRow(std::function<void()> open) : m_open(std::move(open))
    {
        setObjectName(QStringLiteral("searchResult"));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    // Called by SearchScreen::styleRows for every row whenever the current index changes; update()
    // schedules the repaint that switches the fill and border.
    void setCurrent(bool current)
    {
        m_currentRow = current;
        update();
    }

protected:
    // Opens only on a left-button release that is still inside the row, so pressing on a row and
    // dragging off it cancels the open.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_open();
    }
    // The fill lightens for the current row or under the mouse (lighter in a dark palette, a fixed
    // warm tone otherwise); only the current row gets the thicker seed-coloured border.
    void paintEvent(QPaintEvent *) override
    {
        const auto &pal = theme::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by one pixel so the 1 to 1.5 px pen is not clipped at the widget's edges.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QColor fill = pal.card;
        if (m_currentRow || underMouse())
            fill = pal.dark ? fill.lighter(135) : QColor::fromRgba(0xFFFFF4E3);
        p.setPen(m_currentRow ? QPen(QColor::fromRgba(theme::kSeed), 1.5) : QPen(pal.divider, 1));
        p.setBrush(fill);
        p.drawRoundedRect(box, kRowRadius, kRowRadius);
    }

private:
    std::function<void()> m_open;
    bool m_currentRow = false;
};

// Colour as #rrggbb for style sheets; any alpha is dropped.
QString cssColor(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

// The snippet as rich text, matches on the highlight colour.
QString snippetHtml(const search::Hit &hit)
{
    QString html;
    qsizetype at = 0;
    const QString highlight = QStringLiteral("<span style=\"background-color:%1;color:%2;\">")
                                  .arg(cssColor(QColor::fromRgba(theme::kFindMatch)), cssColor(QColor::fromRgba(theme::kFindInk)));
    // Each slice starts where the previous match ended, so the ranges must be ascending and
    // non-overlapping. Example: snippet "abcdef" with one range {start 2, length 2} gives "ab", a
    // highlight span holding "cd", then the tail "ef".
    for (const search::Range &m : hit.snippetMatches) {
        html += hit.snippet.mid(at, m.start - at).toHtmlEscaped();
        html += highlight + hit.snippet.mid(m.start, m.length).toHtmlEscaped() + QStringLiteral("</span>");
        at = m.start + m.length;
    }
    return html + hit.snippet.mid(at).toHtmlEscaped();
}

// Plain-text format, so titles containing < or & are shown as written and not read as markup.
QLabel *label(const QString &text, int px, int weight = QFont::Normal)
{
    auto *l = new QLabel(text);
    l->setFont(theme::font(px, weight));
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

SearchScreen::SearchScreen(const QString &query, QWidget *parent)
    : Screen(parent), m_bar(new TitleBar(QStringLiteral("全书搜索"))), m_field(new QLineEdit), m_fieldBox(new QWidget),
      m_status(label({}, 13)), m_scroll(new QScrollArea), m_debounce(new QTimer(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);

    // The field and the results share one centred column.
    auto *fieldRow = new QHBoxLayout(m_fieldBox);
    fieldRow->setContentsMargins(14, 4, 8, 4);
    auto *icon = new QLabel(icons::text(icons::kSearch));
    icon->setObjectName(QStringLiteral("searchIcon"));
    icon->setFont(theme::iconFont(22));
    fieldRow->addWidget(icon);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(QStringLiteral("搜索全书：繁体简体都可以，空格分开的词须在同一里"));
    m_field->setAccessibleName(QStringLiteral("搜索全书"));
    m_field->setClearButtonEnabled(true);
    m_field->setFrame(false);
    m_field->setFont(theme::font(16));
    // The filter lets eventFilter take the arrow, page and Enter keys before the line edit handles
    // them.
    m_field->installEventFilter(this);
    fieldRow->addWidget(m_field, 1);
    m_fieldBox->setObjectName(QStringLiteral("searchFieldBox"));
    m_fieldBox->setAttribute(Qt::WA_StyledBackground);

    auto *top = new QVBoxLayout;
    top->setContentsMargins(16, 14, 16, 6);
    top->setSpacing(8);
    top->addWidget(m_fieldBox);
    m_status->setObjectName(QStringLiteral("searchStatus"));
    top->addWidget(m_status);
    auto *topRow = new QHBoxLayout;
    // Equal stretches on both sides, with the box at stretch 1 under a maximum width, centre the
    // column once the window is wider than kColumnWidth.
    topRow->addStretch(0);
    auto *topBox = new QWidget;
    topBox->setLayout(top);
    topBox->setMaximumWidth(kColumnWidth);
    topRow->addWidget(topBox, 1);
    topRow->addStretch(0);
    layout->addLayout(topRow);

    m_scroll->setObjectName(QStringLiteral("searchResults"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area never takes focus, so arrow keys keep reaching the field's filter.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->verticalScrollBar()->setStyleSheet(QLatin1String(section::kVerticalScrollBarCss));
    layout->addWidget(m_scroll, 1);

    // Each keystroke restarts the single-shot timer, so one search runs only after typing pauses
    // for kSearchDebounceMs.
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(theme::kSearchDebounceMs);
    connect(m_debounce, &QTimer::timeout, this, &SearchScreen::searchNow);
    connect(m_field, &QLineEdit::textChanged, this, [this] { m_debounce->start(); });

    // Focus given to the screen goes to the field.
    setFocusProxy(m_field);
    styleStatic();

    // A null index means the build is under way, and asking for it starts that build. The ready
    // handler, with this screen as context, runs only while the screen exists and then searches
    // whatever is in the field at that moment.
    m_index = SearchIndexHolder::instance().index();
    if (!m_index) {
        connect(&SearchIndexHolder::instance(), &SearchIndexHolder::ready, this, [this] {
            m_index = SearchIndexHolder::instance().index();
            if (m_index)
                searchNow();
        });
    }
    // setText emits textChanged and so starts the timer; stopping it and searching at once shows
    // the initial query's results, or the empty state, without the pause.
    m_field->setText(query);
    m_debounce->stop();
    searchNow();
}

bool SearchScreen::openFind()
{
    // Returning true tells the shortcut handler the key was handled here, so no second search
    // screen opens.
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    return true;
}

void SearchScreen::applyTheme()
{
    // Both parts embed palette colours in their style sheets, so a theme change must rebuild them;
    // showResults recreates the rows with the new palette.
    styleStatic();
    showResults();
}

void SearchScreen::styleStatic()
{
    const auto &pal = theme::current();
    m_fieldBox->setStyleSheet(QStringLiteral("QWidget#searchFieldBox{background:%1;border:1px solid %2;border-radius:22px;}")
                                  .arg(cssColor(pal.card), theme::css(QColor::fromRgba(theme::kSeed))));
    m_field->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;color:%1;padding:8px 4px;}")
                               .arg(cssColor(pal.text)));
    // Found by object name because the constructor keeps no member for the icon.
    m_fieldBox->findChild<QLabel *>(QStringLiteral("searchIcon"))
        ->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(cssColor(QColor::fromRgba(theme::kSeed))));
    m_status->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(cssColor(pal.textSmall)));
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea#searchResults{background:transparent;}"));
    m_scroll->viewport()->setAutoFillBackground(false);
    update();
}

void SearchScreen::paintEvent(QPaintEvent *)
{
    // The screen paints its own background; styleStatic makes the scroll area and its viewport
    // transparent so this shows through.
    QPainter(this).fillRect(rect(), theme::current().background);
}

void SearchScreen::searchNow()
{
    // Stopped here too, so a key handler that calls searchNow does not get a second, identical
    // search when the timer would have fired.
    m_debounce->stop();
    // m_shownQuery is the text the current hits belong to; showResults and openSection read it
    // rather than the field, which may have changed since.
    m_shownQuery = m_field->text();
    const search::Query query = search::Query::parse(m_shownQuery);
    // No index or an empty parsed query gives no hits; m_current then becomes -1, otherwise it
    // points at the first hit.
    m_hits = (m_index && !query.isEmpty()) ? m_index->search(query) : QList<search::Hit>();
    m_current = m_hits.isEmpty() ? -1 : 0;
    showResults();
}

QWidget *SearchScreen::buildEmptyState(const QString &iconText, const QString &title, const QString &hint)
{
    const auto &pal = theme::current();
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(24, 48, 24, 24);
    col->setSpacing(10);
    auto *icon = new QLabel(iconText);
    icon->setFont(theme::iconFont(56));
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(cssColor(QColor::fromRgba(theme::kSeed))));
    col->addWidget(icon);
    auto *head = label(title, 17, QFont::Bold);
    head->setObjectName(QStringLiteral("searchEmptyTitle"));
    head->setAlignment(Qt::AlignCenter);
    head->setWordWrap(true);
    head->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(cssColor(pal.text)));
    col->addWidget(head);
    auto *line = label(hint, 14);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(cssColor(pal.textMedium)));
    col->addWidget(line);
    col->addStretch(1);
    return box;
}

void SearchScreen::showResults()
{
    // QScrollArea::setWidget destroys the previous list, so the row pointers into it are dropped
    // before a new list is built.
    m_rows.clear();
    auto *list = new QWidget;
    list->setAutoFillBackground(false);
    auto *outer = new QHBoxLayout(list);
    outer->setContentsMargins(16, 4, 16, 24);
    auto *columnBox = new QWidget;
    columnBox->setMaximumWidth(kColumnWidth - 32);
    auto *column = new QVBoxLayout(columnBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    outer->addStretch(0);
    outer->addWidget(columnBox, 1);
    outer->addStretch(0);

    const auto &pal = theme::current();
    const bool emptyQuery = search::Query::parse(m_shownQuery).isEmpty();
    // Cases in order: an index still building with a non-empty query shows only the status line;
    // an empty query shows the introduction; no hits shows the not-found state; otherwise the list
    // is built.
    if (!m_index && !emptyQuery) {
        m_status->setText(QStringLiteral("正在准备全书索引……"));
    } else if (emptyQuery) {
        m_status->setText(QString());
        column->addWidget(buildEmptyState(icons::text(icons::kMenuBook), QStringLiteral("搜索整本手册"),
                                          QStringLiteral("各程各里、驻足、行者须知、前言、结语和路灯都在其中。\n"
                                                         "繁体简体都可以找到；几个词用空格分开，须在同一里中出现；"
                                                         "用引号括起来，按整句查找。")));
    } else if (m_hits.isEmpty()) {
        m_status->setText(QString());
        column->addWidget(buildEmptyState(icons::text(icons::kSearchOff),
                                          QStringLiteral("没有找到“%1”").arg(m_shownQuery.trimmed()),
                                          QStringLiteral("换一个词试试，或者少输入几个字。")));
    } else {
        // The status counts all hits and the distinct places they fall in, even past the kMaxRows
        // rows that are built. For example, 250 hits in 30 places report 250 and 30, then add the
        // note that only 200 are listed.
        QSet<int> places;
        for (const search::Hit &hit : m_hits)
            places.insert(hit.place);
        QString status = QStringLiteral("共 %1 处，在 %2 个页面中").arg(m_hits.size()).arg(places.size());
        if (m_hits.size() > kMaxRows)
            status += QStringLiteral("；只列出前 %1 处，多输入几个字可以缩小范围").arg(kMaxRows);
        m_status->setText(status);
        QString group;
        const int shown = int(std::min<qsizetype>(m_hits.size(), kMaxRows));
        for (int i = 0; i < shown; ++i) {
            const search::Hit &hit = m_hits[i];
            const search::Place &place = m_index->place(hit.place);
            // A heading is inserted whenever the stage label differs from the previous row's, and
            // always before the first row. Grouping therefore relies on hits already being ordered
            // by stage; the first heading gets less top padding.
            if (place.stageLabel != group || i == 0) {
                group = place.stageLabel;
                auto *heading = label(group, 15, QFont::Bold);
                heading->setObjectName(QStringLiteral("searchGroup"));
                heading->setStyleSheet(QStringLiteral("color:%1;background:transparent;padding-top:%2px;")
                                           .arg(cssColor(pal.dark ? QColor::fromRgba(theme::kSeed) : QColor::fromRgba(kAccentBrown)))
                                           .arg(i == 0 ? 2 : 10));
                column->addWidget(heading);
            }
            QWidget *row = buildRow(i, hit);
            m_rows.append(row);
            column->addWidget(row);
        }
    }
    column->addStretch(1);
    m_list = list;
    m_scroll->setWidget(list);
    // setWidget turns autoFillBackground back on, so it is cleared again to keep the screen's
    // painted background visible.
    list->setAutoFillBackground(false);
    // Marks the row at m_current, which searchNow set to 0 or -1 and a theme change leaves as it
    // was.
    styleRows();
}

QWidget *SearchScreen::buildRow(int index, const search::Hit &hit)
{
    const auto &pal = theme::current();
    const search::Place &place = m_index->place(hit.place);
    // index is the hit's position in m_hits; the row's callback passes it to openResult, which
    // accepts only indexes below kMaxRows, the rows that exist.
    auto *row = new ResultRow([this, index] { openResult(index); });
    auto *col = new QVBoxLayout(row);
    col->setContentsMargins(14, 10, 14, 12);
    col->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *title = label(place.title, 14, QFont::Bold);
    title->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(cssColor(pal.text)));
    head->addWidget(title, 0);
    const QString blockTitle = m_index->blockTitle(hit.place, hit.block);
    // The block chip is left out when there is no block title or when it only repeats the page
    // title.
    if (!blockTitle.isEmpty() && blockTitle != place.title) {
        auto *chip = label(blockTitle, 12);
        chip->setObjectName(QStringLiteral("searchBlock"));
        chip->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:9px;padding:1px 8px;")
                                .arg(cssColor(pal.dark ? QColor(0xE8, 0xC9, 0xA0) : QColor::fromRgba(kAccentBrown)),
                                     theme::css(QColor(0xD4, 0xA5, 0x74, 48))));
        head->addWidget(chip, 0);
    }
    head->addStretch(1);
    // The count appears only when one hit holds more than one match.
    if (hit.matches.size() > 1) {
        auto *count = label(QStringLiteral("%1 处").arg(hit.matches.size()), 12);
        count->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(cssColor(pal.textSmall)));
        head->addWidget(count);
    }
    col->addLayout(head);
    auto *snippet = new QLabel(snippetHtml(hit));
    snippet->setObjectName(QStringLiteral("searchSnippet"));
    snippet->setTextFormat(Qt::RichText);
    snippet->setWordWrap(true);
    snippet->setFont(theme::font(14));
    snippet->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(cssColor(pal.textMedium)));
    // The snippet lets mouse events through, so a click on its text still reaches the row's
    // mouseReleaseEvent.
    snippet->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(snippet);
    row->setAccessibleName(place.title + QLatin1Char(' ') + blockTitle + QLatin1Char(' ') + hit.snippet);
    return row;
}

void SearchScreen::styleRows()
{
    // m_rows holds only widgets made by buildRow, which are ResultRows, so the static_cast is
    // valid.
    for (int i = 0; i < int(m_rows.size()); ++i)
        static_cast<ResultRow *>(m_rows[i])->setCurrent(i == m_current);
}

void SearchScreen::setCurrent(int index)
{
    // With no rows nothing changes. Otherwise the index is clamped: PageDown past the end lands on
    // the last row, and Up from -1 lands on row 0.
    if (m_rows.isEmpty())
        return;
    m_current = std::clamp(index, 0, int(m_rows.size()) - 1);
    styleRows();
    // The 24 px vertical margin keeps part of the neighbouring rows in view when scrolling to the
    // current one.
    m_scroll->ensureWidgetVisible(m_rows[m_current], 0, 24);
}

bool SearchScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the field are handled here; every other event goes on to Screen's
    // filter.
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Down:
            // Results of what was typed during the pause come first.
            if (m_debounce->isActive())
                searchNow();
            setCurrent(m_current + 1);
            return true;
        case Qt::Key_Up:
            if (m_debounce->isActive())
                searchNow();
            setCurrent(m_current - 1);
            return true;
        // Paging moves eight rows and does not first run a pending search.
        case Qt::Key_PageDown:
            setCurrent(m_current + 8);
            return true;
        case Qt::Key_PageUp:
            setCurrent(m_current - 8);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_debounce->isActive())
                searchNow();
            // With no current row, Enter opens the first result; openResult ignores the request
            // when there are no hits.
            openResult(m_current < 0 ? 0 : m_current);
            return true;
        default:
            break;
        }
    }
    return Screen::eventFilter(watched, event);
}

void SearchScreen::openResult(int index)
{
    // Nothing opens without an index to look the place up in, or for positions that have no row.
    if (!m_index || index < 0 || index >= int(m_hits.size()) || index >= kMaxRows)
        return;
    m_current = index;
    styleRows();
    const search::Hit &hit = m_hits[index];
    // Held by value because openSection and openLamp take the place by value and keep running
    // after this call returns.
    const search::Place place = m_index->place(hit.place);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    // Sections and stopovers open at the matching block with the query; preface and conclusion
    // open as whole pages; lamps open their detail page.
    switch (place.kind) {
    case search::Place::Section:
    case search::Place::Stopover:
        openSection(place, m_shownQuery, hit.block);
        break;
    case search::Place::Preface:
        nav->push(new PrefaceScreen);
        break;
    case search::Place::Conclusion:
        nav->push(new ConclusionScreen);
        break;
    case search::Place::Lamp:
        openLamp(place);
        break;
    }
}

QCoro::Task<> SearchScreen::openSection(search::Place place, QString query, int block)
{
    // Runs as a coroutine: the screen may close while the stage file loads, so the pointer is
    // checked after the await and the coroutine ends if the screen is gone.
    QPointer<SearchScreen> self(this);
    // The page gets the record as the stage page hands it over, so a stopover written at
    // the end of the last section opens too.
    Json record = Json::object();
    // If the stage file fails to load or no section matches, the page still opens with this record
    // holding only the id.
    record["id"] = toStd(place.section);
    try {
        const Json stageFile = co_await ContentService::loadJsonAsset(ids::stageFilePath(place.stage));
        if (!self)
            co_return;
        const stage::StageContent content = stage::splitStage(stageFile, Json::object());
        // A stopover result takes the stage's stopover record; any other result takes the section
        // whose card id equals the place's section.
        if (place.kind == search::Place::Stopover && content.stopover) {
            record = *content.stopover;
        } else {
            for (int i = 0; i < int(content.sections.size()); ++i) {
                if (stage::sectionCardId(content.sections[i], i) == place.section) {
                    record = content.sections[i];
                    break;
                }
            }
        }
    } catch (...) {
        if (!self)
            co_return;
        qDebug().noquote() << "Cannot read the stage of a search result:" << place.stage;
    }
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    auto *screen = new SectionDetailScreen(place.stage, place.section, place.title, record);
    screen->revealSearch(query, block);
    nav->push(screen);
}

// Looks the lamp up by the place's position in the lamps array and builds its source label from
// the lamp's stage entry, or from an empty object when that stage is not listed. An out-of-range
// position or an unreadable entry opens nothing; after each await, a closed screen also ends the
// coroutine.
QCoro::Task<> SearchScreen::openLamp(search::Place place)
{
    QPointer<SearchScreen> self(this);
    try {
        const Json lamps = co_await ContentService::loadJsonAsset(QStringLiteral("assets/data/lamps_index.json"));
        if (!self)
            co_return;
        const Json stages = co_await ContentService::loadJsonAsset(QStringLiteral("assets/data/stages_index.json"));
        if (!self)
            co_return;
        const Json &list = jsonArray(lamps, "lamps");
        if (place.lamp < 0 || std::size_t(place.lamp) >= list.size())
            co_return;
        const std::optional<LampEntry> lamp = LampEntry::fromJson(list[std::size_t(place.lamp)]);
        if (!lamp)
            co_return;
        const Json stagesMap = jsonHas(stages, "stages") && stages["stages"].is_object() ? stages["stages"] : Json::object();
        const Json info = jsonHas(stagesMap, lamp->stage.toUtf8().constData())
            ? stagesMap[lamp->stage.toStdString()]
            : Json::object();
        const QString source = devotional::sourceLabel(*lamp, info).value_or(QString());
        if (Navigator *nav = Navigator::of(this))
            nav->push(new DevotionalDetailScreen(DevotionalEntry::weekday(*lamp, source)));
    } catch (...) {
        // Any failure to load or read the files is only logged, and no page opens.
        qDebug().noquote() << "Cannot open the lamp of a search result";
    }
}

// Does nothing when from has no navigator.
void openSearch(QWidget *from, const QString &query)
{
    if (Navigator *nav = Navigator::of(from))
        nav->push(new SearchScreen(query));
}

} // namespace vz
