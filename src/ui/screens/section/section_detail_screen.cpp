/*
 * Builds and runs the reading page for one section. The constructor shows a spinner and starts two
 * coroutines: one finds the section's record, either the handed-over JSON or the stage's asset
 * file, and one learns whether the section was read and whether it is the stage's last numbered
 * section. _buildContent picks a single page (spinner, load failure, empty text, stopover, parse
 * error or the normal blocks), and setPage swaps it in and deletes the old one. Normal and
 * stopover pages put a column under a pinned collapsing header and hand it to _attachCarryOn.
 * After each await, the coroutines check a guarded self, because the screen may close in between.
 */
#include "screens/section/section_detail_screen.h"

#include "content/content_service.h"
#include "content/identifiers.h"
#include "journey/resume_keeper.h"
#include "nav/navigator.h"
#include "screens/search/search_screen.h"
#include "screens/section/collapsing_header.h"
#include "screens/section/page_find.h"
#include "screens/section/read_mark.h"
#include "screens/section/section_notes.h"
#include "screens/section/section_renderers.h"
#include "screens/section/section_style.h"
#include "services/access_service.h"
#include "theme/icons.h"
#include "theme/paper.h"
#include "theme/theme.h"
#include "widgets/text_size.h"
#include "widgets/title_bar.h"
#include "widgets/toast.h"

#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vz {

using namespace section;

namespace {

constexpr int kPreviewLength = 200;
constexpr int kHeadingGap = 16;
constexpr int kAfterCards = 32;
constexpr int kAroundReadMark = 8;
constexpr int kSpinnerSize = 40;
constexpr int kSpinnerTurnMs = 1100;
constexpr int kMessagePx = 16;
constexpr char16_t kErrorIcon = 0xe000; // error

// The loading indicator: an arc turning in the accent colour while it is shown.
class Spinner final : public QWidget {
public:
    // The turn loops without end (loop count -1) from 0 to 360 degrees every 1100 ms, and each new
    // value repaints.
    Spinner()
    {
        setFixedSize(kSpinnerSize, kSpinnerSize);
        m_turn.setStartValue(0.0);
        m_turn.setEndValue(360.0);
        m_turn.setDuration(kSpinnerTurnMs);
        m_turn.setLoopCount(-1);
        connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

protected:
    // The animation runs only while the spinner is shown, so a hidden spinner stops repainting.
    void showEvent(QShowEvent *) override { m_turn.start(); }
    void hideEvent(QHideEvent *) override { m_turn.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor::fromRgba(kAccent), 4, Qt::SolidLine, Qt::RoundCap));
        // Qt arc angles are in sixteenths of a degree and run counter-clockwise, so the negated
        // value turns the arc clockwise; the 270 degree span leaves a quarter gap.
        const int start = qRound(-m_turn.currentValue().toReal() * 16);
        p.drawArc(QRectF(rect()).adjusted(4, 4, -4, -4), start, 270 * 16);
    }

private:
    QVariantAnimation m_turn;
};

// Stretches above and below centre w vertically; it is centred horizontally by its alignment.
QWidget *centred(QWidget *w)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->addStretch(1);
    layout->addWidget(w, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
}

QLabel *messageLabel(const QString &text, QRgb color)
{
    auto *label = new QLabel(text);
    // Plain-text format keeps error texts from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(theme::font(kMessagePx));
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(theme::onPaper(color).name()));
    return label;
}

// The scrolled column of a page. The scroll view sizes it by its height for the width it
// gets, but also never below its minimum height; the layout's minimum adds up each wrapped
// text's minimum, which on a wide window is taller than the laid-out text, so the page
// scrolled hundreds of pixels into blank space once several cards were open. The height
// for the width is the only height that counts.
class ScrollContent final : public QWidget {
public:
    QSize minimumSizeHint() const override { return QSize(QWidget::minimumSizeHint().width(), 0); }
};

