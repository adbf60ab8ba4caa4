/*
 * Shows the prayer list held in m_records, loaded once in the constructor, split by two tabs into
 * active and answered prayers. Every change (switching tabs, adding through PrayerAddSheet, moving
 * a prayer to the other list, a theme change) edits m_records or m_showAnswered and then rebuilds
 * the whole scroll body, and edits to the records are saved in the background by _save. The add
 * button is a child of the screen outside the layout; it is placed at the bottom-right corner on
 * each resize and raised after each rebuild so the new body does not cover it.
 */
#include "screens/prayer/prayer_screen.h"

#include "platform/environment.h"
#include "screens/devotional/reading_column.h"
#include "screens/prayer/prayer_add_sheet.h"
#include "screens/profile/personal_colors.h"
#include "theme/icons.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/title_bar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz {

namespace {

constexpr int kContentMaxWidth = 720;
constexpr int kTabRadius = 20;
constexpr int kTabGap = 12;
constexpr int kCardGap = 12;
constexpr int kCardPadding = 16;
constexpr int kChipRadius = 12;
constexpr int kAddButtonSize = 56;
constexpr int kAddButtonMargin = 20;
constexpr QRgb kGrey200 = 0xFFEEEEEE;
constexpr QRgb kGrey700 = 0xFF616161;
constexpr QRgb kActionText = 0xFFA0703F;

using personal::accent;
using personal::secondaryText;
using theme::css;

QLabel *makeLabel(const QString &text, const QFont &font, const QColor &color, bool wrap = false)
{
    auto *label = new QLabel(text);
    label->setFont(font);
    label->setWordWrap(wrap);
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(css(color)));
    return label;
}

} // namespace

// The add button gets the screen as parent but is never added to m_layout, so it floats over the
// content.
PrayerScreen::PrayerScreen(QWidget *parent)
    : Screen(parent), m_records(prayers::load()), m_layout(new QVBoxLayout(this)), m_addButton(new QToolButton(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(new TitleBar(QStringLiteral("我的祷告")));

    m_addButton->setObjectName(QStringLiteral("addPrayerButton"));
    m_addButton->setText(icons::text(icons::kAdd));
    m_addButton->setFont(theme::iconFont(28));
    m_addButton->setFixedSize(kAddButtonSize, kAddButtonSize);
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setAccessibleName(QStringLiteral("添加祷告"));
    m_addButton->setToolTip(QStringLiteral("添加祷告"));
    m_addButton->setStyleSheet(QStringLiteral("QToolButton{background:%1;color:white;border:none;border-radius:%2px;}"
                                              "QToolButton:hover{background:%3;}")
                                   .arg(css(accent()))
                                   .arg(kAddButtonSize / 2)
                                   .arg(css(accent().darker(110))));
    connect(m_addButton, &QToolButton::clicked, this, [this] { _showAddPrayerDialog(); });
    _rebuild();
}

void PrayerScreen::_rebuild()
{
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    auto *scroll = new ReadingColumn(kContentMaxWidth, theme::kPagePadding);
    // Room below the last card for the floating add button.
    scroll->setBottomPadding(kAddButtonSize + kAddButtonMargin + 8);
    QVBoxLayout *list = scroll->column();

    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(kTabGap);
    auto *active = _buildTab(QStringLiteral("进行中"), !m_showAnswered);
    auto *answered = _buildTab(QStringLiteral("已应允"), m_showAnswered);
    connect(active, &QPushButton::clicked, this, [this] { _showList(false); });
    connect(answered, &QPushButton::clicked, this, [this] { _showList(true); });
    tabs->addWidget(active);
    tabs->addWidget(answered);
    tabs->addStretch(1);
    list->addLayout(tabs);
    list->addSpacing(16);

    // Only the records whose status matches the selected tab are shown.
    const auto shown = prayers::withStatus(
        m_records, QString::fromLatin1(m_showAnswered ? prayers::kAnswered : prayers::kActive));
    for (const PrayerRecord &r : shown) {
        list->addWidget(_buildPrayerCard(r));
        list->addSpacing(kCardGap);
    }
    if (shown.isEmpty()) {
        auto *empty = makeLabel(m_showAnswered ? QStringLiteral("还没有已应允的祷告") : QStringLiteral("还没有进行中的祷告，点右下角的 + 添加"),
                                theme::font(14), secondaryText(), true);
        empty->setObjectName(QStringLiteral("emptyHint"));
        empty->setAlignment(Qt::AlignCenter);
        list->addSpacing(32);
        list->addWidget(empty);
    }
    list->addStretch(1);

    m_body = scroll;
    m_layout->addWidget(m_body, 1);
    m_body->show();
    // The new body was added after the button, which would stack it on top; raise puts the button
    // back in front.
    m_addButton->raise();
}

QPushButton *PrayerScreen::_buildTab(const QString &text, bool selected)
{
    const auto &pal = theme::current();
    auto *tab = new QPushButton(text);
    tab->setObjectName(QStringLiteral("prayerTab"));
    // A click toggles the checked state, but the rebuild that follows replaces both tabs, so which
    // tab is checked always follows m_showAnswered.
    tab->setCheckable(true);
    tab->setChecked(selected);
    tab->setCursor(Qt::PointingHandCursor);
    tab->setFont(theme::font(14, selected ? QFont::Bold : QFont::Normal));
    // Tall enough for the corner radius to round the ends fully.
    tab->setFixedHeight(2 * kTabRadius);
    const QColor background = selected ? accent() : (pal.dark ? QColor(255, 255, 255, 28) : QColor::fromRgba(kGrey200));
    const QColor foreground = selected ? QColor(Qt::white) : (pal.dark ? pal.textMedium : QColor::fromRgba(kGrey700));
    tab->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:%3px;"
                                      "padding:8px 16px;}QPushButton:focus{outline:none;}")
                           .arg(css(background), css(foreground))
                           .arg(kTabRadius));
    return tab;
}

