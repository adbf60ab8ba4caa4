/*
 * Shows today's devotional in one tab: a turning arc while DevotionalService::today() is pending,
 * then either a clickable card with the day's title, clamped passage and source followed by an
 * explanation card, or a single failure card. The constructor shows the spinner body at once and
 * connects to the service result. When the result arrives, it is stored in _future and _rebuild
 * swaps the body for a ReadingColumn of cards. Every rebuild throws away the previous body and
 * builds all cards again, which is also how a theme change reaches this page. Tapping today's card
 * pushes a DevotionalDetailScreen for the stored entry.
 */
#include "screens/devotional/devotional_page.h"

#include "nav/navigator.h"
#include "screens/devotional/clamped_text.h"
#include "screens/devotional/devotional_detail_screen.h"
#include "screens/devotional/reading_column.h"
#include "services/devotional_service.h"
#include "theme/icons.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/theme_follower.h"
#include "widgets/title_bar.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vz {

namespace {

// Caps the reading column's width; narrower windows use their full width less the page padding.
constexpr int kContentMaxWidth = 720;
constexpr int kCardGap = 12;
constexpr int kCardPadding = 16;
constexpr int kBadgeSize = 32;
constexpr int kBadgeIconPx = 18;
// Number of lines the passage preview on today's card is clamped to.
constexpr int kPassageLines = 3;
constexpr qreal kTodayBorderWidth = 1.5;

const QString kExplanation = QStringLiteral(
    "每天的亮光经文取自手册各程中「路上的灯」，工作日依次轮换一段；周日不读经文，"
    "请放下屏幕，到线下与弟兄姊妹见面、一同聚会。");

QColor accent()
{
    // Every accent on this page comes from the theme's seed colour: badges, today's border, title
    // and arrow, and the spinner.
    return QColor::fromRgba(theme::kSeed);
}

QString css(const QColor &c)
{
    // Formats the colour as #AARRGGBB, so its alpha is kept in the style-sheet string.
    return c.name(QColor::HexArgb);
}

// A round accent badge holding a white icon.
QLabel *makeBadge(char16_t icon)
{
    auto *badge = new QLabel(icons::text(icon));
    badge->setFont(theme::iconFont(kBadgeIconPx));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(kBadgeSize, kBadgeSize);
    badge->setStyleSheet(QStringLiteral("background:%1;color:white;border-radius:%2px;")
                             .arg(css(accent()))
                             .arg(kBadgeSize / 2));
    return badge;
}

QLabel *makeLabel(const QString &text, const QFont &font, const QColor &color, bool wrap = false)
{
    auto *label = new QLabel(text);
    label->setFont(font);
    label->setWordWrap(wrap);
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(css(color)));
    return label;
}

// A turning arc while today's entry is on its way.
class BusyIndicator final : public QWidget {
public:
    BusyIndicator()
    {
        setFixedSize(40, 40);
        auto *spin = new QVariantAnimation(this);
        spin->setStartValue(0.0);
        spin->setEndValue(360.0);
        spin->setDuration(1000);
        // A loop count of -1 repeats without end; the animation is a child of the indicator, so it
        // is deleted with it.
        spin->setLoopCount(-1);
        connect(spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_angle = v.toReal();
            update();
        });
        spin->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(accent(), 4, Qt::SolidLine, Qt::RoundCap));
        // QPainter arc angles are in sixteenths of a degree. The 270° span leaves a quarter gap,
        // and negating the start angle turns the arc clockwise as m_angle runs from 0 to 360 each
        // second. The 4 px inset keeps the 4 px round-capped pen inside the 40×40 widget.
        p.drawArc(rect().adjusted(4, 4, -4, -4), int(-m_angle * 16), 270 * 16);
    }

private:
    qreal m_angle = 0;
};

} // namespace

DevotionalPage::DevotionalPage(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The title bar is added once and stays above every body that _rebuild swaps in below it.
    m_layout->addWidget(new TitleBar(QStringLiteral("路灯"), {}, false));
    // _future.done is still false here, so this first build shows the spinner.
    _rebuild();
    // A nullopt result marks a failed load, which _rebuild turns into the failure card; the page
    // is the lambda's context object.
    QCoro::connect(DevotionalService::today(), this, [this](std::optional<DevotionalEntry> entry) {
        _future = {true, std::move(entry)};
        _rebuild();
    });
    // The theme may change on the settings screen above this tab.
    new ThemeFollower(this, [this] {
        if (m_body)
            _rebuild();
    });
}

