/*
 * Builds one stage's page in two independent asynchronous steps: the constructor shows a loading
 * page, then starts loading the stage file and the ids of the sections already read. When the file
 * arrives, _build swaps the loading view for either a failure label or the content column, which
 * holds the perspective card, the text cards, the section grid and the stopover card. When the
 * read ids arrive, before or after the build, _applyReadIds marks whichever section cards exist at
 * that moment. Clicking a section pushes a section screen, and closing that screen reloads the
 * read ids. Resizes of the scroll area, caught through the event filter, recompute the grid's
 * columns and cell aspect.
 */
#include "screens/stage/stage_detail_screen_new.h"

#include "content/content_service.h"
#include "content/identifiers.h"
#include "content/stage_rules.h"
#include "export/pdf_export_flow.h"
#include "nav/navigator.h"
#include "screens/section/section_detail_screen.h"
#include "screens/stage/section_card.h"
#include "services/access_service.h"
#include "services/notes_service.h"
#include "theme/icons.h"
#include "theme/paper.h"
#include "theme/theme.h"
#include "widgets/loading_page.h"
#include "widgets/card.h"
#include "widgets/focus_moves.h"
#include "widgets/reflow_grid.h"
#include "widgets/title_bar.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz {

namespace {
// The gold pair fills the perspective card's gradient and the green pair fills the stopover card.
constexpr QRgb kGoldFrom = 0xFFD4A574;
constexpr QRgb kGoldTo = 0xFFC9A96E;
constexpr QRgb kGreenFrom = 0xFF6B8E6B;
constexpr QRgb kGreenTo = 0xFF4A6B4A;
constexpr QRgb kBrown = 0xFF8B7355;
constexpr QRgb kBodyText = 0xFF4A4036;
// Background and accent pairs for the guide, privacy and notice text cards; textCard reuses each
// accent at 25% alpha for the card's border.
constexpr QRgb kGuideBackground = 0xFFEFF6EA;
constexpr QRgb kGuideAccent = 0xFF5A8A5A;
constexpr QRgb kPrivacyBackground = 0xFFFFF3E0;
constexpr QRgb kPrivacyAccent = 0xFFE65100;
constexpr QRgb kNoticeBackground = 0xFFFFF8E1;
constexpr QRgb kNoticeAccent = 0xFFB08A2E;
// Spacing of the content column, so it is also the gap above the stopover card.
constexpr int kCardGap = 12;
constexpr int kLargeRadius = 16;

constexpr char16_t kIconPrivacyTip = 0xf0dc;
constexpr char16_t kIconInfoOutline = 0xe88f;
constexpr char16_t kIconPauseCircle = 0xe1a2;

using theme::css;

// The colour goes through theme::inkOnPaper before it is written into the style sheet. Wrapped
// labels are also made selectable with the mouse.
QLabel *textLabel(const QString &text, int px, int weight, QColor color, bool wrap = false)
{
    auto *l = new QLabel(text);
    l->setFont(theme::font(px, weight));
    // A transparent background lets the card's own fill or gradient show behind the text.
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(css(theme::inkOnPaper(color))));
    l->setWordWrap(wrap);
    if (wrap)
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// The glyph comes from icons::text and is drawn in the icon font, coloured the same way textLabel
// colours its text.
QLabel *iconLabel(char16_t code, int px, QColor color)
{
    auto *l = new QLabel(icons::text(code));
    l->setFont(theme::iconFont(px));
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(css(theme::inkOnPaper(color))));
    return l;
}

// A card with an icon and a heading above a wrapped text.
Card *textCard(char16_t icon, const QString &heading, const QString &text, QRgb background, QRgb accent,
               const QString &objectName)
{
    auto *card = new Card;
    card->setObjectName(objectName);
    card->setColor(theme::onPaper(background));
    // The border is the accent colour at a quarter of its opacity.
    QColor border = QColor::fromRgba(accent);
    border.setAlphaF(0.25);
    card->setBorder(border, 1);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(18, 14, 18, 16);
    column->setSpacing(8);
    // With a heading, the icon and heading sit on one row and the 14 px text goes below them.
    // Without a heading, as on the notice card, the icon is pinned to the top beside a 13 px text
    // that takes all the stretch.
    if (!heading.isEmpty()) {
        auto *head = new QHBoxLayout;
        head->setSpacing(6);
        head->addWidget(iconLabel(icon, 20, QColor::fromRgba(accent)));
        head->addWidget(textLabel(heading, 15, QFont::Bold, QColor::fromRgba(accent)));
        head->addStretch(1);
        column->addLayout(head);
        column->addWidget(textLabel(text, 14, QFont::Normal, QColor::fromRgba(kBodyText), true));
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(iconLabel(icon, 20, QColor::fromRgba(accent)), 0, Qt::AlignTop);
        row->addWidget(textLabel(text, 13, QFont::Normal, QColor::fromRgba(kBodyText), true), 1);
        column->addLayout(row);
    }
    return card;
}

