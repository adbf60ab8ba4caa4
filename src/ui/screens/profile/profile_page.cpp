/*
 * Builds the 我的 tab as a title bar with a settings button above a body that is rebuilt in full
 * from three fields: devotional days, this week's read count and a loaded flag. The constructor
 * builds the body once, then starts _loadProfile. _loadProfile rebuilds the body when the weekly
 * count arrives, and a ThemeFollower rebuilds it on theme changes. Each rebuild throws away the
 * previous body and creates new widgets, so the current palette and figures always come from a
 * single pass. The menu cards and the settings button push new screens onto the Navigator found
 * for the page.
 */
#include "screens/profile/profile_page.h"

#include "nav/navigator.h"
#include "screens/devotional/reading_column.h"
#include "screens/notes/notes_screen.h"
#include "screens/prayer/prayer_screen.h"
#include "screens/profile/personal_colors.h"
#include "screens/settings/settings_screen.h"
#include "services/access_service.h"
#include "services/user_service.h"
#include "theme/icons.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/theme_follower.h"
#include "widgets/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz {

namespace {

constexpr int kContentMaxWidth = 720;
constexpr int kCardPadding = 20;
constexpr int kAvatarRadius = 40;
constexpr int kAvatarIconPx = 40;
constexpr int kMenuGap = 20;

using personal::accent;
using personal::secondaryText;
using theme::css;

// The label is a px-by-px square with the glyph centred; callers may enlarge it, as the avatar
// does.
QLabel *makeIcon(char16_t icon, int px, const QColor &color)
{
    auto *label = personal::plainLabel(icons::text(icon), theme::iconFont(px), color);
    label->setFixedSize(px, px);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

ProfilePage::ProfilePage(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    // Zero margins and spacing let the title bar and body run to the page edges.
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto *bar = new TitleBar(QStringLiteral("我的"), {}, false);
    auto *settings = new QToolButton;
    settings->setObjectName(QStringLiteral("settingsButton"));
    settings->setText(icons::text(icons::kSettings));
    settings->setFont(theme::iconFont(24));
    settings->setAutoRaise(true);
    settings->setCursor(Qt::PointingHandCursor);
    settings->setAccessibleName(QStringLiteral("设置"));
    settings->setToolTip(QStringLiteral("设置"));
    settings->setStyleSheet(QStringLiteral("QToolButton{color:white;border:none;padding:6px;border-radius:18px;}"
                                           "QToolButton:hover{background:rgba(255,255,255,40);}"));
    connect(settings, &QToolButton::clicked, this, &ProfilePage::_openSettings);
    bar->layout()->addWidget(settings);
    m_layout->addWidget(bar);
    // The devotional days are read once here; later rebuilds reuse this value.
    m_devotionalDays = UserService::devotionalDays();
    _rebuild();
    _loadProfile();
    // The theme may change on the settings screen above this tab.
    new ThemeFollower(this, [this] {
        // A rebuild rereads theme::current(), so every colour follows the new theme.
        if (m_body)
            _rebuild();
    });
}

QCoro::Task<> ProfilePage::_loadProfile()
{
    // The page may be destroyed while the request is pending; the QPointer detects that after the
    // await.
    QPointer<ProfilePage> self(this);
    int count = 0;
    try {
        const QVariantMap progress = co_await AccessService::getWeeklyProgress();
        count = progress.value(QStringLiteral("readCount"), 0).toInt();
    } catch (...) {
        // Keep 0: the box still shows.
    }
    if (!self)
        co_return;
    m_readThisWeek = count;
    m_loaded = true;
    _rebuild();
}

void ProfilePage::_rebuild()
{
    const auto &pal = theme::current();
    // The old body is taken out of the layout and hidden at once, but deleted through deleteLater,
    // so the deletion waits for the event loop.
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    auto *scroll = new ReadingColumn(kContentMaxWidth, theme::kPagePadding);
    QVBoxLayout *list = scroll->column();

    // The reader's card.
    auto *card = new Card;
    auto *box = new QVBoxLayout(card);
    // Card::kShadow is added to both horizontal sides, so the content keeps 20 px clear of the
    // drawn shadow.
    box->setContentsMargins(kCardPadding + Card::kShadow, kCardPadding, kCardPadding + Card::kShadow, kCardPadding);
    box->setSpacing(0);
    auto *avatar = makeIcon(icons::kPerson, kAvatarIconPx, Qt::white);
    // makeIcon gives a 40x40 label; it is enlarged to 80x80, and a radius of 40 makes it a circle
    // while the glyph stays 40 px and centred.
    avatar->setFixedSize(kAvatarRadius * 2, kAvatarRadius * 2);
    avatar->setStyleSheet(QStringLiteral("color:white;background:%1;border-radius:%2px;")
                              .arg(css(accent()))
                              .arg(kAvatarRadius));
    box->addWidget(avatar, 0, Qt::AlignHCenter);
    box->addSpacing(12);
    box->addWidget(personal::plainLabel(QStringLiteral("行者"), theme::font(20, QFont::Bold), pal.text), 0, Qt::AlignHCenter);
    box->addSpacing(16);
    auto *figures = new QHBoxLayout;
    figures->addStretch(1);
    figures->addWidget(_buildStat(QString::number(m_devotionalDays), QStringLiteral("光照天数")));
    figures->addStretch(1);
    // The post count is always "0".
    figures->addWidget(_buildStat(QStringLiteral("0"), QStringLiteral("发表帖子")));
    figures->addStretch(1);
    box->addLayout(figures);
    // The week box appears only after _loadProfile has finished, whether or not the request
    // succeeded.
    if (m_loaded) {
        box->addSpacing(16);
        box->addWidget(_buildWeekBox());
    }
    list->addWidget(card);
    list->addSpacing(kMenuGap);

    // Each click pushes a new PrayerScreen; nothing happens if no Navigator is found.
    list->addWidget(_buildMenuItem(icons::kFavorite, QStringLiteral("我的祷告"), QStringLiteral("祷告事项"), [this] {
        if (auto *nav = Navigator::of(this))
            nav->push(new PrayerScreen);
    }));
    list->addSpacing(12);
    list->addWidget(_buildMenuItem(icons::kStickyNote, QStringLiteral("我的笔记"), QStringLiteral("书签 · 笔记 · 心得"), [this] {
        if (auto *nav = Navigator::of(this))
            nav->push(new NotesScreen);
    }));
    list->addStretch(1);

    m_body = scroll;
    // Stretch 1 lets the body take all the height below the title bar.
    m_layout->addWidget(m_body, 1);
    m_body->show();
}

QWidget *ProfilePage::_buildStat(const QString &value, const QString &label)
{
    auto *stat = new QWidget;
    stat->setAccessibleName(label);
    auto *col = new QVBoxLayout(stat);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto *number = personal::plainLabel(value, theme::font(20, QFont::Bold), accent());
    number->setObjectName(QStringLiteral("statValue"));
    col->addWidget(number, 0, Qt::AlignHCenter);
    col->addWidget(personal::plainLabel(label, theme::font(12), secondaryText()), 0, Qt::AlignHCenter);
    return stat;
}

QWidget *ProfilePage::_buildWeekBox()
{
    auto *week = new QFrame;
    week->setObjectName(QStringLiteral("weekBox"));
    const QColor a = accent();
    // Only the accent's RGB is used, at 8% opacity; its own alpha is ignored.
    week->setStyleSheet(QStringLiteral("#weekBox{background:rgba(%1,%2,%3,8%);border-radius:8px;}")
                            .arg(a.red())
                            .arg(a.green())
                            .arg(a.blue()));
    auto *row = new QHBoxLayout(week);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    row->addWidget(makeIcon(icons::kCalendarToday, 16, accent()));
    // For example, a count of 3 reads "本周已读：3 里路".
    auto *text = personal::plainLabel(QStringLiteral("本周已读：") + QString::number(m_readThisWeek) + QStringLiteral(" 里路"),
                           theme::font(12), accent());
    text->setObjectName(QStringLiteral("weekText"));
    row->addWidget(text, 1);
    return week;
}

QWidget *ProfilePage::_buildMenuItem(char16_t icon, const QString &title, const QString &subtitle,
                                     std::function<void()> action)
{
    auto *item = new Card;
    item->setClickable(true);
    item->setObjectName(QStringLiteral("menuItem"));
    item->setAccessibleName(title);
    // The action is moved into the lambda, so the card's connection keeps its own copy.
    connect(item, &Card::clicked, this, [action = std::move(action)] { action(); });
    auto *row = new QHBoxLayout(item);
    // The left inset is 16 and the right inset 12, each widened by the shadow.
    row->setContentsMargins(16 + Card::kShadow, 14, 12 + Card::kShadow, 14);
    row->setSpacing(16);
    row->addWidget(makeIcon(icon, 24, accent()));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(personal::plainLabel(title, theme::font(16), theme::current().text));
    // An empty subtitle adds no line, so the title sits alone beside the icon.
    if (!subtitle.isEmpty())
        texts->addWidget(personal::plainLabel(subtitle, theme::font(12), secondaryText()));
    row->addLayout(texts, 1);
    row->addWidget(makeIcon(icons::kChevronRight, 22, secondaryText()));
    return item;
}

void ProfilePage::_openSettings()
{
    if (auto *nav = Navigator::of(this))
        nav->push(new SettingsScreen);
}

void ProfilePage::paintEvent(QPaintEvent *)
{
    // The tab paints the theme background behind the transparent labels.
    QPainter(this).fillRect(rect(), theme::current().background);
}

} // namespace vz
