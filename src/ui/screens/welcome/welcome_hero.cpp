// The hero's front column: painted once per scale into pictures, then only placed, faded
// and moved as the entrance timeline says.
#include "content/asset_reader.h"
#include "screens/welcome/sprite_painting.h"
#include "screens/welcome/welcome_palette.h"
#include "screens/welcome/welcome_parts.h"
#include "widgets/walker_logo.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vz {

namespace pal = welcome::palette;
using welcome::EntranceTimeline;

namespace {
const QString kTitle = QStringLiteral("Vuzered");
const QString kSubtitle = QStringLiteral("创业者沙龙");
const QString kSlogan = QStringLiteral("艰难中\n勇敢前行");
const QString kMotto = QStringLiteral("这条路不好走，但我们一起走。");
constexpr auto kFootprintImage = "assets/images/footprint_icon.png";
// The 2x file is used when the footprint is shown at more than 1.2 device pixels per logical
// pixel.
constexpr auto kFootprintImage2x = "assets/images/footprint_icon@2x.png";

constexpr double kLogoSize = 56;
constexpr double kTitleSize = 38;
constexpr double kSloganSize = 22;
constexpr double kSloganLineHeight = 1.3;
constexpr double kFigureGap = 18;
constexpr double kTrailWidth = 230, kTrailHeight = 62;
constexpr double kFootprintSize = 30;
// Left offsets of the footprints inside the trail box, indexed by footprint number. paintTrail
// reads one entry for each of EntranceTimeline::kTrailFootprints.
constexpr double kFootprintLeft[] = {2, 52, 102, 152, 200};
// Heights above the track's bottom edge. The alternating small and large values give the
// low-and-high stepping.
constexpr double kFootprintLift[] = {12, 24, 14, 26, 16};
constexpr double kTrailLine = 3;

struct Figure {
    const char *value;
    const char *label;
};
constexpr Figure kFigures[] = {{"218", "位同行者"}, {"2,148", "里"}, {"24", "程"}};

QFont titleFont() { return pal::serif(int(kTitleSize), QFont::Bold); }
QFont subtitleFont() { return pal::sans(12, QFont::Normal, 6); }
QFont sloganFont() { return pal::serif(int(kSloganSize), QFont::DemiBold); }
QFont mottoFont() { return pal::sans(12, QFont::Normal, 1); }
QFont figureValueFont() { return pal::serif(20, QFont::Bold); }
QFont figureLabelFont() { return pal::sans(11, QFont::Normal, 1); }

// A figure's column is as wide as the wider of its value and its label, so both centre in the same
// column.
double figureWidth(const Figure &f)
{
    return std::max(QFontMetricsF(figureValueFont()).horizontalAdvance(QString::fromUtf8(f.value)),
                    QFontMetricsF(figureLabelFont()).horizontalAdvance(QString::fromUtf8(f.label)));
}

double figuresWidth()
{
    // Gaps fall only between figures: three figures give two gaps of 18, so 36 pixels are added to
    // the columns' widths.
    double w = kFigureGap * (std::size(kFigures) - 1);
    for (const Figure &f : kFigures)
        w += figureWidth(f);
    return w;
}

double figuresHeight()
{
    return QFontMetricsF(figureValueFont()).height() + QFontMetricsF(figureLabelFont()).height();
}

// Each slogan line is 1.3 times the 22-pixel font size, which is 28.6 pixels.
double sloganLine() { return kSloganSize * kSloganLineHeight; }
} // namespace

// The column is measured once here, because its size depends only on fonts and text. m_t converts
// the controller's value into timeline milliseconds by multiplying it by kTimelineMs.
WelcomeScreen::Hero::Hero(welcome::AnimationController *boot, QWidget *parent) : QWidget(parent), m_boot(boot)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    measure();
    connect(m_boot, &welcome::AnimationController::changed, this, [this](double v) {
        m_t = v * welcome::kTimelineMs;
        update();
    });
}

