/*
 * Paints a check box itself: an 18 px rounded box, a focus ring around the box, and the text to
 * its right. A checked box is filled with the accent colour and has a white tick; an unchecked box
 * is outlined in a colour chosen by theme. Any point of the widget counts as a click on it, and
 * the size hint matches what paintEvent draws.
 */
#include "widgets/check_box.h"

#include "theme/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vz {

namespace {
constexpr qreal kRadius = 4;
constexpr qreal kOutlineWidth = 2;
} // namespace

CheckBox::CheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

QColor CheckBox::outline(bool dark)
{
    // Light: brown on the paper page; dark: the same contrast on the dark page (about 4:1).
    return dark ? QColor(0x8A, 0x84, 0x7C) : QColor(0x8D, 0x7B, 0x6A);
}

QSize CheckBox::sizeHint() const
{
    const QFontMetrics fm(font());
    // The width is box, gap, text and 4 px; the height is the larger of box plus 6 and line height
    // plus 4, which gives 24 for a 16 px line.
    return QSize(kBox + kGap + fm.horizontalAdvance(text()) + 4, qMax(kBox + 6, fm.height() + 4));
}

bool CheckBox::hitButton(const QPoint &pos) const
{
    // Any point inside the widget counts as a hit, including empty space to the right of the text.
    return rect().contains(pos);
}

void CheckBox::paintEvent(QPaintEvent *)
{
    const auto &pal = theme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box sits 1 px from the left edge and is centred vertically.
    const QRectF box(1, (height() - kBox) / 2.0, kBox, kBox);
    const QColor accent = QColor::fromRgba(theme::kSeed);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRoundedRect(box, kRadius, kRadius);
        QPainterPath tick;
        // The tick's three points are placed relative to the box, so the tick follows the box when
        // the widget's height changes.
        tick.moveTo(box.left() + 4, box.center().y());
        tick.lineTo(box.left() + 7.5, box.bottom() - 4.5);
        tick.lineTo(box.right() - 4, box.top() + 5);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(outline(pal.dark), kOutlineWidth));
        p.setBrush(Qt::NoBrush);
        // Inset by half the pen width so the 2 px outline stays inside the 18 px box.
        const qreal inset = kOutlineWidth / 2;
        p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
    }
    if (hasFocus()) {
        p.setPen(QPen(QColor::fromRgba(0xFF8A5A2B), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(-2.5, -2.5, 2.5, 2.5), kRadius + 2, kRadius + 2);
    }
    p.setPen(pal.text);
    p.setFont(font());
    // The text starts kGap pixels after the box's right edge and is centred vertically.
    const QRect textRect = rect().adjusted(int(box.right()) + kGap, 0, 0, 0);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace vz