QWidget *PrayerScreen::_buildPrayerCard(const PrayerRecord &record)
{
    const auto &pal = theme::current();
    auto *card = new Card;
    card->setObjectName(QStringLiteral("prayerCard"));
    card->setAccessibleName(record.title);
    card->setProperty("prayerId", record.id);
    auto *box = new QVBoxLayout(card);
    box->setContentsMargins(kCardPadding + Card::kShadow, kCardPadding, kCardPadding + Card::kShadow, kCardPadding);
    box->setSpacing(0);

    auto *top = new QHBoxLayout;
    auto *chip = new QLabel(record.category);
    chip->setFont(theme::font(12));
    const QColor a = accent();
    // The chip background is the accent colour at 10% opacity, with the full accent for its text.
    chip->setStyleSheet(QStringLiteral("background:rgba(%1,%2,%3,10%);color:%4;border-radius:%5px;padding:4px 8px;")
                            .arg(a.red())
                            .arg(a.green())
                            .arg(a.blue())
                            .arg(css(a))
                            .arg(kChipRadius));
    top->addWidget(chip);
    top->addStretch(1);
    top->addWidget(makeLabel(record.date, theme::font(12), secondaryText()));
    box->addLayout(top);
    box->addSpacing(12);
    auto *title = makeLabel(record.title, theme::font(16, QFont::Bold), pal.text, true);
    title->setObjectName(QStringLiteral("prayerTitle"));
    box->addWidget(title);
    box->addSpacing(4);
    if (!record.content.isEmpty())
        box->addWidget(makeLabel(record.content, theme::font(14), secondaryText(), true));
    box->addSpacing(12);

    // Moves the prayer to the other list.
    const bool isAnswered = record.status == QLatin1String(prayers::kAnswered);
    auto *action = new QPushButton(isAnswered ? QStringLiteral("移回进行中") : QStringLiteral("标记为已应允"));
    action->setObjectName(QStringLiteral("statusButton"));
    action->setCursor(Qt::PointingHandCursor);
    action->setFont(theme::font(13, QFont::Medium));
    action->setIcon(icons::icon(isAnswered ? icons::kUndo : icons::kCheckCircle,
                                pal.dark ? accent() : QColor::fromRgba(kActionText), 16));
    action->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:%1;border:none;padding:4px 8px;"
                                         "border-radius:8px;}QPushButton:hover{background:rgba(212,165,116,40);}")
                              .arg(css(pal.dark ? accent() : QColor::fromRgba(kActionText))));
    // The id and the target status are copied into the handler so the click does not rely on the
    // record it was built from.
    const QString id = record.id;
    const QString next = QString::fromLatin1(isAnswered ? prayers::kActive : prayers::kAnswered);
    connect(action, &QPushButton::clicked, this, [this, id, next] { _setStatus(id, next); });
    box->addWidget(action, 0, Qt::AlignRight);
    return card;
}

PrayerAddSheet *PrayerScreen::_showAddPrayerDialog()
{
    auto *sheet = new PrayerAddSheet(this);
    connect(sheet, &PrayerAddSheet::submitted, this, [this](const QString &title, const QString &content) {
        // When add reports failure nothing is saved or rebuilt; the date comes from the
        // environment's clock.
        if (!prayers::add(m_records, title, content, Environment::current().clock->now().date()))
            return;
        _save();
        // The new request is an active one: show that list.
        m_showAnswered = false;
        _rebuild();
    });
    sheet->open();
    // The focus is set after open so typing goes straight into the title field.
    sheet->titleField()->setFocus();
    return sheet;
}

void PrayerScreen::_showList(bool answered)
{
    m_showAnswered = answered;
    _rebuild();
}

void PrayerScreen::_setStatus(const QString &id, const QString &status)
{
    // When setStatus reports no change, nothing is saved or rebuilt.
    if (!prayers::setStatus(m_records, id, status))
        return;
    _save();
    _rebuild();
}

void PrayerScreen::_save()
{
    // Memory holds the new list at once; the file follows. The task runs on its own.
    [](QList<PrayerRecord> records) -> QCoro::Task<> {
        try {
            co_await prayers::save(std::move(records));
        } catch (...) {
            qDebug() << "Prayer list: could not be saved";
        }
    }(m_records);
}

void PrayerScreen::_placeAddButton()
{
    // Keeps the button 20 px from the right and bottom edges at any size.
    m_addButton->move(width() - kAddButtonSize - kAddButtonMargin, height() - kAddButtonSize - kAddButtonMargin);
    m_addButton->raise();
}

void PrayerScreen::resizeEvent(QResizeEvent *e)
{
    // The base handler runs first, then the button follows the new size.
    Screen::resizeEvent(e);
    _placeAddButton();
}

void PrayerScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), theme::current().background);
}

void PrayerScreen::applyTheme()
{
    // All colours are set while building, so a full rebuild applies the new theme.
    _rebuild();
}

} // namespace vz
