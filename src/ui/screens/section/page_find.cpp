/*
 * Runs find-in-page over a section screen. setPage collects every label inside each card as a unit
 * tagged with the card's block number; search fills one flat list of (unit, range) matches in unit
 * order; select sets the current index, updates the bar's count, expands the holding card,
 * repaints every unit's highlights and defers the scroll to the next event-loop turn. m_units,
 * m_matches and m_current are shared by all of these and are reset together whenever the page or
 * the query changes. A reveal asked for before any units exist is parked in m_pendingQuery and
 * m_pendingBlock and replayed by a later setPage.
 */
#include "screens/section/page_find.h"

#include "screens/section/expandable_card.h"
#include "screens/section/find_bar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

namespace vz::section {

namespace {

// The bar keeps 12 px from the screen's sides and bottom and is never wider than 620 px.
constexpr int kBarMargin = 12;
constexpr int kBarMaxWidth = 620;

// The page's cards in page order: the heading card, the block cards or the raw card, or
// the stopover card. The read mark and the title bar are not searched.
bool isCard(const QWidget *w)
{
    // Every ExpandableCard counts; other cards are recognised only by these exact object names.
    if (qobject_cast<const ExpandableCard *>(w))
        return true;
    const QString name = w->objectName();
    return name == QLatin1String("sectionBodyCard") || name == QLatin1String("sectionRawCard")
        || name == QLatin1String("stopoverCard");
}

} // namespace

// Parented to the screen, so this object and the bar go with it; the bar stays hidden until
// opened.
PageFind::PageFind(QWidget *screen) : QObject(screen), m_screen(screen), m_bar(new FindBar(screen))
{
    m_bar->hide();
    screen->installEventFilter(this);
    connect(m_bar, &FindBar::queryChanged, this, [this](const QString &q) {
        search(q);
        // Every edit re-searches and makes the first match current, scrolling to it, or -1 when
        // nothing matched.
        select(m_matches.isEmpty() ? -1 : 0, true);
    });
    connect(m_bar, &FindBar::nextRequested, this, &PageFind::next);
    connect(m_bar, &FindBar::previousRequested, this, &PageFind::previous);
    connect(m_bar, &FindBar::closeRequested, this, &PageFind::close);
    connect(m_bar, &FindBar::wholeBookRequested, this, &PageFind::wholeBookRequested);

    auto *forward = new QShortcut(QKeySequence::FindNext, screen);
    // The standard find-next and find-previous keys fire only while the focus is on the screen or
    // one of its children.
    forward->setContext(Qt::WidgetWithChildrenShortcut);
    connect(forward, &QShortcut::activated, this, &PageFind::next);
    auto *backward = new QShortcut(QKeySequence::FindPrevious, screen);
    backward->setContext(Qt::WidgetWithChildrenShortcut);
    connect(backward, &QShortcut::activated, this, &PageFind::previous);
}

PageFind::~PageFind() = default;

void PageFind::setPage(QWidget *page, QScrollArea *scroll)
{
    m_page = page;
    m_scroll = scroll;
    // Old matches index into the old units, so they go before collectUnits replaces them.
    m_matches.clear();
    m_current = -1;
    collectUnits();
    // A parked reveal wins over re-running the bar's query; it is cleared first so it plays once.
    // If the new page yields no units, it stays parked for the next setPage.
    if (m_pendingBlock >= 0 && !m_units.empty()) {
        const QString query = m_pendingQuery;
        const int block = m_pendingBlock;
        m_pendingBlock = -1;
        reveal(query, block);
        return;
    }
    if (isOpen()) {
        search(m_bar->query());
        // No scroll here, so a newly shown page keeps its own position.
        select(m_matches.isEmpty() ? -1 : 0, false);
    }
    // Keeps the bar above the page widget that was just added beneath it.
    m_bar->raise();
}

void PageFind::collectUnits()
{
    m_units.clear();
    if (!m_page)
        return;
    int block = -1;
    // Block numbers count cards only, in the order findChildren yields them; other widgets do not
    // consume a number.
    for (QWidget *card : m_page->findChildren<QWidget *>()) {
        if (!isCard(card))
            continue;
        ++block;
        auto *expandable = qobject_cast<ExpandableCard *>(card);
        // For an expandable card only the body is searched, so its header title is never matched;
        // other cards are searched whole.
        QWidget *body = expandable ? expandable->body() : card;
        for (QLabel *label : body->findChildren<QLabel *>())
            m_units.push_back({block, card, std::make_unique<MatchHighlighter>(label)});
    }
}

bool PageFind::isOpen() const
{
    return m_bar->isVisible();
}

void PageFind::open()
{
    placeBar();
    m_bar->show();
    m_bar->raise();
    m_bar->focusField();
    // Reopening with a query but no matches, as after close cleared them, runs the search again.
    if (!m_bar->query().isEmpty() && m_matches.isEmpty()) {
        search(m_bar->query());
        select(m_matches.isEmpty() ? -1 : 0, true);
    }
}

void PageFind::close()
{
    m_bar->hide();
    m_matches.clear();
    m_current = -1;
    paint();
    // Focus returns to the screen, so keys go back to the page once the field is hidden.
    m_screen->setFocus(Qt::OtherFocusReason);
}

void PageFind::reveal(const QString &query, int block)
{
    if (m_units.empty()) {
        // Not built yet: shown once the page arrives.
        m_pendingQuery = query;
        m_pendingBlock = block;
        // Signals are blocked so setQuery's text change does not trigger the queryChanged handler,
        // which would select the first match instead of the one in `block`.
        m_bar->blockSignals(true);
        m_bar->setQuery(query);
        m_bar->blockSignals(false);
        return;
    }
    placeBar();
    m_bar->blockSignals(true);
    m_bar->setQuery(query);
    m_bar->blockSignals(false);
    m_bar->show();
    m_bar->raise();
    search(query);
    int first = m_matches.isEmpty() ? -1 : 0;
    // Takes the first match in the target block or later; with matches in blocks 0, 2 and 5 and
    // block 3 asked for, index 2 (block 5) becomes current, and with none that late the first
    // match overall does.
    for (int i = 0; i < int(m_matches.size()); ++i) {
        if (m_units[m_matches[i].unit].block >= block) {
            first = i;
            break;
        }
    }
    select(first, true);
}

void PageFind::search(const QString &query)
{
    m_matches.clear();
    m_current = -1;
    const search::Query parsed = search::Query::parse(query);
    // A query that parses empty leaves the match list empty.
    if (!parsed.isEmpty()) {
        for (int u = 0; u < int(m_units.size()); ++u) {
            // Ranges are positions in each label's plain text, the same text MatchHighlighter maps
            // back onto the label.
            for (const search::Range &r : search::SearchIndex::findAll(parsed, m_units[u].highlighter->plainText()))
                m_matches.append({u, r});
        }
    }
}

void PageFind::next()
{
    if (!isOpen()) {
        open();
        return;
    }
    if (!m_matches.isEmpty())
        select((m_current + 1) % int(m_matches.size()), true);
}

void PageFind::previous()
{
    if (!isOpen()) {
        open();
        return;
    }
    if (!m_matches.isEmpty())
        select((m_current - 1 + int(m_matches.size())) % int(m_matches.size()), true);
}

int PageFind::currentBlock() const
{
    return m_current < 0 ? -1 : m_units[m_matches[m_current].unit].block;
}

QLabel *PageFind::currentLabel() const
{
    return m_current < 0 ? nullptr : m_units[m_matches[m_current].unit].highlighter->label();
}

QList<QStringList> PageFind::blockTexts() const
{
    QList<QStringList> blocks;
    for (const Unit &unit : m_units) {
        // Pads so a label-less block still gets an empty list when a later block has text;
        // label-less blocks after the last labelled one get no entry.
        while (blocks.size() <= unit.block)
            blocks.append(QStringList());
        blocks[unit.block].append(unit.highlighter->plainText());
    }
    return blocks;
}

void PageFind::select(int index, bool scroll)
{
    m_current = index;
    m_bar->setCount(m_current, int(m_matches.size()));
    if (m_current >= 0) {
        // Only expandable cards can be closed; the others always show their text.
        if (auto *card = qobject_cast<ExpandableCard *>(m_units[m_matches[m_current].unit].card))
            card->setExpanded(true);
    }
    // Every unit is repainted, so the previous current match loses its strong highlight and units
    // without matches are restored.
    paint();
    if (scroll && m_current >= 0) {
        // After the expanded card has been laid out.
        QTimer::singleShot(0, this, &PageFind::scrollToCurrent);
    }
}

void PageFind::paint()
{
    // Groups matches by unit and finds the current one's index inside its unit: for matches in
    // units 0, 1, 1 with the third current, unit 1's current index is 1.
    QList<QList<search::Range>> perUnit(qsizetype(m_units.size()));
    QList<int> currentInUnit(qsizetype(m_units.size()), -1);
    for (int i = 0; i < int(m_matches.size()); ++i) {
        const Match &m = m_matches[i];
        if (i == m_current)
            currentInUnit[m.unit] = int(perUnit[m.unit].size());
        perUnit[m.unit].append(m.range);
    }
    for (int u = 0; u < int(m_units.size()); ++u)
        m_units[u].highlighter->show(perUnit[u], currentInUnit[u]);
}

void PageFind::scrollToCurrent()
{
    // Runs later than select, so the page, the match list and the index are checked again.
    if (!m_scroll || m_current < 0 || m_current >= int(m_matches.size()))
        return;
    const Match &m = m_matches[m_current];
    QLabel *label = m_units[m.unit].highlighter->label();
    QWidget *content = m_scroll->widget();
    // A label that is not visible has no usable position to scroll to.
    if (!content || !label->isVisible())
        return;
    const QPoint at = label->mapTo(content, QPoint(0, m_units[m.unit].highlighter->yOf(m.range.start)));
    // Into the middle third of the view, clear of the title bar above and the find bar below.
    m_scroll->ensureVisible(at.x(), at.y(), 0, m_scroll->viewport()->height() / 3);
}

void PageFind::placeBar()
{
    // For a 500-px-wide screen the bar is min(620, 476) = 476 wide at x = 12, its bottom 12 px
    // above the screen's bottom edge.
    const int width = std::min(kBarMaxWidth, m_screen->width() - 2 * kBarMargin);
    const int height = m_bar->sizeHint().height();
    m_bar->setGeometry((m_screen->width() - width) / 2, m_screen->height() - height - kBarMargin, width, height);
}

bool PageFind::eventFilter(QObject *watched, QEvent *event)
{
    // A resized screen moves and resizes the bar with it.
    if (watched == m_screen && event->type() == QEvent::Resize)
        placeBar();
    // While the bar is open, Esc anywhere on the page closes the bar before the page.
    if (watched == m_screen && isOpen()
        && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->accept();
            // The override is accepted without closing, so Esc comes back as a KeyPress; only that
            // closes the bar, and both are swallowed so the page never sees Esc while the bar is
            // open.
            if (event->type() == QEvent::KeyPress)
                close();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vz::section
