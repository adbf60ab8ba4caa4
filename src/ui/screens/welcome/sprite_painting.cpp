/*
 * Renders an area of an owner widget once into a transparent pixmap aligned to device pixels, then
 * draws that pixmap later with an opacity, a vertical shift and a scale. paintSprite returns the
 * pixmap together with its position and size in widget coordinates, and drawSprite uses them to
 * place it.
 */
#include "screens/welcome/sprite_painting.h"

#include <cmath>

namespace vz::welcome {

Sprite paintSprite(const QRectF &logical, double scale, double dpr, const std::function<void(QPainter &)> &paint)
{
    const double k = scale * dpr;
    // Rounds outward to whole device pixels and adds one pixel on each side so antialiased edges
    // are not cut. For example, logical x 10.3 and width 5 at scale 1 and dpr 2 span 20.6 to 30.6,
    // which becomes x 19 with width 13.
    const QRect device = QRectF(logical.x() * k, logical.y() * k, logical.width() * k, logical.height() * k)
                             .toAlignedRect()
                             .adjusted(-1, -1, 1, 1);
    QPixmap pm(device.size());
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // Moves the device rect's corner to the pixmap origin, so logical coordinates scaled by k
        // land on the same device pixels they would hit in the widget.
        p.translate(-device.topLeft());
        p.scale(k, k);
        paint(p);
    }
    pm.setDevicePixelRatio(dpr);
    // `pos` is the picture's top-left in widget (scaled) coordinates, `size` its size there.
    return {pm, QPointF(device.topLeft()) / dpr, QSizeF(device.size()) / dpr};
}

void drawSprite(QPainter &p, const Sprite &sprite, const Look &look, double scale, double dpr)
{
    if (look.opacity <= 0 || sprite.pixmap.isNull())
        return;
    p.setOpacity(std::min(1.0, look.opacity));
    // Rounds the shift to whole device pixels so that unscaled sprites stay aligned. For example,
    // dy 3.3 at scale 1 and dpr 2 becomes 7 / 2 = 3.5.
    const double dy = std::round(look.dy * scale * dpr) / dpr;
    if (look.scale == 1.0) {
        p.drawPixmap(sprite.pos + QPointF(0, dy), sprite.pixmap);
    } else {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF centre = sprite.rect().center() + QPointF(0, dy);
        p.translate(centre);
        p.scale(look.scale, look.scale);
        p.translate(-centre);
        p.drawPixmap(sprite.pos + QPointF(0, dy), sprite.pixmap);
        p.restore();
    }
    // Resets opacity because the caller keeps drawing with the same painter.
    p.setOpacity(1.0);
}

} // namespace vz::welcome
