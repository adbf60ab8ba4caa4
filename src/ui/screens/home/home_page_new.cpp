/*
 * Builds the home tab: a title bar with a search button over a stack whose scroll area holds the
 * banner, the resume card, the framing cards and a reflowing grid of stage cards. The index JSON
 * and the progress summary are loaded at the same time and may arrive in either order. _showIndex
 * builds the body and shows any progress that came first, and _showProgress adds the banner once a
 * body exists. Resizes of the scroll area reach eventFilter, which applies the width rules. Clicks
 * on the cards go through _open, which pushes the screen on the nearest Navigator.
 */
#include "screens/home/home_page_new.h"

#include "content/content_service.h"
#include "journey/handbook_outline.h"
#include "nav/navigator.h"
#include "platform/environment.h"
#include "screens/conclusion/conclusion_screen.h"
#include "screens/home/resume_card.h"
#include "screens/home/stage_progress_row.h"
#include "screens/preface/preface_screen.h"
#include "screens/search/search_screen.h"
#include "screens/stage/stage_detail_screen_new.h"
#include "services/access_service.h"
#include "theme/icons.h"
#include "theme/theme.h"
#include "widgets/loading_page.h"
#include "widgets/card.h"
#include "widgets/elided_label.h"
#include "widgets/focus_moves.h"
#include "widgets/reflow_grid.h"
#include "widgets/title_bar.h"

#include <QDebug>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz {

namespace {
const auto kIndexAsset = QStringLiteral("assets/data/index.json");
const auto kFallbackTitle = QStringLiteral("Vuzered");

// Gradient pairs: brown for the banner and the preface, green for the conclusion.
constexpr QRgb kBrownFrom = 0xFF8B7355;
constexpr QRgb kBrownTo = 0xFF6B5344;
constexpr QRgb kGreenFrom = 0xFF6B8E6B;
constexpr QRgb kGreenTo = 0xFF4A6B4A;
constexpr QRgb kStageText = theme::kBrownText;
constexpr QRgb kGrey = 0xFF8A8178;
constexpr int kStageCardRadius = 16;
constexpr int kFramingRadius = 16;
constexpr int kSectionGap = 12;
// Alpha of the shadow under framing and stage cards, taken from each gradient's end colour.
constexpr double kStageShadowOpacity = 0.3;

constexpr char16_t kIconQuote = 0xe244;  // format_quote
constexpr char16_t kIconFlag = icons::kFlag;
constexpr char16_t kIconBook = icons::kMenuBook;

QLabel *textLabel(const QString &text, int px, int weight, const QString &color)
{
    auto *l = new QLabel(text);
    l->setFont(theme::font(px, weight));
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(color));
    return l;
}

QLabel *iconLabel(char16_t code, int px, const QString &color)
{
    auto *l = new QLabel(icons::text(code));
    l->setFont(theme::iconFont(px));
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(color));
    return l;
}

// Formats the colour as #AARRGGBB, so its alpha is kept in style-sheet strings.
QString css(QRgb c)
{
    return QColor::fromRgba(c).name(QColor::HexArgb);
}

// The title bar's way into the whole-handbook search (Ctrl+F does the same).
QToolButton *searchButton(QWidget *page)
{
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("homeSearch"));
    button->setText(icons::text(icons::kSearch));
    button->setFont(theme::iconFont(24));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(QStringLiteral("搜索全书"));
    button->setToolTip(QStringLiteral("搜索全书 (Ctrl+F)"));
    button->setStyleSheet(QStringLiteral("QToolButton{color:white;border:none;padding:6px;border-radius:18px;}"
                                         "QToolButton:hover,QToolButton:focus{background:rgba(255,255,255,40);}"));
    // Search is opened from the page passed in, not from the button.
    QObject::connect(button, &QToolButton::clicked, page, [page] { openSearch(page); });
    return button;
}
} // namespace