// Any exception is logged and turned into nullopt. _build treats nullopt as a failed load and
// shows the failure label instead of content.
QCoro::Task<std::optional<Json>> loadStageFile(QString path)
{
    try {
        co_return co_await ContentService::loadJsonAsset(path);
    } catch (const std::exception &e) {
        qDebug() << "Stage file not loaded:" << e.what();
    } catch (...) {
        qDebug() << "Stage file not loaded";
    }
    co_return std::nullopt;
}

// A failed lookup yields an empty list, so every section card then shows as unread.
QCoro::Task<QStringList> loadReadIds(QString stageId)
{
    try {
        co_return co_await AccessService::readEverSections(stageId);
    } catch (...) {
        qDebug() << "Read marks not loaded";
    }
    co_return QStringList();
}
} // namespace

QString StageDetailScreenNew::noticeText()
{
    return QStringLiteral("沙龙里分享的故事只留在沙龙里；这份材料供小组同行时使用，请勿外传。");
}

// The title reads as 第N程 followed by the stage title. If the record has no number, the first
// argument is empty, so number 3 with title T gives 第3程 T and no number gives 第程 T. The export
// button does nothing until the stage file has loaded into m_stageFile.
StageDetailScreenNew::StageDetailScreenNew(QString stageId, Json stageRecord, QWidget *parent)
    : Screen(parent), m_stageId(std::move(stageId)), m_stageRecord(std::move(stageRecord)),
      m_stack(new QStackedLayout), m_scroll(new QScrollArea)
{
    const QString title = QStringLiteral("第%1程 %2")
                              .arg(jsonHas(m_stageRecord, "number") ? jsonText(m_stageRecord["number"]) : QString(),
                                   jsonString(m_stageRecord, "title"));
    auto *bar = new TitleBar(title, jsonString(m_stageRecord, "subtitle"));
    auto *exportPdf = bar->addAction(icons::kPictureAsPdf, QStringLiteral("导出为 PDF"));
    exportPdf->setObjectName(QStringLiteral("exportPdfButton"));
    connect(exportPdf, &QToolButton::clicked, this, [this] {
        if (m_stageFile)
            exporting::exportStage(this, m_stageId, m_stageRecord, *m_stageFile);
    });
    setUpLoadingPage(this, bar, m_stack, m_scroll);
    // The filter sees the scroll area's resize events, which drive _applyWidthRules.
    m_scroll->installEventFilter(this);

    // The two loads run independently and may finish in either order. Each completion handler is
    // written to cope with the other not having finished yet.
    _loadStageData();
    _loadReadIds();
}

void StageDetailScreenNew::_loadStageData()
{
    QCoro::connect(loadStageFile(ids::stageFilePath(m_stageId)), this, [this](std::optional<Json> file) {
        // m_loading is cleared even when the file failed to load, because the page is no longer
        // waiting either way.
        m_stageFile = std::move(file);
        m_loading = false;
        _build();
    });
}

void StageDetailScreenNew::_loadReadIds()
{
    QCoro::connect(loadReadIds(m_stageId), this, [this](QStringList ids) {
        // This also runs on every reload after a section screen closes, so readIdsLoaded fires
        // once per arrival, not just once.
        m_readIds = std::move(ids);
        _applyReadIds();
        Q_EMIT readIdsLoaded();
    });
}

void StageDetailScreenNew::_build()
{
    // QScrollArea::setWidget destroys the widget it replaces. The card list and the grid pointer
    // are cleared first so they never point into a deleted widget tree.
    m_cards.clear();
    m_grid = nullptr;
    if (!m_stageFile) {
        auto *failed = textLabel(QStringLiteral("内容加载失败"), 15, QFont::Normal, QColor::fromRgba(kBrown));
        failed->setAlignment(Qt::AlignCenter);
        m_scroll->setWidget(failed);
        m_scroll->widget()->setAutoFillBackground(false); // the page colour shows through
    } else {
        m_scroll->setWidget(_buildContent());
        m_scroll->widget()->setAutoFillBackground(false); // the page colour shows through
        // The read ids may have arrived before these cards existed, when _applyReadIds had an
        // empty m_cards list, so the marks are applied again here.
        _applyReadIds();
        // No resize event is guaranteed after the content is swapped in, so columns and aspect are
        // set right away from the current width.
        _applyWidthRules();
    }
    // Showing the scroll area replaces the loading page in the stacked layout, on failure as well
    // as on success.
    m_stack->setCurrentWidget(m_scroll);
    Q_EMIT contentShown();
}