// A scroll view whose pinned header lies over the top of the scrolled column and shrinks
// as it scrolls.
class PinnedHeaderPage final : public QWidget {
public:
    // The header is not in any layout. It is a raised child lying over the scroll area, and the
    // spacing at the top of the content keeps the first card below it while it is expanded.
    PinnedHeaderPage(CollapsingHeader *header, QWidget *column) : m_header(header), m_scroll(new QScrollArea(this))
    {
        m_scroll->setObjectName(QStringLiteral("sectionScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setStyleSheet(QStringLiteral("QScrollArea#sectionScroll{background:transparent;}"));
        m_scroll->viewport()->setAutoFillBackground(false);
        m_scroll->verticalScrollBar()->setStyleSheet(QLatin1String(kVerticalScrollBarCss));

        auto *content = new ScrollContent;
        content->setAutoFillBackground(false);
        auto *outer = new QVBoxLayout(content);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        outer->addSpacing(header->expandedHeight());
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        // Zero-factor stretches on both sides of a width-capped column centre the column on wide
        // windows.
        row->addStretch(0);
        column->setMaximumWidth(kMaxColumnWidth + 2 * kListPadding);
        row->addWidget(column, 1);
        row->addStretch(0);
        outer->addLayout(row);
        outer->addStretch(1);
        m_scroll->setWidget(content);
        // The page's paper colour shows through in both themes (setWidget turns filling on).
        content->setAutoFillBackground(false);

        // Reparented and raised after the scroll area exists, so it paints above the scrolled
        // text.
        header->setParent(this);
        header->raise();
        connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, header,
                [header](int v) { header->setScrollOffset(v); });
    }

    QScrollArea *scroll() const { return m_scroll; }

protected:
    // Without a layout, both children are placed by hand. The header keeps its own height across
    // the full width, and the current scroll offset is reapplied so its collapse matches the new
    // size.
    void resizeEvent(QResizeEvent *e) override
    {
        m_scroll->setGeometry(rect());
        m_header->setGeometry(0, 0, e->size().width(), m_header->height());
        m_header->setScrollOffset(m_scroll->verticalScrollBar()->value());
    }

private:
    CollapsingHeader *m_header;
    QScrollArea *m_scroll;
};

} // namespace

SectionDetailScreen::SectionDetailScreen(QString stageId, QString sectionId, QString title, Json section,
                                         QWidget *parent)
    : Screen(parent), m_stageId(std::move(stageId)), m_sectionId(std::move(sectionId)), m_title(std::move(title)),
      m_record(section.is_object() ? std::move(section) : Json()),
      m_notes(new SectionNotes(this, m_stageId, m_sectionId, m_title))
{
    // Typed note text is pushed out when the screen closes, not only when the notes object is
    // destroyed.
    connect(this, &Screen::closed, m_notes, &SectionNotes::flush);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The collapsed title bar always lies over the top of the text.
    m_textSize = new textsize::PageTextSize(this, [this] { return m_scroll.data(); }, kToolbarHeight);
    m_find = new PageFind(this);
    connect(m_find, &PageFind::wholeBookRequested, this, [this](const QString &query) { openSearch(this, query); });
    setPage(centred(new Spinner));
    // When the handed-over record already has content, the page is built right here, before the
    // read state is known, so the mark first shows unread and _loadReadState updates it later.
    _loadSectionData();
    _loadReadState();
}

SectionDetailScreen::~SectionDetailScreen()
{
    // Before the cards go: the place is kept with the cards that are open now.
    if (m_keeper)
        m_keeper->flush();
}

void SectionDetailScreen::paintEvent(QPaintEvent *)
{
    // The scroll content and viewport do not fill their backgrounds, so this paper colour is what
    // shows behind the column.
    QPainter(this).fillRect(rect(), theme::currentPaper().sectionPage);
}

