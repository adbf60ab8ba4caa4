/*
 * Draws a checkable pill-shaped switch at a fixed size chosen by the compact flag. The track is
 * inset by 1 px and has a radius of half its height. The thumb's centre sits one radius in from
 * the left end when off, or from the right end when on.
 */
#include "screens/settings/toggle_switch.h"

#include "theme/theme.h"

#include <QPainter>

namespace vz {

namespace {
constexpr QRgb kAccent = 0xFFD4A574;
constexpr QSize kNormalSize(52, 32);
constexpr QSize kCompactSize(44, 26);
} // namespace

ToggleSwitch::ToggleSwitch(bool compact, QWidget *parent) : QAbstractButton(parent), m_compact(compact)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

QSize ToggleSwitch::sizeHint() const
{
    return m_compact ? kCompactSize : kNormalSize;
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &pal = theme::current();
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    const bool on = isChecked();
    const QColor offTrack = pal.dark ? QColor(0x55, 0x52, 0x4E) : QColor(0xE4, 0xDA, 0xCE);
    p.setPen(on ? Qt::NoPen : QPen(pal.dark ? QColor(0x8A, 0x84, 0x7C) : QColor(0x8D, 0x7B, 0x6A), 1.5));
    p.setBrush(on ? QColor::fromRgba(kAccent) : offTrack);
    p.drawRoundedRect(track, radius, radius);
    // The thumb is 4 px larger when on. At the normal 52×32 size the track is 30 high with radius
    // 15, so the thumb is 22 on and 18 off.
    const qreal thumb = on ? track.height() - 8 : track.height() - 12;
    const qreal cx = on ? track.right() - radius : track.left() + radius;
    p.setPen(Qt::NoPen);
    p.setBrush(on ? QColor(Qt::white) : (pal.dark ? QColor(0xB0, 0xA8, 0x9E) : QColor(0x8D, 0x7B, 0x6A)));
    p.drawEllipse(QPointF(cx, track.center().y()), thumb / 2, thumb / 2);
    // The focus ring is drawn over the track after the thumb, outlining the same rounded shape.
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgba(0xFF8A5A2B), 1.5));
        p.drawRoundedRect(track, radius, radius);
    }
}

} // namespace vz