QWidget *StageDetailScreenNew::_buildContent()
{
    // splitStage supplies the optional perspective, the optional introduction, the section records
    // in order and the optional stopover.
    const stage::StageContent content = stage::splitStage(*m_stageFile, m_stageRecord);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(theme::kPagePadding, theme::kPagePadding, theme::kPagePadding, theme::kPagePadding);
    column->setSpacing(kCardGap);

    if (content.perspective) {
        auto *card = new Card;
        card->setObjectName(QStringLiteral("perspectiveCard"));
        card->setGradient(QColor::fromRgba(kGoldFrom), QColor::fromRgba(kGoldTo));
        card->setRadius(kLargeRadius);
        auto *c = new QVBoxLayout(card);
        c->setContentsMargins(20, 16, 20, 18);
        c->setSpacing(8);
        auto *chip = textLabel(QStringLiteral("👁 核心视角"), 12, QFont::Normal, Qt::white);
        chip->setStyleSheet(
            QStringLiteral("color:white;background:rgba(255,255,255,56);border-radius:10px;padding:2px 10px;"));
        c->addWidget(chip, 0, Qt::AlignLeft);
        auto *persp = textLabel(*content.perspective, 26, QFont::Bold, Qt::white, true);
        persp->setObjectName(QStringLiteral("perspectiveText"));
        c->addWidget(persp);
        if (jsonHas(m_stageRecord, "theme"))
            c->addWidget(textLabel(QStringLiteral("主题: ") + jsonText(m_stageRecord["theme"]), 14, QFont::Normal,
                                   QColor(255, 255, 255, 235), true));
        // The count is the number of section cards in the grid, so eight sections give 共8里.
        auto *count = textLabel(QStringLiteral("共%1里").arg(content.sections.size()), 13, QFont::Normal,
                                QColor(255, 255, 255, 215));
        count->setObjectName(QStringLiteral("perspectiveCount"));
        c->addWidget(count);
        column->addWidget(card);
    }
    // The introduction card needs text that is present and non-empty. The guide and privacy cards
    // come from the stage record rather than the file. The notice card is always added.
    if (content.introduction && !content.introduction->isEmpty())
        column->addWidget(textCard(icons::kMenuBook, QStringLiteral("引言"), *content.introduction, 0xFFFFFFFF, kBrown,
                                   QStringLiteral("introductionCard")));
    const QString guide = jsonString(m_stageRecord, "guide");
    if (!guide.isEmpty())
        column->addWidget(textCard(icons::kLightbulb, QStringLiteral("主题"), guide, kGuideBackground, kGuideAccent,
                                   QStringLiteral("guideCard")));
    const QString privacy = jsonString(m_stageRecord, "privacy_notes");
    if (!privacy.isEmpty())
        column->addWidget(textCard(kIconPrivacyTip, QStringLiteral("隐私提示"), privacy, kPrivacyBackground,
                                   kPrivacyAccent, QStringLiteral("privacyCard")));
    column->addWidget(
        textCard(kIconInfoOutline, {}, noticeText(), kNoticeBackground, kNoticeAccent, QStringLiteral("noticeCard")));

    // The loop index is each card's grid position, and it drives both the card's gradient and,
    // through sectionCardId, its id.
    m_grid = new ReflowGrid;
    m_grid->setSpacing(stage::kSectionGridGap);
    for (int i = 0; i < content.sections.size(); ++i) {
        SectionCard *card = _buildSectionCard(content.sections[i], i);
        m_cards.append(card);
        m_grid->addCell(card);
    }
    column->addWidget(m_grid);

    // The stopover is not a grid cell, so it is not counted in the perspective card's total.
    if (content.stopover)
        column->addWidget(_buildStayCard(*content.stopover)); // the column's spacing is the gap of 12
    column->addStretch(1);
    return body;
}

QPair<QRgb, QRgb> StageDetailScreenNew::_getSectionColors(int position)
{
    return stage::sectionColors(position);
}