void SectionDetailScreen::setPage(QWidget *page)
{
    if (m_page) {
        layout()->removeWidget(m_page);
        m_page->hide();
        // Hidden at once and deleted when control returns to the event loop.
        m_page->deleteLater();
    }
    m_page = page;
    layout()->addWidget(page);
    // Called after the new page is in place, so the text-size helper and find bar pick up the
    // scroll area of the new page.
    m_textSize->watchScroll();
    if (m_find)
        m_find->setPage(page, m_scroll);
}

bool SectionDetailScreen::openFind()
{
    m_find->open();
    return true;
}

void SectionDetailScreen::revealSearch(const QString &query, int block)
{
    m_find->reveal(query, block);
}

// If the handed-over record carries content, no file is read. Otherwise the stage file is searched
// for the first record whose id matches; if none matches, m_record keeps what it held, and the
// build then shows the failure or empty view.
QCoro::Task<> SectionDetailScreen::_loadSectionData()
{
    QPointer<SectionDetailScreen> self(this);
    if (m_record.is_object() && jsonHas(m_record, "content")) {
        m_loading = false;
        _buildContent();
        co_return;
    }
    try {
        const Json stage = co_await ContentService::loadJsonAsset(ids::stageFilePath(m_stageId));
        if (!self)
            co_return;
        for (const Json &record : jsonArray(stage, "sections")) {
            if (record.is_object() && jsonHas(record, "id") && jsonText(record["id"]) == m_sectionId) {
                m_record = record;
                break;
            }
        }
    } catch (...) {
        // The content service absorbs its failures; anything else keeps the handed-over record.
        if (!self)
            co_return;
        qDebug().noquote() << "Cannot load the section" << m_sectionId;
    }
    m_loading = false;
    _buildContent();
}

QCoro::Task<> SectionDetailScreen::_loadReadState()
{
    QPointer<SectionDetailScreen> self(this);
    // Copies the ids so that the values used after each await do not depend on the screen.
    const QString stageId = m_stageId;
    const QString sectionId = m_sectionId;
    try {
        const bool read = co_await AccessService::_wasReadEver(stageId, sectionId);
        if (!self)
            co_return;
        bool last = false;
        const Json stage = co_await ContentService::loadJsonAsset(ids::stageFilePath(stageId));
        if (!self)
            co_return;
        QString lastNumbered;
        // Keeps the last numbered id in stage order: if a stage lists x, y, z and only x and y
        // count as numbered, y is the last section.
        for (const Json &record : jsonArray(stage, "sections")) {
            const QString id = record.is_object() && jsonHas(record, "id") ? jsonText(record["id"]) : QString();
            if (ids::isNumberedSection(id))
                lastNumbered = id;
        }
        // A stage with no numbered sections, or an empty one, gives false.
        last = !lastNumbered.isEmpty() && lastNumbered == sectionId;
        // The read map only grows: a mark made while this load ran stays shown.
        m_read = m_read || read;
        m_lastSection = last;
        // No mark exists yet while the page loads or on a stopover or message page; _buildReadMark
        // reads the flags when it builds one.
        if (m_readMark)
            m_readMark->setState(m_read, m_lastSection);
    } catch (...) {
        qDebug().noquote() << "Cannot load the read state of" << sectionId;
    }
}

ParsedSection SectionDetailScreen::_parseAll(const QString &content) const
{
    return parseSection(content);
}

