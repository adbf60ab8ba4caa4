/*
 * Gives the preface and the conclusion one loading-then-content frame. The constructor builds the
 * title bar, stack and scroll area; a subclass then calls showTitle and showContent (or
 * showFailure) once its file is loaded. setReadingPlace adds Ctrl+Left/Right moves, and the first
 * showContent after it creates the ResumeKeeper. A restorePlace call that comes before that keeper
 * exists is parked in m_restore and applied when the keeper is made. The static helpers build
 * labels and cards whose colour goes through inkOnPaper and whose size follows the reader's text
 * scale.
 */
#include "screens/preface/framing_page.h"

#include "content/framing_rules.h"
#include "journey/handbook_outline.h"
#include "journey/place_opener.h"
#include "journey/reading_keys.h"
#include "journey/resume_keeper.h"
#include "nav/navigator.h"
#include "theme/icons.h"
#include "theme/paper.h"
#include "theme/theme.h"
#include "widgets/loading_page.h"
#include "widgets/card.h"
#include "widgets/reading_text.h"
#include "widgets/text_size.h"
#include "widgets/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vz {

namespace {
constexpr int kHeaderRadius = 16;
constexpr int kCardGap = 14;
} // namespace

// The text-size helper gets a lambda that returns the scroll area, not the area itself, so it
// reads m_scroll each time it is asked.
FramingPage::FramingPage(const QString &fallbackTitle, QWidget *parent)
    : Screen(parent), m_bar(new TitleBar(fallbackTitle)), m_fallbackTitle(fallbackTitle),
      m_stack(new QStackedLayout), m_scroll(new QScrollArea)
{
    setUpLoadingPage(this, m_bar, m_stack, m_scroll);
    new textsize::PageTextSize(this, [scroll = m_scroll] { return scroll; });
}

// Flushing here stores the last scroll position when the page closes; m_keeper is a QPointer, so a
// keeper already destroyed with the scroll area is skipped.
FramingPage::~FramingPage()
{
    if (m_keeper)
        m_keeper->flush();
}

void FramingPage::setReadingPlace(const journey::Place &place)
{
    m_place = place;
    auto *keys = new journey::ReadingKeys(this);
    // The lambda reads m_place when a key is pressed, so it always starts from the place set last.
    auto go = [this](bool forward) {
        const journey::Outline &outline = journey::handbookOutline();
        const auto target = forward ? journey::nextPlace(outline, *m_place) : journey::previousPlace(outline, *m_place);
        // The flush comes before opening the next page, so this page's position is stored before
        // the navigation starts; at either end of the outline `target` is empty and nothing opens.
        if (m_keeper)
            m_keeper->flush();
        if (target)
            journey::openPlace(Navigator::of(this), *target, this);
    };
    keys->onNext = [go] { go(true); };
    keys->onPrevious = [go] { go(false); };
}

void FramingPage::restorePlace(const journey::ResumePlace &resume)
{
    // Before the first showContent there is no keeper, so the resume waits in m_restore; once the
    // keeper exists it is restored at once.
    if (m_keeper)
        m_keeper->restore(resume);
    else
        m_restore = resume;
}

void FramingPage::showTitle(const Json &file)
{
    m_bar->setTitle(jsonString(file, "title", m_fallbackTitle));
    const auto subtitle = framing::titleBarSubtitle(file);
    // An empty subtitle still takes its line; a blank keeps the label shown.
    m_bar->setSubtitle(subtitle ? (subtitle->isEmpty() ? QStringLiteral(" ") : *subtitle) : QString());
}

void FramingPage::showContent(QWidget *content)
{
    m_loading = false;
    // The widget has to be set before the next line, which reaches it through m_scroll->widget().
    m_scroll->setWidget(content);
    m_scroll->widget()->setAutoFillBackground(false); // the page colour shows through
    m_stack->setCurrentWidget(m_scroll);
    // The keeper is created only once, and only after content is in the scroll area, so a restored
    // position has something to scroll within. m_restore is cleared whether or not it was used.
    if (m_place && !m_keeper) {
        m_keeper = new journey::ResumeKeeper(*m_place, m_scroll, {}, m_scroll);
        if (m_restore)
            m_keeper->restore(*m_restore);
        m_restore.reset();
    }
}

void FramingPage::showFailure(const QString &text)
{
    auto *label = textLabel(text, 15, QFont::Normal, QColor::fromRgba(0xFF8B7355));
    label->setObjectName(QStringLiteral("failureText"));
    label->setAlignment(Qt::AlignCenter);
    // Because the label goes through showContent, a failure also ends loading and, for a reading
    // place, still creates the keeper.
    showContent(label);
}

QWidget *FramingPage::column(QVBoxLayout **layout)
{
    auto *body = new QWidget;
    auto *c = new QVBoxLayout(body);
    // The bottom margin is 8 px larger than the other three sides.
    c->setContentsMargins(theme::kPagePadding, theme::kPagePadding, theme::kPagePadding, theme::kPagePadding + 8);
    c->setSpacing(kCardGap);
    *layout = c;
    return body;
}

QLabel *FramingPage::textLabel(const QString &text, int px, int weight, const QColor &color)
{
    auto *l = new QLabel(text);
    l->setFont(theme::font(px, weight));
    reading::followTextScale(l, px);
    // The colour is written as #AARRGGBB, so its alpha reaches the style sheet.
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(theme::inkOnPaper(color).name(QColor::HexArgb)));
    return l;
}

QLabel *FramingPage::iconLabel(char16_t code, int px, const QColor &color)
{
    auto *l = new QLabel(icons::text(code));
    l->setFont(theme::iconFont(px));
    // Icons grow with the headings they stand beside.
    reading::followTextScale(l, px);
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(theme::inkOnPaper(color).name(QColor::HexArgb)));
    return l;
}

QHBoxLayout *FramingPage::headingRow(char16_t icon, int iconPx, const QString &title, const QColor &color,
                                     bool centred)
{
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    if (centred)
        head->addStretch(1);
    head->addWidget(iconLabel(icon, iconPx, color));
    head->addWidget(textLabel(title, 16, QFont::Bold, color));
    head->addStretch(1);
    return head;
}

QLabel *FramingPage::paragraph(const QString &text, int px, const QColor &color, qreal lineHeight,
                               Qt::Alignment alignment, bool italic)
{
    const reading::TextStyle style{theme::inkOnPaper(color).rgba(), qreal(px), false, italic, lineHeight};
    return new reading::ReadingText(text, style, alignment);
}

Card *FramingPage::headerCard(char16_t icon, const QString &label, const QString &title, QRgb from, QRgb to)
{
    auto *card = new Card;
    card->setObjectName(QStringLiteral("headerCard"));
    // The gradient runs from `from` to `to`; the header text is white at alpha 230 or fully white
    // on top of it.
    card->setGradient(QColor::fromRgba(from), QColor::fromRgba(to));
    card->setRadius(kHeaderRadius);
    auto *c = new QVBoxLayout(card);
    c->setContentsMargins(22, 18, 22, 20);
    c->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(iconLabel(icon, 20, QColor(255, 255, 255, 230)));
    head->addWidget(textLabel(label, 14, QFont::Normal, QColor(255, 255, 255, 230)));
    head->addStretch(1);
    c->addLayout(head);
    c->addWidget(textLabel(title, 22, QFont::Bold, Qt::white));
    return card;
}

void FramingPage::paintEvent(QPaintEvent *)
{
    // The whole page is filled with the current paper colour on every paint; content widgets turn
    // off their own fill so this colour shows through.
    QPainter(this).fillRect(rect(), theme::currentPaper().page);
}

} // namespace vz