SectionCard *StageDetailScreenNew::_buildSectionCard(const Json &record, int position)
{
    // The lambda copies the id, the title and the record, so they stay valid for as long as the
    // connection lives. The section screen's title joins the id and the title, so id 3.2 with
    // title T gives 3.2里 T.
    const QString id = stage::sectionCardId(record, position);
    const QString title = jsonString(record, "title");
    auto *card = new SectionCard(id, title, jsonString(record, "subtitle"), jsonString(record, "location"),
                                 _getSectionColors(position));
    connect(card, &Card::clicked, this, [this, card, id, title, record] {
        // reloadOnReturn is true so that closing the section screen refreshes the green read
        // marks.
        _openSection(id, id + QStringLiteral("里 ") + title, record, card, true);
    });
    return card;
}

Card *StageDetailScreenNew::_buildStayCard(const Json &record)
{
    // When the record lacks a title or an id, both fall back to 驻足.
    const QString title = jsonString(record, "title", QStringLiteral("驻足"));
    const QString id = jsonString(record, "id", QStringLiteral("驻足"));
    const QString subtitle = jsonString(record, "subtitle");
    auto *card = new Card;
    card->setObjectName(QStringLiteral("stayCard"));
    card->setGradient(QColor::fromRgba(kGreenFrom), QColor::fromRgba(kGreenTo));
    card->setRadius(kLargeRadius);
    card->setClickable(true);
    card->setAccessibleName(QStringLiteral("驻足 ") + title);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(18, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(iconLabel(kIconPauseCircle, 34, QColor(255, 255, 255, 230)));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLabel(QStringLiteral("驻足"), 12, QFont::Normal, QColor(255, 255, 255, 210)));
    texts->addWidget(textLabel(title, 17, QFont::Bold, Qt::white));
    if (!subtitle.isEmpty())
        texts->addWidget(textLabel(subtitle, 13, QFont::Normal, QColor(255, 255, 255, 215), true));
    row->addLayout(texts, 1);
    row->addWidget(iconLabel(icons::kArrowForward, 22, QColor(255, 255, 255, 220)));
    auto *arrows = new focus::ArrowKeys(card);
    arrows->watch(card);
    // reloadOnReturn is false here: the stopover is not one of the section cards, so closing its
    // screen does not reload the read marks.
    connect(card, &Card::clicked, this, [this, card, id, title, record] {
        _openSection(id, QStringLiteral("驻足 ") + title, record, card, false);
    });
    return card;
}

void StageDetailScreenNew::_openSection(const QString &sectionId, const QString &title, const Json &record,
                                        QWidget *from, bool reloadOnReturn)
{
    // Without a navigator above this screen, a click does nothing.
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    auto *screen = new SectionDetailScreen(m_stageId, sectionId, title, record);
    // The closed connection is made before the push, so the reload cannot miss the screen closing.
    if (reloadOnReturn)
        connect(screen, &Screen::closed, this, [this] { _loadReadIds(); });
    // When the section screen closes, focus goes back to the card that opened it.
    if (from)
        focus::returnOnClose(screen, from);
    nav->push(screen);
}

// Bookmarks and notes are queried from NotesService on each call. Each card then checks its id
// against the read list and both sets, so a card whose id is in none of them is shown unread and
// without marks.
void StageDetailScreenNew::_applyReadIds()
{
    // The reader's bookmarks and notes are refreshed with the read marks (on return too).
    const QSet<QString> marked = NotesService::sectionsWith(NoteKind::Bookmark, m_stageId);
    const QSet<QString> noted = NotesService::sectionsWith(NoteKind::Note, m_stageId);
    for (SectionCard *card : std::as_const(m_cards)) {
        card->setRead(m_readIds.contains(card->sectionId()));
        card->setReaderMarks(marked.contains(card->sectionId()), noted.contains(card->sectionId()));
    }
}

void StageDetailScreenNew::_applyWidthRules()
{
    // m_grid is null before the build finishes and after a failed load, and then there is nothing
    // to lay out.
    if (!m_grid)
        return;
    // The column count comes from the scroll area's width, not the content's width, and the cell
    // aspect then follows from the column count.
    const int columns = stage::sectionGridColumns(m_scroll->width());
    m_grid->setColumns(columns);
    m_grid->setCellAspect(stage::sectionCellAspect(columns));
}

bool StageDetailScreenNew::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll && event->type() == QEvent::Resize)
        _applyWidthRules();
    // The event is still passed on, so the scroll area handles its own resize as usual.
    return Screen::eventFilter(watched, event);
}

void StageDetailScreenNew::paintEvent(QPaintEvent *)
{
    // The whole screen is painted in the current paper's page colour, which shows through the
    // transparent scroll content set in _build.
    QPainter(this).fillRect(rect(), theme::currentPaper().page);
}

} // namespace vz