void SectionDetailScreen::_buildContent()
{
    // The keeper stores the current place before the pointers below are dropped; the widgets they
    // point to belong to the page that setPage will replace.
    if (m_keeper)
        m_keeper->flush();
    m_keeper = nullptr;
    m_cards.clear();
    m_scroll = nullptr;
    m_header = nullptr;
    m_readMark = nullptr;
    if (m_loading) {
        setPage(centred(new Spinner));
        return;
    }
    if (!m_record.is_object()) {
        setPage(_buildMessageView(messageLabel(QStringLiteral("内容加载失败"), kInk)));
        return;
    }
    const QString id = jsonString(m_record, "id", m_sectionId);
    const QString title = jsonString(m_record, "title", m_title);
    const QString subtitle = jsonString(m_record, "subtitle");
    const QString location = jsonString(m_record, "location");
    const QString content = jsonString(m_record, "content");
    if (content.isEmpty()) {
        setPage(_buildMessageView(messageLabel(QStringLiteral("暂无内容"), kInk)));
        return;
    }
    // Stopovers are not parsed into blocks.
    if (ids::isStopoverId(id)) {
        setPage(_buildStopoverContent(content));
        return;
    }
    ParsedSection parsed;
    try {
        parsed = _parseAll(content);
    } catch (const std::exception &e) {
        setPage(_buildParseError(QString::fromUtf8(e.what()), content));
        return;
    }
    setPage(_buildNormalPage(parsed, title, subtitle, location, content));
}

QWidget *SectionDetailScreen::_buildNormalPage(const ParsedSection &parsed, const QString &title,
                                               const QString &subtitle, const QString &location,
                                               const QString &content)
{
    // The bar shows the record's subtitle line only when the record has one.
    auto *header = new CollapsingHeader(m_title, subtitle, QColor::fromRgba(kAccent), QColor::fromRgba(kTitleBarTo),
                                        kExpandedTitleBar, true);
    connect(header, &CollapsingHeader::backPressed, this, [this] {
        if (auto *nav = Navigator::of(this))
            nav->close(this);
    });
    // Puts the bookmark button into this header; each rebuild attaches to the new one.
    m_notes->attach(header);
    auto *column = new QWidget;
    auto *list = new QVBoxLayout(column);
    list->setContentsMargins(kListPadding, kListPadding, kListPadding, kListPadding);
    list->setSpacing(0);

    QStringList heading;
    if (!title.isEmpty())
        heading.append(title);
    if (!subtitle.isEmpty())
        heading.append(QChar(u'（') + subtitle + QChar(u'）'));
    if (!location.isEmpty())
        heading.append(location);
    if (!heading.isEmpty()) {
        list->addWidget(buildBodyCard(heading.join(u'\n')));
        list->addSpacing(kHeadingGap);
    }
    QList<QWidget *> blockWidgets;
    if (!parsed.sections.isEmpty()) {
        blockWidgets = buildAllSectionCards(parsed.sections, m_stageId);
        for (QWidget *card : std::as_const(blockWidgets))
            list->addWidget(card);
        list->addSpacing(kAfterCards);
    } else {
        // Without blocks the text is shown as it stands, so no section is ever blank; this
        // covers a body of meta lines and a text without any heading alike.
        list->addWidget(buildRawCard(content));
    }
    list->addSpacing(kAroundReadMark);
    list->addWidget(_buildReadMark(), 0, Qt::AlignHCenter);
    list->addSpacing(kAroundReadMark);
    list->addSpacing(kHeadingGap);
    list->addWidget(m_notes->buildNoteCard());

    auto *page = new PinnedHeaderPage(header, column);
    // Set before _attachCarryOn, which reads both for the expand action and the keeper.
    m_header = header;
    m_scroll = page->scroll();
    // Only normal pages report reading progress; stopovers do not connect this.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &SectionDetailScreen::_onScrolled);
    _attachCarryOn(list, blockWidgets);
    return page;
}

void SectionDetailScreen::_onScrolled(int offset)
{
    const int max = m_scroll ? m_scroll->verticalScrollBar()->maximum() : 0;
    // A maximum of 0 means the text fits without scrolling, and the last progress is kept.
    if (max <= 0)
        return;
    // An offset of 300 with a maximum of 1200 gives 0.25.
    m_progress = std::clamp(qreal(offset) / max, 0.0, 1.0);
    if (m_header)
        m_header->setProgress(m_progress);
}

