/*
 * Builds a fixed-height row of three tool buttons from kItems and paints its own background and a
 * one-pixel divider along the top. A click emits selected with the button's position. setSelected
 * only records the index and calls restyle, which redraws every button's icon and style sheet in
 * the selected or unselected colour. restyle also runs on a palette change. An event filter on the
 * buttons lets Return and Enter click them.
 */
#include "app/bottom_nav_bar.h"

#include "theme/icons.h"
#include "theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

namespace vz {

namespace {
// One entry per button, in bar order; an entry's position in kItems is the index carried by
// selected and taken by setSelected.
struct Item {
    const char16_t icon;
    const char *label;
};
constexpr Item kItems[] = {{icons::kHome, "首页"}, {icons::kMenuBook, "路灯"}, {icons::kPerson, "我的"}};
} // namespace

BottomNavBar::BottomNavBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(theme::kBottomBarHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(0);
    // The count 3 must match kItems, since restyle indexes kItems by the same position as m_items.
    for (int i = 0; i < 3; ++i) {
        auto *b = new QToolButton;
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setText(QString::fromUtf8(kItems[i].label));
        b->setAccessibleName(QString::fromUtf8(kItems[i].label));
        b->setCursor(Qt::PointingHandCursor);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFont(theme::font(12));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::StrongFocus);
        b->installEventFilter(this);
        // Only emits; the highlight moves when the owner calls setSelected, not on the click
        // itself.
        connect(b, &QToolButton::clicked, this, [this, i] { Q_EMIT selected(i); });
        row->addWidget(b);
        m_items.append(b);
    }
    restyle();
}

QToolButton *BottomNavBar::item(int index) const
{
    // QList::value gives nullptr for an index outside 0..2 instead of failing.
    return m_items.value(index);
}

void BottomNavBar::setSelected(int index)
{
    // There is no range check: an index outside 0..2 leaves every button in the unselected colour.
    m_selected = index;
    restyle();
}

void BottomNavBar::restyle()
{
    const auto &pal = theme::current();
    for (int i = 0; i < m_items.size(); ++i) {
        const QColor c = i == m_selected ? pal.navSelected : pal.navUnselected;
        // Icons are rebuilt from the glyph and colour on every call, so a theme switch picks up
        // the new palette.
        m_items[i]->setIcon(icons::icon(kItems[i].icon, c, 24));
        // A ring in the selected colour shows the keyboard focus; the transparent border
        // keeps the item's size when the ring comes and goes.
        m_items[i]->setStyleSheet(QStringLiteral("QToolButton{color:%1;border:2px solid transparent;border-radius:10px;"
                                                 "font-weight:%2;}QToolButton:focus{border-color:%3;}")
                                      .arg(c.name(QColor::HexArgb))
                                      .arg(i == m_selected ? 700 : 400)
                                      .arg(pal.navSelected.name(QColor::HexArgb)));
    }
    update();
}

bool BottomNavBar::eventFilter(QObject *watched, QEvent *e)
{
    // Enter switches tabs as Space does.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        auto *item = qobject_cast<QToolButton *>(watched);
        // Only the bar's own buttons are handled; any other watched object falls through to the
        // base filter.
        if (item && m_items.contains(item) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            item->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

bool BottomNavBar::event(QEvent *e)
{
    // Recolours the buttons when the palette changes, for example after the application palette is
    // replaced on a theme switch.
    if (e->type() == QEvent::PaletteChange)
        restyle();
    return QWidget::event(e);
}

void BottomNavBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const auto &pal = theme::current();
    p.fillRect(rect(), pal.navBar);
    p.fillRect(QRect(0, 0, width(), 1), pal.divider);
}

} // namespace vz
