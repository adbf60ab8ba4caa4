/*
 * Builds the floating find bar: a search glyph, the query field, the match count, previous and
 * next arrows, a whole-book button and close, on a translucent widget that paints its own rounded
 * white panel and shadow. Field edits and button clicks are re-emitted as the bar's own signals,
 * and an event filter on the field turns Enter, Shift+Enter and Esc into next, previous and close.
 * The bar never searches or hides itself; its owner answers the signals and reports results back
 * through setCount, which also enables or disables the arrows.
 */
#include "screens/section/find_bar.h"

#include "theme/icons.h"
#include "theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

namespace vz::section {

namespace {

constexpr int kRadius = 14;
// The same inset serves the layout margins and the painted panel, so the widgets sit inside the
// drawn rounded rectangle.
constexpr int kShadow = 4;
constexpr int kButtonSize = 30;
constexpr QRgb kBarInk = 0xFF5D4037;
constexpr QRgb kBarAccent = 0xFF8B7355;

// Shared builder for the three round icon buttons; the one name serves as both accessible name and
// tooltip.
QToolButton *iconButton(char16_t icon, const QString &name)
{
    auto *b = new QToolButton;
    b->setText(icons::text(icon));
    b->setFont(theme::iconFont(20));
    b->setFixedSize(kButtonSize, kButtonSize);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // Tab focus only, so clicking an arrow does not take focus from the field, where Enter and Esc
    // are handled.
    b->setFocusPolicy(Qt::TabFocus);
    // A 15px radius is half of kButtonSize, which makes the hover and focus background a circle.
    b->setStyleSheet(QStringLiteral("QToolButton{color:%1;border:none;padding:0;border-radius:15px;}"
                                    "QToolButton:hover,QToolButton:focus{background:rgba(139,115,85,40);}"
                                    "QToolButton:disabled{color:rgba(93,64,55,90);}")
                         .arg(QColor::fromRgba(kBarInk).name()));
    return b;
}

} // namespace

// The icon buttons are built without a parent; adding them to the row's layout reparents them to
// the bar.
FindBar::FindBar(QWidget *parent)
    : QWidget(parent), m_field(new QLineEdit), m_count(new QLabel), m_previous(iconButton(icons::kExpandLess, QStringLiteral("上一处 (Shift+F3)"))),
      m_next(iconButton(icons::kExpandMore, QStringLiteral("下一处 (F3)"))), m_wholeBook(new QPushButton(QStringLiteral("全书"))),
      m_close(iconButton(icons::kClose, QStringLiteral("关闭查找 (Esc)")))
{
    setObjectName(QStringLiteral("findBar"));
    // Translucent, so the corners outside the rounded panel and the shadow band show the page
    // beneath.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    // Each margin is kShadow plus inner padding, keeping content clear of the shadow band that
    // paintEvent fills.
    row->setContentsMargins(kShadow + 10, kShadow + 5, kShadow + 6, kShadow + 5);
    row->setSpacing(2);

    auto *icon = new QLabel(icons::text(icons::kSearch));
    icon->setFont(theme::iconFont(20));
    icon->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(QColor::fromRgba(kBarAccent).name()));
    row->addWidget(icon);

