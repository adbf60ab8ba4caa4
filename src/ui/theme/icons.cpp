/*
 * Paints one glyph of the icon font, centred, into a transparent pixmap twice the requested size
 * at device ratio 2, so the icon stays sharp on dense screens.
 */
#include "theme/icons.h"

#include "theme/theme.h"

#include <QPainter>
#include <QPixmap>

namespace vz::icons {

QIcon icon(char16_t code, const QColor &color, int px)
{
    QPixmap pm(px * 2, px * 2);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(color);
    p.setFont(theme::iconFont(px));
    p.drawText(QRect(0, 0, px, px), Qt::AlignCenter, text(code));
    return QIcon(pm);
}

} // namespace vz::icons