HomePageNew::HomePageNew(QWidget *parent)
    : QWidget(parent), m_titleBar(new TitleBar(kFallbackTitle, {}, false)), m_stack(new QStackedLayout),
      m_scroll(new QScrollArea)
{
    // The scroll area is made the stack's current widget only in _showIndex, after the body is
    // built.
    setUpLoadingPage(this, m_titleBar, m_stack, m_scroll);
    m_titleBar->addTrailing(searchButton(this));
    // Resizes of the scroll area reach eventFilter, which reapplies the width rules.
    m_scroll->installEventFilter(this);

    // Both started at once; each result is dropped if the tab is gone by then.
    _loadIndexData();
    _loadProgress();
}

void HomePageNew::_loadIndexData()
{
    QCoro::connect(ContentService::loadJsonAsset(kIndexAsset), this, [this](Json index) { _showIndex(std::move(index)); });
}

void HomePageNew::_loadProgress()
{
    QCoro::connect(_progressSummary(), this, [this](home::ProgressSummary s) { _showProgress(s); });
}

// Uses the same fallbacks as storedFigures, but also logs a std::exception's message; a failed
// snapshot leaves an empty map and weekly 0.
QCoro::Task<home::ProgressSummary> HomePageNew::_progressSummary()
{
    ReadMap map;
    int weekly = 0;
    try {
        map = (co_await AccessService::localSnapshot()).readMap;
        const QVariantMap progress = co_await AccessService::getWeeklyProgress();
        weekly = progress.value(QStringLiteral("readCount"), 0).toInt();
    } catch (const std::exception &e) {
        qDebug() << "Progress not available:" << e.what();
    } catch (...) {
        qDebug() << "Progress not available";
    }
    co_return home::summarize(map, weekly, Environment::current().clock->now());
}

void HomePageNew::_showIndex(Json index)
{
    // Once m_index is set, showEvent rereads the figures whenever the page is shown again.
    m_index = std::move(index);
    const Json &idx = *m_index;
    // A missing title falls back to kFallbackTitle.
    m_titleBar->setTitle(jsonString(idx, "title", kFallbackTitle));
    m_titleBar->setSubtitle(jsonString(idx, "subtitle"));

    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setSpacing(kSectionGap);

    const QString version = jsonString(idx, "version");
    // No version label is added when the index has none.
    if (!version.isEmpty()) {
        auto *label = textLabel(version, 11, QFont::Normal, css(kBrownFrom));
        label->setObjectName(QStringLiteral("versionLabel"));
        label->setStyleSheet(QStringLiteral("color:%1;background:rgba(139,115,85,28);border-radius:9px;"
                                            "padding:2px 10px;")
                                 .arg(css(kBrownFrom)));
        m_bodyLayout->addWidget(label, 0, Qt::AlignHCenter);
    }

    auto *arrows = new focus::ArrowKeys(this);
    m_resumeCard = new ResumeCard;
    connect(m_resumeCard, &Card::clicked, this, [this] { openResume(); });
    arrows->watch(m_resumeCard);
    // Inserted at 0, above the version label; _showProgress later inserts the banner at 0 above
    // it. Final order: banner, resume card, version, preface, heading, tagline, grid, conclusion,
    // stretch.
    m_bodyLayout->insertWidget(0, m_resumeCard);
    Card *preface = _buildFramingCard(kIconBook, QStringLiteral("前言"), QStringLiteral("在地上，慢慢长成"),
                                      QStringLiteral("一棵树的故事，和一群路人的故事"), kBrownFrom, kBrownTo);
    // The card is captured so _open can use it as the focus return target when the preface closes.
    connect(preface, &Card::clicked, this, [this, preface] { _open(new PrefaceScreen, preface); });
    arrows->watch(preface);
    m_bodyLayout->addWidget(preface);

    const Json &stages = jsonArray(idx, "stages");
    // The count in the heading comes from the length of the stages array.
    m_bodyLayout->addWidget(_buildHeadingRow(int(stages.size())));
    auto *line = textLabel(QStringLiteral("从呼召根源到传承守护，一条灵命长河"), 13, QFont::Normal, css(kGrey));
    line->setWordWrap(true);
    m_bodyLayout->addWidget(line);

    m_grid = new ReflowGrid;
    m_grid->setSpacing(home::kStageGridGap);
    // Position i is passed on so each card's id, number and colours can depend on its place in the
    // list.
    for (std::size_t i = 0; i < stages.size(); ++i)
        m_grid->addCell(_buildStageCard(stages[i], int(i)));
    m_bodyLayout->addWidget(m_grid);

    Card *conclusion = _buildFramingCard(kIconFlag, QStringLiteral("全书结语"), QStringLiteral("在地上，一程一里，慢慢前行"),
                                         QStringLiteral("持续成长的群体——沙龙，是路，不是终点"), kGreenFrom, kGreenTo);
    connect(conclusion, &Card::clicked, this, [this, conclusion] { _open(new ConclusionScreen, conclusion); });
    arrows->watch(conclusion);
    m_bodyLayout->addWidget(conclusion);
    m_bodyLayout->addStretch(1);

    m_scroll->setWidget(body);
    m_scroll->widget()->setAutoFillBackground(false); // the page colour shows through
    // Progress that arrived before the index is shown now; otherwise the result of _loadProgress
    // builds the banner later.
    if (m_progress)
        _showProgress(*m_progress);
    _applyWidthRules();
    m_stack->setCurrentWidget(m_scroll);
    // A fresh read fills the stage counts and the resume card; _updateBanner builds the banner
    // here if neither earlier path has done so.
    _refreshFigures();
}