// Stacks each part's height plus a fixed gap downward from y 18 and records each top. The final y,
// rounded up, becomes the column height. The width is the widest of the trail, the title, the
// motto and the figures row.
void WelcomeScreen::Hero::measure()
{
    // The column, top to bottom, with its gaps.
    double y = 18;
    m_logoTop = y;
    y += kLogoSize + 8;
    m_titleTop = y;
    y += QFontMetricsF(titleFont()).height() + 4;
    m_subtitleTop = y;
    y += QFontMetricsF(subtitleFont()).height() + 14;
    m_sloganTop = y;
    y += 2 * sloganLine() + 8;
    m_mottoTop = y;
    y += QFontMetricsF(mottoFont()).height() + 10;
    m_figuresTop = y;
    y += figuresHeight() + 14;
    m_trailTop = y;
    // This final step adds a 4-pixel margin below the trail.
    y += kTrailHeight + 4;

    const double width = std::max({kTrailWidth, QFontMetricsF(titleFont()).horizontalAdvance(kTitle),
                                   QFontMetricsF(mottoFont()).horizontalAdvance(kMotto), figuresWidth()});
    m_size = QSizeF(std::ceil(width), std::ceil(y));
}

void WelcomeScreen::Hero::setScale(double scale)
{
    // Sprites are rendered at a fixed pixel density, so they are rebuilt only when the scale
    // actually changes.
    if (scale == m_scale)
        return;
    m_scale = scale;
    buildSprites();
    update();
}