    m_field->setPlaceholderText(QStringLiteral("在本页查找"));
    m_field->setAccessibleName(QStringLiteral("在本页查找"));
    m_field->setClearButtonEnabled(true);
    m_field->setFont(theme::font(15));
    m_field->setFrame(false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;color:%1;border:none;padding:4px;}")
                               .arg(QColor::fromRgba(kBarInk).name()));
    m_field->installEventFilter(this);
    m_field->setMinimumWidth(90);
    row->addWidget(m_field, 1);

    m_count->setObjectName(QStringLiteral("findCount"));
    m_count->setFont(theme::font(13));
    m_count->setMinimumWidth(36);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_count->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(QColor::fromRgba(theme::kMutedText).name()));
    row->addWidget(m_count);
    row->addWidget(m_previous);
    row->addWidget(m_next);

    m_wholeBook->setObjectName(QStringLiteral("findWholeBook"));
    m_wholeBook->setToolTip(QStringLiteral("在全书中搜索"));
    m_wholeBook->setCursor(Qt::PointingHandCursor);
    m_wholeBook->setFont(theme::font(13, QFont::Bold));
    m_wholeBook->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border:none;border-radius:12px;"
                                              "padding:4px 10px;margin:0 2px;}QPushButton:hover,QPushButton:focus{background:%2;}")
                                   .arg(QColor::fromRgba(kBarAccent).name(), QColor::fromRgba(kBarInk).name()));
    row->addWidget(m_wholeBook);
    row->addWidget(m_close);

    // Fires on every edit, including the setText in setQuery.
    connect(m_field, &QLineEdit::textChanged, this, &FindBar::queryChanged);
    connect(m_previous, &QToolButton::clicked, this, &FindBar::previousRequested);
    connect(m_next, &QToolButton::clicked, this, &FindBar::nextRequested);
    connect(m_close, &QToolButton::clicked, this, &FindBar::closeRequested);
    // The query is read from the field at click time, not when the connection is made.
    connect(m_wholeBook, &QPushButton::clicked, this, [this] { Q_EMIT wholeBookRequested(query()); });
    // With the field empty the count starts blank and both arrows disabled.
    setCount(0, 0);
    // Focus given to the bar lands in the field.
    setFocusProxy(m_field);
}

QString FindBar::query() const
{
    return m_field->text();
}

void FindBar::setQuery(const QString &query)
{
    // An equal query leaves the field alone, so the text, cursor and selection stay as they are.
    if (m_field->text() != query)
        m_field->setText(query);
}

void FindBar::focusField()
{
    // Selecting all means typing after reopening replaces the previous query.
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FindBar::setCount(int current, int total)
{
    const bool any = total > 0;
    // current is zero-based and shown one higher: (2, 12) gives "3/12", (x, 0) gives "0/0", and a
    // blank or whitespace-only field gives empty text whatever the numbers.
    m_count->setText(m_field->text().trimmed().isEmpty() ? QString()
                                                         : QStringLiteral("%1/%2").arg(any ? current + 1 : 0).arg(total));
    // The arrows follow the total alone: both disabled when nothing matched.
    m_previous->setEnabled(any);
    m_next->setEnabled(any);
}

QString FindBar::countText() const
{
    return m_count->text();
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        // Esc belongs to the bar while the field has the focus (the page's back key waits).
        if (event->type() == QEvent::ShortcutOverride) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Accepting the override makes Esc arrive as a KeyPress on the field instead of firing
            // a shortcut elsewhere; returning true swallows the override itself.
            if (key->key() == Qt::Key_Escape) {
                event->accept();
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape) {
                // Only the signal; the owner decides whether and how the bar closes.
                Q_EMIT closeRequested();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Shift+Enter goes back; any other modifier combination with Enter goes forward.
                if (key->modifiers() & Qt::ShiftModifier)
                    Q_EMIT previousRequested();
                else
                    Q_EMIT nextRequested();
                return true;
            }
        }
    }
    // Every other event, and every event for other objects, takes the normal path.
    return QWidget::eventFilter(watched, event);
}

void FindBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
    // Four rings of near-transparent black, each spreading i px sideways and down but i / 2 up;
    // where they overlap the alpha stacks, so the shadow is darkest next to the panel.
    for (int i = kShadow; i >= 1; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(bar.adjusted(-i, -i * 0.5, i, i), kRadius + i, kRadius + i);
        p.fillPath(shadow, QColor(0, 0, 0, 10));
    }
    QPainterPath path;
    path.addRoundedRect(bar, kRadius, kRadius);
    p.fillPath(path, Qt::white);
    // A thin translucent outline around the white panel.
    p.setPen(QPen(QColor::fromRgba(0x55D4A574), 1));
    p.drawPath(path);
}

} // namespace vz::section