QWidget *SectionDetailScreen::_buildStopoverContent(const QString &content)
{
    auto *header = new CollapsingHeader(m_title, {}, QColor::fromRgba(kStopoverFrom), QColor::fromRgba(kStopoverTo),
                                        kStopoverTitleBar, false);
    connect(header, &CollapsingHeader::backPressed, this, [this] {
        if (auto *nav = Navigator::of(this))
            nav->close(this);
    });
    m_notes->attach(header);
    auto *column = new QWidget;
    auto *list = new QVBoxLayout(column);
    list->setContentsMargins(kListPadding, kListPadding, kListPadding, kListPadding);
    list->addWidget(buildStopoverCard(content));
    list->addSpacing(kHeadingGap);
    list->addWidget(m_notes->buildNoteCard());
    auto *page = new PinnedHeaderPage(header, column);
    m_header = header;
    m_scroll = page->scroll();
    // An empty block list gives a stopover no expand action, but it still gets the next-step
    // button, keys and keeper.
    _attachCarryOn(list, {});
    return page;
}

// Message pages use a plain title bar and get no notes card, carry-on parts or keeper, so m_keeper
// stays null on them.
QWidget *SectionDetailScreen::_buildMessageView(QWidget *message)
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new TitleBar(m_title);
    bar->setGradient(QColor::fromRgba(kAccent), QColor::fromRgba(kTitleBarTo));
    layout->addWidget(bar);
    layout->addWidget(centred(message), 1);
    return view;
}

QWidget *SectionDetailScreen::_buildParseError(const QString &error, const QString &content)
{
    qDebug().noquote() << "=== PARSE ERROR ===";
    qDebug().noquote() << "Error: " + error;
    // C++ exceptions carry no trace of where they were thrown.
    qDebug().noquote() << "Stack: (not recorded)";
    // Logs the length and the first 200 characters, enough to find the text that failed without
    // flooding the log.
    qDebug().noquote() << "Content length: " + QString::number(content.size());
    qDebug().noquote() << "Content preview: " + content.left(kPreviewLength);

    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    auto *icon = new QLabel(icons::text(kErrorIcon));
    icon->setFont(theme::iconFont(48));
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("color:%1;").arg(QColor::fromRgba(kErrorRed).name()));
    layout->addWidget(icon);
    layout->addWidget(messageLabel(QStringLiteral("解析错误: ") + error, kErrorRed));
    return _buildMessageView(box);
}

QWidget *SectionDetailScreen::_buildReadMark()
{
    auto *mark = new ReadMark;
    // Built from the current flags; _loadReadState updates the mark later if it finishes after the
    // page is built.
    mark->setState(m_read, m_lastSection);
    connect(mark, &ReadMark::clicked, this, [this] {
        // A read mark already lets clicks pass through, and this check also drops a click that
        // arrives after m_read was set.
        if (!m_read)
            _markCurrentRead();
    });
    m_readMark = mark;
    return mark;
}

QCoro::Task<> SectionDetailScreen::_markCurrentRead()
{
    QPointer<SectionDetailScreen> self(this);
    // Busy while storing, so a second click cannot start a second store.
    if (m_readMark)
        m_readMark->setBusy(true);
    try {
        co_await AccessService::markRead(m_stageId, m_sectionId);
    } catch (...) {
        if (!self)
            co_return;
        // Not stored: the button stays, nothing claims the section is read.
        qDebug().noquote() << "Cannot mark the section read:" << m_sectionId;
        if (m_readMark)
            m_readMark->setBusy(false);
        co_return;
    }
    if (!self)
        co_return;
    // m_read is set even when the mark is gone, so a page built later shows it read.
    m_read = true;
    if (m_readMark) {
        m_readMark->setBusy(false);
        m_readMark->setState(true, m_lastSection);
    }
    Toast::show(this, m_lastSection ? QStringLiteral("这一程已经读完，下一程在等你") : QStringLiteral("这一里路已经走完"));
}

} // namespace vz