void HomePageNew::_showProgress(const home::ProgressSummary &summary)
{
    m_progress = summary;
    // Returns when the body is not built yet or a banner already exists; either way only
    // m_progress changes, and later texts go through _updateBanner.
    if (!m_bodyLayout || m_banner)
        return; // shown when the page is built
    m_banner = _buildProgressBanner(summary);
    m_bodyLayout->insertWidget(0, m_banner);
}

QWidget *HomePageNew::_buildProgressBanner(const home::ProgressSummary &s)
{
    auto *card = new Card;
    card->setObjectName(QStringLiteral("progressBanner"));
    card->setGradient(QColor::fromRgba(kBrownFrom), QColor::fromRgba(kBrownTo));
    card->setShadowColor(QColor(107, 83, 68, 90));
    card->setRadius(kFramingRadius);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);

    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    const bool started = s.currentStage >= 1;
    // A stage of 0 or below counts as not started and shows the start texts instead of a stage
    // number.
    auto *stage = textLabel(started ? QStringLiteral("第 %1 程").arg(s.currentStage) : QStringLiteral("启程"), 26,
                            QFont::Bold, QStringLiteral("white"));
    // _updateBanner and _applyFigures find these labels again by their object names.
    stage->setObjectName(QStringLiteral("bannerStage"));
    auto *stageLine = textLabel(started ? QStringLiteral("你读到这里") : QStringLiteral("今日启程，走向旷野"), 13,
                                QFont::Normal, QStringLiteral("rgba(255,255,255,220)"));
    stageLine->setObjectName(QStringLiteral("bannerStageLine"));
    left->addWidget(stage);
    left->addWidget(stageLine);
    row->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    auto *streak = textLabel(QStringLiteral("连续 %1 天").arg(s.streak), 15, QFont::Bold, QStringLiteral("white"));
    streak->setObjectName(QStringLiteral("bannerStreak"));
    auto *weekly = textLabel(QStringLiteral("本周已读 %1 里").arg(s.weeklyRead), 13, QFont::Normal,
                             QStringLiteral("rgba(255,255,255,220)"));
    weekly->setObjectName(QStringLiteral("bannerWeekly"));
    right->addWidget(streak, 0, Qt::AlignRight);
    right->addWidget(weekly, 0, Qt::AlignRight);
    right->addStretch(1);
    row->addLayout(right);
    column->addLayout(row);

    auto *verseBox = new QFrame;
    verseBox->setObjectName(QStringLiteral("verseBox"));
    verseBox->setStyleSheet(QStringLiteral("#verseBox{background:rgba(255,255,255,34);border-radius:10px;}"));
    auto *verseRow = new QHBoxLayout(verseBox);
    verseRow->setContentsMargins(12, 8, 12, 8);
    verseRow->setSpacing(8);
    verseRow->addWidget(iconLabel(kIconQuote, 20, QStringLiteral("rgba(255,255,255,200)")), 0, Qt::AlignTop);
    // The verse is elided to two lines.
    auto *verse = new ElidedLabel(s.verse, 2);
    verse->setObjectName(QStringLiteral("bannerVerse"));
    verse->setFont(theme::font(14));
    verse->setColor(Qt::white);
    verseRow->addWidget(verse, 1);
    column->addWidget(verseBox);
    card->setAccessibleName(stage->text());
    return card;
}