void DevotionalPage::_rebuild()
{
    // deleteLater defers the deletion to the event loop, so a rebuild started from a signal of the
    // old body does not delete it under its caller; hiding it keeps it off screen until then.
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    // While pending, a centred spinner fills the body with stretch 1 and no cards are built.
    if (!_future.done) {
        m_body = new QWidget;
        auto *center = new QVBoxLayout(m_body);
        center->addWidget(new BusyIndicator, 0, Qt::AlignCenter);
        m_layout->addWidget(m_body, 1);
        m_body->show();
        return;
    }
    auto *scroll = new ReadingColumn(kContentMaxWidth, theme::kPagePadding);
    QVBoxLayout *list = scroll->column();
    // Done with an entry gives today's card, a 12 px gap and the explanation; done without one
    // gives only the failure card.
    if (_future.entry) {
        list->addWidget(_buildTodayCard(*_future.entry));
        list->addSpacing(kCardGap);
        list->addWidget(_buildExplanationCard());
    } else {
        list->addWidget(_buildFailureCard());
    }
    // The trailing stretch takes the spare height, so the cards stay at the top of a tall window.
    list->addStretch(1);
    m_body = scroll;
    m_layout->addWidget(m_body, 1);
    m_body->show();
}

QWidget *DevotionalPage::_buildTodayCard(const DevotionalEntry &entry)
{
    const auto &pal = theme::current();
    auto *card = new Card;
    card->setObjectName(QStringLiteral("todayCard"));
    // The accent border sets today's card apart from the explanation card.
    card->setBorder(accent(), kTodayBorderWidth);
    card->setClickable(true);
    card->setAccessibleName(entry.title);
    // _openDetail reads the entry from _future, not from this parameter.
    connect(card, &Card::clicked, this, &DevotionalPage::_openDetail);
    auto *box = new QVBoxLayout(card);
    // The horizontal margins add Card::kShadow to the 16 px padding; the vertical ones are the
    // padding alone.
    box->setContentsMargins(kCardPadding + Card::kShadow, kCardPadding, kCardPadding + Card::kShadow, kCardPadding);
    box->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    // On a Sunday only the badge icon and the heading change; the title, passage and source still
    // come from the entry.
    header->addWidget(makeBadge(entry.isSunday ? icons::kChurch : icons::kToday));
    header->addWidget(makeLabel(entry.isSunday ? QStringLiteral("今日 · 周日") : QStringLiteral("今日亮光"),
                                theme::font(16, QFont::Bold), pal.text));
    header->addStretch(1);
    box->addLayout(header);

    auto *title = makeLabel(entry.title, theme::font(19, QFont::Bold), accent(), true);
    title->setObjectName(QStringLiteral("todayTitle"));
    box->addWidget(title);

    // The display text, passed through devotional::cardPassage, is clamped to kPassageLines (3)
    // lines.
    auto *passage = new ClampedText(devotional::cardPassage(entry.displayText()), kPassageLines);
    passage->setObjectName(QStringLiteral("todayPassage"));
    passage->setFont(theme::font(15));
    passage->setColor(pal.textMedium);
    box->addWidget(passage);

    auto *footer = new QHBoxLayout;
    auto *source = makeLabel(entry.sourceLabel, theme::font(12), pal.textSmall);
    source->setObjectName(QStringLiteral("todaySource"));
    // Stretch 1 gives the source the spare width, pushing the arrow to the right edge.
    footer->addWidget(source, 1);
    auto *arrow = makeLabel(icons::text(icons::kArrowForward), theme::iconFont(18), accent());
    footer->addWidget(arrow);
    box->addLayout(footer);
    return card;
}

QWidget *DevotionalPage::_buildExplanationCard()
{
    const auto &pal = theme::current();
    auto *card = new Card;
    auto *box = new QVBoxLayout(card);
    box->setContentsMargins(kCardPadding + Card::kShadow, kCardPadding, kCardPadding + Card::kShadow, kCardPadding);
    box->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(makeBadge(icons::kLightbulb));
    header->addWidget(makeLabel(QStringLiteral("亮光说明"), theme::font(16, QFont::Bold), pal.text));
    header->addStretch(1);
    box->addLayout(header);
    auto *text = makeLabel(kExplanation, theme::font(14), pal.textMedium, true);
    text->setObjectName(QStringLiteral("explanationText"));
    box->addWidget(text);
    return card;
}

QWidget *DevotionalPage::_buildFailureCard()
{
    auto *card = new Card;
    card->setObjectName(QStringLiteral("failureCard"));
    auto *box = new QVBoxLayout(card);
    // Four extra pixels above and below give the single message line more room than the padding of
    // the other cards.
    box->setContentsMargins(kCardPadding + Card::kShadow, kCardPadding + 4, kCardPadding + Card::kShadow,
                            kCardPadding + 4);
    box->addWidget(makeLabel(QStringLiteral("今日亮光加载失败"), theme::font(15), theme::current().textMedium));
    return card;
}

void DevotionalPage::_openDetail()
{
    // Ignores a click when no entry is stored; with no Navigator ancestor, no screen is created.
    if (!_future.entry)
        return;
    if (auto *nav = Navigator::of(this))
        nav->push(new DevotionalDetailScreen(*_future.entry));
}

void DevotionalPage::paintEvent(QPaintEvent *)
{
    // ReadingColumn and its content are transparent, so this fill in the current theme's
    // background is what shows behind the cards.
    QPainter(this).fillRect(rect(), theme::current().background);
}

} // namespace vz
