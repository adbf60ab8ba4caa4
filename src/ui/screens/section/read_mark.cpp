/*
 * Draws and drives the end-of-page read mark, a pill-shaped button whose wording and look follow
 * the two flags that setState stores. While unread it is a gold outline that tints under hover or
 * press and takes clicks and keyboard focus. Once read it is filled green with white ink, and
 * mouse events pass through it. sizeHint and paintEvent measure the same bold font, so the
 * icon-and-text block that paintEvent centres fits inside the hinted width.
 */
#include "screens/section/read_mark.h"

#include "screens/section/section_style.h"
#include "theme/icons.h"
#include "theme/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vz::section {

namespace {
constexpr char16_t kEmptyCircle = 0xe836; // radio_button_unchecked
constexpr int kTextPx = 15;
constexpr int kIconPx = 20;
constexpr int kPadH = 26;
constexpr int kHeight = 48;
constexpr int kIconGap = 8;
constexpr qreal kBorder = 1.5;
} // namespace

ReadMark::ReadMark(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("readMark"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Gives the button its unread wording, accessible name, focus and cursor at once, so sizeHint
    // measures real text before any read state is known.
    setState(false, false);
}

// Static, so callers can get the text for a state without a widget; the read flag picks the pair
// and lastSection picks within it, giving four strings.
QString ReadMark::wording(bool read, bool lastSection)
{
    if (read)
        return lastSection ? QStringLiteral("这一程已经读完") : QStringLiteral("这一里路，已经走完");
    return lastSection ? QStringLiteral("标记这一程已经读完") : QStringLiteral("这一里路，我走完了");
}

void ReadMark::setState(bool read, bool lastSection)
{
    m_read = read;
    m_last = lastSection;
    setText(wording(read, lastSection));
    // The accessible name is reset from the visible text on each change, so assistive tools hear
    // the same wording the pill shows.
    setAccessibleName(text());
    // The pill is a statement, not a control.
    setAttribute(Qt::WA_TransparentForMouseEvents, read);
    // Focus and cursor follow the same flag as mouse transparency, so a read pill can neither be
    // tabbed to nor triggered from the keyboard.
    setFocusPolicy(read ? Qt::NoFocus : Qt::StrongFocus);
    setCursor(read ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // The new wording may differ in width, so the layout must ask sizeHint again.
    updateGeometry();
    update();
}

void ReadMark::setBusy(bool busy)
{
    // Disabling blocks clicks and key presses; paintEvent then fades only the icon and text,
    // because the opacity is set after the pill is drawn.
    setEnabled(!busy);
}

QSize ReadMark::sizeHint() const
{
    const QFontMetrics fm(theme::font(kTextPx, QFont::Bold));
    // For a text advance of 120 px this is 26*2 + 20 + 8 + 120 = 200 px wide; the height is always
    // 48.
    return QSize(kPadH * 2 + kIconPx + kIconGap + fm.horizontalAdvance(text()), kHeight);
}

void ReadMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by the border width so the 1.5 px stroke lies fully inside the widget rect.
    const QRectF body = QRectF(rect()).adjusted(kBorder, kBorder, -kBorder, -kBorder);
    QPainterPath path;
    // A radius of half the height turns both ends into full semicircles.
    path.addRoundedRect(body, body.height() / 2, body.height() / 2);
    QColor ink;
    if (m_read) {
        p.fillPath(path, QColor::fromRgba(kReadGreen));
        ink = Qt::white;
    } else {
        if (underMouse() || isDown())
            p.fillPath(path, QColor(0xD4, 0xA5, 0x74, isDown() ? 50 : 28));
        p.setPen(QPen(QColor::fromRgba(kMarkGold), kBorder));
        p.drawPath(path);
        // The dotted focus ring sits 3 px inside the body, and its radius shrinks by the same 3 px
        // so it follows the pill's curve.
        if (hasFocus()) {
            p.setPen(QPen(QColor::fromRgba(kMarkBrown), 1, Qt::DotLine));
            p.drawRoundedRect(body.adjusted(3, 3, -3, -3), body.height() / 2 - 3, body.height() / 2 - 3);
        }
        ink = QColor::fromRgba(kMarkBrown);
    }
    if (!isEnabled())
        p.setOpacity(0.55);
    const QFont textFont = theme::font(kTextPx, QFont::Bold);
    const QFontMetrics fm(textFont);
    const int contentWidth = kIconPx + kIconGap + fm.horizontalAdvance(text());
    // Icon and text are centred as one block: a 240 px wide mark with 148 px of content starts at
    // x = 46.
    const int x = (width() - contentWidth) / 2;
    p.setPen(ink);
    p.setFont(theme::iconFont(kIconPx));
    p.drawText(QRect(x, 0, kIconPx, height()), Qt::AlignCenter,
               icons::text(m_read ? icons::kCheck : kEmptyCircle));
    p.setFont(textFont);
    p.drawText(QRect(x + kIconPx + kIconGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace vz::section