Card *HomePageNew::_buildFramingCard(char16_t icon, const QString &heading, const QString &title,
                                     const QString &line, QRgb from, QRgb to)
{
    auto *card = new Card;
    card->setGradient(QColor::fromRgba(from), QColor::fromRgba(to));
    // The shadow takes the gradient's end colour at 0.3 alpha.
    QColor shadow = QColor::fromRgba(to);
    shadow.setAlphaF(kStageShadowOpacity);
    card->setShadowColor(shadow);
    card->setRadius(kFramingRadius);
    card->setClickable(true);
    card->setAccessibleName(heading);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(20, 14, 16, 14);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(iconLabel(icon, 18, QStringLiteral("rgba(255,255,255,230)")));
    head->addWidget(textLabel(heading, 13, QFont::Normal, QStringLiteral("rgba(255,255,255,230)")));
    head->addStretch(1);
    texts->addLayout(head);
    texts->addWidget(textLabel(title, 18, QFont::Bold, QStringLiteral("white")));
    auto *sub = new ElidedLabel(line, 1);
    sub->setFont(theme::font(13));
    sub->setColor(QColor(255, 255, 255, 215));
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    row->addWidget(iconLabel(icons::kChevronRight, 24, QStringLiteral("rgba(255,255,255,200)")), 0, Qt::AlignVCenter);
    return card;
}

QWidget *HomePageNew::_buildHeadingRow(int stageCount)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 6, 2, 0);
    layout->addWidget(textLabel(QStringLiteral("二十四程旅程"), 18, QFont::Bold, css(theme::kBrownText)));
    layout->addStretch(1);
    auto *count = textLabel(QStringLiteral("共%1程").arg(stageCount), 13, QFont::Normal, css(kGrey));
    count->setObjectName(QStringLiteral("stageCount"));
    layout->addWidget(count);
    return row;
}

