/*
 * Draws the round walker badge and caches it as pixmaps. `picture()` paints, for a given size,
 * glow flag and pixel scale: an optional blurred glow circle, then the badge shapes from
 * `WalkerLogoPainter` scaled from design units, then the walker image rotated about a pivot.
 * Results are kept in a 16-entry cache keyed by those three values. The widget fixes its size to
 * the badge plus the glow margin on every side. Its `paintEvent` draws the cached picture centred
 * at the screen's pixel ratio.
 */
#include "widgets/walker_logo.h"

#include "content/asset_reader.h"
#include "welcome/soft_shadow.h"
#include "welcome/walker_badge.h"

#include <QCache>
#include <QPainter>

#include <cmath>

namespace vz {

namespace {
constexpr QRgb kPaleGold = 0xFFF5D4A0;
constexpr QRgb kNightBlue = 0xFF14213D;
constexpr QRgb kGlowColour = 0x40E6B87D;
constexpr double kGlowOffsetY = 6;
constexpr double kGlowBlurRadius = 18;
constexpr auto kWalkerImage = "assets/images/logo_walker.png";

const QImage &walkerImage()
{
    // Loaded once on first use; a missing file gives a null image, which `picture()` skips.
    static const QImage image(assetFilePath(QString::fromLatin1(kWalkerImage)));
    return image;
}
} // namespace

// Paints the static badge into a canvas; its drawing depends only on the canvas size, so
// the result is kept per size (see WalkerLogo::picture).
class WalkerLogo::WalkerLogoPainter {
public:
    static void paint(QPainter &p, QSizeF size)
    {
        namespace wb = walker_badge;
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // The badge geometry is given in a `kDesignSize` square; this maps it onto the requested
        // size.
        p.scale(size.width() / wb::kDesignSize, size.height() / wb::kDesignSize);
        const QColor gold = QColor::fromRgba(kPaleGold);

        p.setPen(QPen(gold, wb::kRingStroke));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(wb::kCentre, wb::kRingRadius, wb::kRingRadius);

        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(kNightBlue));
        p.drawEllipse(wb::kCentre, wb::kDiscRadius, wb::kDiscRadius);

        const QPainterPath ground = wb::groundPath();
        QPainterPath clip;
        clip.addEllipse(wb::kCentre, wb::kGroundClipDiameter / 2, wb::kGroundClipDiameter / 2);
        p.save();
        // Clips the ground to a circle so its fill and round-capped stroke stay inside it.
        p.setClipPath(clip);
        p.fillPath(ground, gold);
        p.strokePath(ground, QPen(gold, wb::kGroundStroke, Qt::SolidLine, Qt::RoundCap));
        p.restore();

        p.setBrush(gold);
        p.drawPolygon(wb::starVertical());
        p.drawPolygon(wb::starHorizontal());
        p.restore();
    }
};

WalkerLogo::WalkerLogo(double size, bool glow, QWidget *parent) : QWidget(parent), m_size(size), m_glow(glow)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

QSize WalkerLogo::sizeHint() const
{
    // Rounded up to whole pixels: a 99.5 logical badge without glow gives a 100 × 100 widget.
    const int side = int(std::ceil(m_size + 2 * glowMargin(m_glow)));
    return {side, side};
}

double WalkerLogo::glowMargin(bool glow)
{
    // Three deviations of the blur beyond the offset hold all of the glow that shows.
    return glow ? std::ceil(kGlowOffsetY + 3 * welcome::sigmaForBlurRadius(kGlowBlurRadius)) : 0;
}

QPixmap WalkerLogo::picture(double size, bool glow, double pixelScale)
{
    static QCache<QString, QPixmap> cache(16);
    // All three values enter the key, so each size, glow flag and screen scale gets its own
    // pixmap.
    const QString key = QStringLiteral("%1/%2/%3").arg(size).arg(glow).arg(pixelScale);
    if (const QPixmap *hit = cache.object(key))
        return *hit;

    const double margin = glowMargin(glow);
    const double side = size + 2 * margin;
    // Device pixels: a 100 logical badge without glow at scale 1.5 needs 150 × 150.
    const QSize px(int(std::ceil(side * pixelScale)), int(std::ceil(side * pixelScale)));
    // The scale is applied by hand: a painter ignores pixel ratios below 1.
    QPixmap pm(px);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (glow) {
        QPainterPath circle;
        circle.addEllipse(QRectF(margin, margin + kGlowOffsetY, size, size));
        QImage shadow = welcome::blurredShape(circle, QSize(int(std::ceil(side)), int(std::ceil(side))), pixelScale,
                                              QColor::fromRgba(kGlowColour),
                                              welcome::sigmaForBlurRadius(kGlowBlurRadius));
        // The blurred image is already in device pixels and is drawn before `p.scale`, so a ratio
        // of 1 keeps it from being shrunk again.
        shadow.setDevicePixelRatio(1);
        p.drawImage(QPointF(0, 0), shadow);
    }
    p.scale(pixelScale, pixelScale);
    p.translate(margin, margin);
    WalkerLogoPainter::paint(p, QSizeF(size, size));

    const QImage &walker = walkerImage();
    if (!walker.isNull()) {
        const QPointF pivot = walker_badge::imagePivot(size);
        p.translate(pivot);
        p.rotate(walker_badge::kImageRotationDeg);
        p.translate(-pivot);
        p.drawImage(walker_badge::imageBox(size), walker);
    }
    p.end();
    // Set only after painting, so the pixmap draws at its logical size on a screen with that
    // ratio.
    pm.setDevicePixelRatio(pixelScale);
    // The cache owns the heap copy; the caller gets its own `QPixmap` value.
    cache.insert(key, new QPixmap(pm));
    return pm;
}

void WalkerLogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double margin = glowMargin(m_glow);
    const QPixmap pm = picture(m_size, m_glow, devicePixelRatioF());
    // The square sits `margin` inside the pixmap, so shifting back by the margin centres the badge
    // itself in the widget.
    const QPointF origin((width() - m_size) / 2 - margin, (height() - m_size) / 2 - margin);
    p.drawPixmap(origin, pm);
}

} // namespace vz