void WelcomeScreen::Hero::buildSprites()
{
    const double s = m_scale, dpr = devicePixelRatioF();
    // cx is the column's horizontal centre in logical pixels, and every centred part is laid out
    // around it.
    const double cx = m_size.width() / 2;

    // Logo with its glow, from the badge's own cache.
    const double margin = WalkerLogo::glowMargin(true);
    QPixmap logo = WalkerLogo::picture(kLogoSize, true, s * dpr);
    logo.setDevicePixelRatio(dpr); // painted at s x dpr pixels per logical pixel, shown 1:1
    // Moves back by the glow margin so the 56-pixel badge itself is centred. The position is then
    // snapped to whole device pixels.
    const QPointF logoPos((cx - kLogoSize / 2 - margin) * s, (m_logoTop - margin) * s);
    m_logo = {logo, QPointF(std::round(logoPos.x() * dpr), std::round(logoPos.y() * dpr)) / dpr,
              QSizeF(logo.size()) / dpr};

    // Title, one picture per character.
    m_chars.clear();
    const QFont tf = titleFont();
    const QFontMetricsF tm(tf);
    const double titleLeft = cx - tm.horizontalAdvance(kTitle) / 2;
    for (int i = 0; i < kTitle.size(); ++i) {
        // Each character is placed by the advance of the text before it, so it sits where it would
        // in the whole title. The extra 4 pixels of box width keep glyph overhangs from being
        // clipped.
        const double x = titleLeft + tm.horizontalAdvance(kTitle.left(i));
        const QRectF box(x, m_titleTop, tm.horizontalAdvance(kTitle.at(i)) + 4, tm.height());
        // Each character is its own sprite so that paintEvent can give it a separate look through
        // titleChar(i, m_t).
        m_chars.push_back(welcome::paintSprite(box, s, dpr, [&](QPainter &p) {
            p.setFont(tf);
            p.setPen(pal::color(pal::kCream));
            p.drawText(QPointF(x, m_titleTop + tm.ascent()), kTitle.at(i));
        }));
    }

    // Builds a full-width sprite with the text centred horizontally, starting at the given top.
    auto centredText = [&](const QString &text, const QFont &font, QRgb colour, double top) {
        const QFontMetricsF fm(font);
        const QRectF box(0, top, m_size.width(), fm.height());
        return welcome::paintSprite(box, s, dpr, [&](QPainter &p) {
            p.setFont(font);
            p.setPen(pal::color(colour));
            p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, text);
        });
    };
    m_subtitle = centredText(kSubtitle, subtitleFont(), pal::kTan, m_subtitleTop);
    m_motto = centredText(kMotto, mottoFont(), pal::kMutedBrown, m_mottoTop);

    // Slogan: glyphs filled with a diagonal gradient (drawn white, then tinted).
    const QRectF sloganBox(0, m_sloganTop, m_size.width(), 2 * sloganLine());
    m_slogan = welcome::paintSprite(sloganBox, s, dpr, [&](QPainter &p) {
        const QFont f = sloganFont();
        const QFontMetricsF fm(f);
        p.setFont(f);
        p.setPen(Qt::white);
        const QStringList lines = kSlogan.split(QLatin1Char('\n'));
        // The bounds start inverted, left at the box's right edge and right at its left edge, so
        // the first line replaces them. After the loop they span the widest line.
        double glyphLeft = sloganBox.right(), glyphRight = sloganBox.left();
        for (int i = 0; i < lines.size(); ++i) {
            const QRectF line(sloganBox.x(), sloganBox.y() + i * sloganLine(), sloganBox.width(), sloganLine());
            p.drawText(line, Qt::AlignCenter, lines[i]);
            const double w = fm.horizontalAdvance(lines[i]);
            glyphLeft = std::min(glyphLeft, line.center().x() - w / 2);
            glyphRight = std::max(glyphRight, line.center().x() + w / 2);
        }
        // The gradient spans only the text's extent, so its colour stops fall on the glyphs rather
        // than on empty margins.
        QLinearGradient g(QPointF(glyphLeft, sloganBox.top()), QPointF(glyphRight, sloganBox.bottom()));
        g.setColorAt(0, pal::color(pal::kPaleGold));
        g.setColorAt(0.55, pal::color(pal::kGold));
        g.setColorAt(1, pal::color(pal::kTan));
        // SourceIn keeps the gradient only where white glyphs were drawn, so the text is tinted
        // and everything else stays transparent. The fill extends 2 pixels beyond the box to cover
        // edge pixels.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(sloganBox.adjusted(-2, -2, 2, 2), g);
    });

    // Figures: value over label, 18 apart, centred as a row.
    const QRectF figuresBox(0, m_figuresTop, m_size.width(), figuresHeight());
    m_figures = welcome::paintSprite(figuresBox, s, dpr, [&](QPainter &p) {
        const QFontMetricsF vm(figureValueFont());
        // The row starts at the centre minus half its total width, which centres it.
        double x = cx - figuresWidth() / 2;
        for (const Figure &f : kFigures) {
            const double w = figureWidth(f);
            p.setFont(figureValueFont());
            p.setPen(pal::color(pal::kPaleGold));
            p.drawText(QRectF(x, m_figuresTop, w, vm.height()), Qt::AlignCenter, QString::fromUtf8(f.value));
            p.setFont(figureLabelFont());
            p.setPen(pal::color(pal::kMutedBrown));
            p.drawText(QRectF(x, m_figuresTop + vm.height(), w, QFontMetricsF(figureLabelFont()).height()),
                       Qt::AlignCenter, QString::fromUtf8(f.label));
            x += w + kFigureGap;
        }
    });

    // One footprint picture at the size it is shown, from the 2x drawing when it is sharper.
    const double k = kFootprintSize * s * dpr;
    const QString file = assetFilePath(QString::fromLatin1(k > kFootprintSize * 1.2 ? kFootprintImage2x : kFootprintImage));
    QImage foot(file);
    // Falls back to the 1x file if the chosen file does not load. If both fail, m_footprint is
    // null and paintTrail skips the footprints.
    if (foot.isNull())
        foot = QImage(assetFilePath(QString::fromLatin1(kFootprintImage)));
    m_footprint = foot.isNull() ? QPixmap()
                                : QPixmap::fromImage(foot.scaled(QSize(int(std::round(k)), int(std::round(k))),
                                                                 Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Unlike the sprites, the trail is drawn as vectors in logical coordinates under p.scale(s) on
// every paint. The timeline's opacity fades the whole trail.
void WelcomeScreen::Hero::paintTrail(QPainter &p, double s) const
{
    const double opacity = EntranceTimeline::trailOpacity(m_t);
    if (opacity <= 0)
        return;
    const double left = (m_size.width() - kTrailWidth) / 2;
    const QRectF box(left, m_trailTop, kTrailWidth, kTrailHeight);
    p.save();
    p.scale(s, s);
    p.setOpacity(opacity);
    p.setRenderHint(QPainter::Antialiasing);

    // Track and progress line along the bottom edge, with a soft glow.
    const QRectF track(box.left(), box.bottom() - kTrailLine, box.width(), kTrailLine);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::withAlpha(pal::kTan, 0x2E));
    p.drawRoundedRect(track, 1.5, 1.5);
    // The progress line covers this fraction of the track; for example, 0.5 on 230 gives 115
    // pixels.
    const double fraction = EntranceTimeline::trailProgress(m_t);
    if (fraction > 0) {
        const QRectF line(track.left(), track.top(), track.width() * fraction, kTrailLine);
        // Three glow layers are drawn widest first. Each is 1 pixel tighter and more opaque than
        // the last: 0x10, 0x18, then 0x20.
        for (int g = 3; g >= 1; --g) {
            p.setBrush(pal::withAlpha(pal::kGold, 0x10 + 0x08 * (3 - g)));
            p.drawRoundedRect(line.adjusted(-g, -g, g, g), 1.5 + g, 1.5 + g);
        }
        QLinearGradient g(line.topLeft(), line.topRight());
        g.setColorAt(0, pal::color(pal::kGold));
        g.setColorAt(1, pal::color(pal::kPaleGold));
        p.setBrush(g);
        p.drawRoundedRect(line, 1.5, 1.5);
    }

    // Five footprints, alternately low and high, growing and turning upright.
    if (!m_footprint.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < EntranceTimeline::kTrailFootprints; ++i) {
            // Each footprint's progress is clamped to 0..1, and a footprint at zero is skipped.
            const double fp = std::clamp(EntranceTimeline::footprint(i, m_t), 0.0, 1.0);
            if (fp <= 0)
                continue;
            const QRectF r(box.left() + kFootprintLeft[i], box.bottom() - kFootprintLift[i] - kFootprintSize,
                           kFootprintSize, kFootprintSize);
            p.save();
            p.setOpacity(opacity * 0.95 * fp);
            p.translate(r.center());
            // Both transforms act about the footprint's centre. Rotation goes from -14 degrees at
            // fp 0 to upright at fp 1, and size from 0.4 to 1. At fp 0.5 the footprint is turned
            // -7 degrees and drawn at 0.7 size.
            p.rotate(14 * fp - 14);
            const double grow = 0.4 + 0.6 * fp;
            p.scale(grow, grow);
            p.translate(-r.center());
            // The whole device-sized pixmap is mapped into the 30-pixel logical square.
            p.drawPixmap(r, m_footprint, QRectF(QPointF(0, 0), QSizeF(m_footprint.size())));
            p.restore();
        }
    }
    p.restore();
}

void WelcomeScreen::Hero::paintEvent(QPaintEvent *)
{
    // Nothing is painted until setScale has set a positive scale and built the sprites.
    if (m_scale <= 0)
        return;
    QPainter p(this);
    const double s = m_scale, dpr = devicePixelRatioF();
    using welcome::Look;
    // Drawing order sets the stacking, so the trail, painted last, lies over the rest.
    welcome::drawSprite(p, m_logo, EntranceTimeline::logo(m_t), s, dpr);
    for (int i = 0; i < int(m_chars.size()); ++i)
        welcome::drawSprite(p, m_chars[i], EntranceTimeline::titleChar(i, m_t), s, dpr);
    welcome::drawSprite(p, m_subtitle, EntranceTimeline::subtitle(m_t), s, dpr);
    welcome::drawSprite(p, m_slogan, EntranceTimeline::slogan(m_t), s, dpr);
    welcome::drawSprite(p, m_motto, EntranceTimeline::motto(m_t), s, dpr);
    welcome::drawSprite(p, m_figures, EntranceTimeline::figures(m_t), s, dpr);
    paintTrail(p, s);
}

} // namespace vz