Card *HomePageNew::_buildStageCard(const Json &record, int position)
{
    // Each helper gets the card's position as well as its record.
    const QString id = home::stageCardId(record, position);
    const QString number = home::stageCardNumber(record, position);
    const QString title = jsonString(record, "title");
    const QString subtitle = jsonString(record, "subtitle");
    const auto [from, to] = home::stageColors(position);

    auto *card = new Card;
    card->setGradient(QColor::fromRgba(from), QColor::fromRgba(to));
    QColor shadow = QColor::fromRgba(to);
    shadow.setAlphaF(kStageShadowOpacity);
    card->setShadowColor(shadow);
    card->setRadius(kStageCardRadius);
    card->setClickable(true);
    const QString label = QStringLiteral("第%1程").arg(number);
    // The accessible name is the stage label alone when the title is empty; otherwise it is the
    // label, a space and the title.
    card->setAccessibleName(title.isEmpty() ? label : label + QLatin1Char(' ') + title);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(6, 4, 6, 6);
    column->setSpacing(2);
    column->addStretch(1);
    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    top->addStretch(1);
    auto *chip = textLabel(label, 10, QFont::Normal, css(kStageText));
    chip->setStyleSheet(QStringLiteral("color:%1;background:rgba(255,255,255,190);border-radius:7px;padding:0 4px;")
                            .arg(css(kStageText)));
    top->addWidget(chip);
    auto *titleLabel = new ElidedLabel(title, 1);
    titleLabel->setFont(theme::font(14, QFont::Bold));
    titleLabel->setColor(QColor::fromRgba(kStageText));
    top->addWidget(titleLabel);
    top->addStretch(1);
    column->addLayout(top);
    auto addLine = [&](const QString &text, int px, QColor color) {
        auto *l = new ElidedLabel(text, 1);
        l->setFont(theme::font(px));
        l->setColor(color);
        l->setAlignment(Qt::AlignCenter);
        column->addWidget(l);
    };
    // The subtitle line is added only when a subtitle exists; the meta line is always added, at
    // 75% alpha.
    if (!subtitle.isEmpty())
        addLine(subtitle, 12, QColor::fromRgba(kStageText));
    QColor meta = QColor::fromRgba(kStageText);
    meta.setAlphaF(0.75);
    addLine(home::stageMeta(record), 11, meta);
    auto *progress = new StageProgressRow(QColor::fromRgba(kStageText));
    const journey::StageOutline *outline = journey::findStage(journey::handbookOutline(), id);
    // The row is kept with its stage id and numbered list, which is empty when the outline has no
    // such stage, so _applyFigures can set its count.
    m_stageRows.append({progress, id, outline ? outline->numbered : QStringList()});
    auto *progressLine = new QHBoxLayout;
    progressLine->setContentsMargins(8, 2, 8, 0);
    progressLine->addWidget(progress);
    column->addLayout(progressLine);
    column->addStretch(1);

    // The lambda holds its own id and record, so each click builds a new stage screen from them.
    connect(card, &Card::clicked, this, [this, card, id, record] { _open(new StageDetailScreenNew(id, record), card); });
    return card;
}

void HomePageNew::_open(Screen *screen, QWidget *card)
{
    Navigator *nav = Navigator::of(this);
    if (!nav) {
        // With no navigator ancestor the screen is never pushed, so it is deleted here rather than
        // leaked.
        delete screen;
        return;
    }
    if (card)
        focus::returnOnClose(screen, card);
    nav->push(screen);
}

void HomePageNew::_applyWidthRules()
{
    // Before the index is built there is no body or grid, so resizes do nothing; _showIndex
    // applies the rules once the body exists.
    if (!m_bodyLayout)
        return;
    const int width = m_scroll->width();
    const int height = m_scroll->height();
    const int margin = int(home::bodySideMargin(width));
    m_bodyLayout->setContentsMargins(margin, home::kBodyVerticalMargin, margin, home::kBodyVerticalMargin);
    m_grid->setColumns(home::stageGridColumns(width));
    // The cell aspect depends on the scroll area's width and height and on the number of stage
    // cards.
    m_grid->setCellAspect(home::stageCardAspect(width, height, int(m_grid->cells().size())));
}

bool HomePageNew::eventFilter(QObject *watched, QEvent *event)
{
    // A resize is not consumed here; it still falls through to the base filter.
    if (watched == m_scroll && event->type() == QEvent::Resize)
        _applyWidthRules();
    // The banner's "你读到这里" opens the last reading place, as the resume card does.
    if (watched->property("resumeLink").toBool()) {
        const bool click = event->type() == QEvent::MouseButtonRelease;
        const bool key = event->type() == QEvent::KeyPress
            && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter
                || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space);
        if (click || key) {
            openResume();
            // Consumed, so the label does not also handle it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HomePageNew::paintEvent(QPaintEvent *)
{
    // Fills with the fixed page background, which shows through the transparent scroll content.
    QPainter(this).fillRect(rect(), QColor::fromRgba(theme::kPageBackground));
}

} // namespace vz
