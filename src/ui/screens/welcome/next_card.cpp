// The countdown card to the next gathering.
#include "platform/environment.h"
#include "screens/welcome/welcome_palette.h"
#include "screens/welcome/welcome_parts.h"
#include "welcome/soft_shadow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>

#include <cmath>

namespace vz {

namespace pal = welcome::palette;
using welcome::WelcomeRules;

namespace {
// The countdown is recomputed once per second.
constexpr int kCountdownPeriodMs = 1000;
constexpr double kSideMargin = 16;   // card inside the column
constexpr double kPadding = 20;
constexpr double kRadius = 20;
constexpr double kShadowBlur = 24, kShadowDrop = 10;
constexpr QRgb kShadow = 0x8C000000;
constexpr QRgb kCardTop = 0xFF2A1D12, kCardBottom = 0xFF140E09;
constexpr double kGlowDiameter = 130, kGlowInset = 19;
constexpr double kRise = 26;
// Fixed share of the seats bar that is filled.
constexpr double kSeatsFraction = 0.925;

// Rows of the card, top edges in logical pixels from the card's top.
constexpr double kRowLabel = kPadding, kLabelHeight = 18;
// Each row's top is the previous row's top plus its height plus a gap. The label is at 20, then
// the pill at 48, the title at 80, the subtitle at 116, the paragraph at 146, the cells at 200,
// the seats at 274, the progress bar at 300 and the button at 321, which makes the card 385 high.
constexpr double kRowPill = kRowLabel + kLabelHeight + 10, kPillHeight = 22;
constexpr double kRowTitle = kRowPill + kPillHeight + 10, kTitleHeight = 34;
constexpr double kRowSubtitle = kRowTitle + kTitleHeight + 2, kSubtitleHeight = 20;
constexpr double kRowParagraph = kRowSubtitle + kSubtitleHeight + 10, kParagraphLine = 20;
constexpr double kRowCells = kRowParagraph + 2 * kParagraphLine + 14, kCellHeight = 60, kCellGap = 8;
constexpr double kRowSeats = kRowCells + kCellHeight + 14, kSeatsHeight = 18;
constexpr double kRowProgress = kRowSeats + kSeatsHeight + 8, kProgressHeight = 5;
constexpr double kRowButton = kRowProgress + kProgressHeight + 16, kButtonHeight = 44;
constexpr double kCardHeight = kRowButton + kButtonHeight + kPadding;

struct Run {
    QString text;
    QRgb colour;
    int weight;
};

// Draws runs of differently styled text one after another on a baseline.
double drawRuns(QPainter &p, QPointF baseline, const QList<Run> &runs, int px)
{
    // Each run's width is measured with that run's own font, so runs of different weights sit
    // flush. The return value is the x where the last run ends.
    double x = baseline.x();
    for (const Run &r : runs) {
        const QFont f = pal::sans(px, r.weight);
        p.setFont(f);
        p.setPen(pal::color(r.colour));
        p.drawText(QPointF(x, baseline.y()), r.text);
        x += QFontMetricsF(f).horizontalAdvance(r.text);
    }
    return x;
}
} // namespace

WelcomeScreen::NextCard::NextCard(welcome::AnimationController *boot, QWidget *parent)
    : QWidget(parent), m_boot(boot), m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The remaining time is computed at once, so the first paint shows the right cells before the
    // timer first fires.
    _timeLeft = WelcomeRules::_remaining(Environment::current().clock->now());
    m_timer->setInterval(kCountdownPeriodMs);
    connect(m_timer, &QTimer::timeout, this, &NextCard::_tick);
    m_timer->start();
    connect(m_boot, &welcome::AnimationController::changed, this, [this](double v) {
        const welcome::Look look = welcome::EntranceTimeline::card(v * welcome::kTimelineMs);
        // The card repaints only when the entrance timeline actually changes its opacity or its
        // offset.
        if (look.opacity == m_opacity && look.dy == m_dy)
            return;
        m_opacity = look.opacity;
        m_dy = look.dy;
        update();
    });
}

double WelcomeScreen::NextCard::logicalHeight()
{
    return kCardHeight;
}

QMarginsF WelcomeScreen::NextCard::outerMargins()
{
    // Each margin is the shadow drop plus three blur sigmas, rounded up. The bottom margin gets
    // kRise more.
    const double m = std::ceil(kShadowDrop + 3 * welcome::sigmaForBlurRadius(kShadowBlur));
    return {m, m, m, m + kRise};
}

welcome::CountdownCells WelcomeScreen::NextCard::cells() const
{
    return WelcomeRules::_cells(_timeLeft);
}

void WelcomeScreen::NextCard::_tick()
{
    // The body is redrawn only when a displayed cell changes, not on every timer firing.
    const welcome::CountdownCells before = cells();
    _timeLeft = WelcomeRules::_remaining(Environment::current().clock->now());
    const welcome::CountdownCells now = cells();
    if (now.days == before.days && now.hours == before.hours && now.minutes == before.minutes
        && now.seconds == before.seconds)
        return;
    // While stale, a full render is still pending, and it will read the new cells itself.
    if (m_stale)
        return; // the coming full render paints the new cells
    renderBody();
    update();
}

void WelcomeScreen::NextCard::setLogicalWidth(double width, double scale)
{
    // Only the state is stored here. The expensive rendering waits for paintEvent, or for
    // renderSoon when the card is hidden.
    if (width == m_width && scale == m_scale)
        return;
    m_width = width;
    m_scale = scale;
    m_stale = true;
    update();
}

void WelcomeScreen::NextCard::renderSoon()
{
    // At most one render is queued at a time. The zero-delay shot runs after the current events,
    // so several resizes in a row cost a single render.
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_renderQueued = false;
        if (!m_stale)
            return;
        m_stale = false;
        renderFrame();
        renderBody();
        // A card that is still fully transparent is not repainted; its pixmaps are ready for when
        // it appears.
        if (m_opacity > 0)
            update();
    });
}

// Shadow, gradient, corner glow and border: everything that stays the same.
void WelcomeScreen::NextCard::renderFrame()
{
    // Until the card has a width and a scale, there is nothing to size the pixmap from.
    if (m_width <= 0 || m_scale <= 0)
        return;
    const double s = m_scale, dpr = devicePixelRatioF();
    const QMarginsF outer = outerMargins();
    const QRectF card(outer.left() + kSideMargin, outer.top(), m_width - 2 * kSideMargin, kCardHeight);
    const QSizeF logical(m_width + outer.left() + outer.right(), kCardHeight + outer.top() + outer.bottom());
    // The pixmap is sized in device pixels: a logical 100 px at scale 0.75 and ratio 2 becomes 150
    // px.
    m_frame = QPixmap((logical * s * dpr).toSize());
    m_frame.fill(Qt::transparent);
    QPainter p(&m_frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s * dpr, s * dpr);

    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    QPainterPath shadowShape;
    shadowShape.addRoundedRect(card.translated(0, kShadowDrop), kRadius, kRadius);
    // The shadow image is already at device scale. It is drawn with the transform reset and a
    // pixel ratio of 1 so it is not scaled a second time.
    QImage shadow = welcome::blurredShape(shadowShape, logical.toSize(), s * dpr, QColor::fromRgba(kShadow),
                                          welcome::sigmaForBlurRadius(kShadowBlur));
    shadow.setDevicePixelRatio(1);
    p.save();
    p.resetTransform();
    p.drawImage(QPointF(0, 0), shadow);
    p.restore();

    QLinearGradient fill(card.topLeft(), card.bottomRight());
    fill.setColorAt(0, QColor::fromRgba(kCardTop));
    fill.setColorAt(1, QColor::fromRgba(kCardBottom));
    p.fillPath(shape, fill);

    p.save();
    p.setClipPath(shape);
    // The glow is centred just inside the top-right corner and clipped to the card's rounded
    // shape.
    const QPointF glowCentre(card.right() - kGlowInset, card.top() + kGlowInset);
    QRadialGradient glow(glowCentre, kGlowDiameter / 2);
    glow.setColorAt(0, pal::withAlpha(pal::kGold, 0x33));
    glow.setColorAt(1, pal::withAlpha(pal::kGold, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(glowCentre, kGlowDiameter / 2, kGlowDiameter / 2);
    p.restore();

    p.setPen(QPen(pal::withAlpha(pal::kTan, 0x40), 1));
    p.setBrush(Qt::NoBrush);
    // Insetting by half a pixel puts the 1 px border on whole pixels instead of blurring it across
    // two.
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.end();
    m_frame.setDevicePixelRatio(dpr);
}

// Texts, countdown cells, seats and the button: painted again when a cell changes.
void WelcomeScreen::NextCard::renderBody()
{
    if (m_width <= 0 || m_scale <= 0)
        return; // not laid out yet: painted when it is
    const double s = m_scale, dpr = devicePixelRatioF();
    const QMarginsF outer = outerMargins();
    const QRectF card(outer.left() + kSideMargin, outer.top(), m_width - 2 * kSideMargin, kCardHeight);
    const QSizeF logical(m_width + outer.left() + outer.right(), kCardHeight + outer.top() + outer.bottom());
    // The body lives in its own pixmap, so the countdown can change every second without
    // re-blurring the shadow in m_frame.
    m_body = QPixmap((logical * s * dpr).toSize());
    m_body.fill(Qt::transparent);
    QPainter p(&m_body);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.scale(s * dpr, s * dpr);
    // After this translation, the row constants and x0 are measured from the card's top-left
    // corner.
    p.translate(card.topLeft());
    const double inner = card.width() - 2 * kPadding;
    const double x0 = kPadding;

    // 1. Short gold line and the label.
    p.fillRect(QRectF(x0, kRowLabel + kLabelHeight / 2 - 1, 16, 2), pal::color(pal::kGold));
    p.setFont(pal::sans(12, QFont::Normal, 2));
    p.setPen(pal::color(pal::kGold));
    p.drawText(QRectF(x0 + 24, kRowLabel, inner - 24, kLabelHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("下一场 · 三日后"));

    // 2. Gold pill.
    const QString pill = QStringLiteral("第 22 程 · 薪火");
    const QFont pillFont = pal::sans(11, QFont::Bold, 1);
    const double pillWidth = QFontMetricsF(pillFont).horizontalAdvance(pill) + 18;
    QPainterPath pillPath;
    pillPath.addRoundedRect(QRectF(x0, kRowPill, pillWidth, kPillHeight), kPillHeight / 2, kPillHeight / 2);
    p.fillPath(pillPath, pal::color(pal::kGold));
    p.setFont(pillFont);
    p.setPen(pal::color(pal::kDarkBrown));
    p.drawText(QRectF(x0, kRowPill, pillWidth, kPillHeight), Qt::AlignCenter, pill);

    // 3, 4. Title and subtitle.
    p.setFont(pal::serif(24, QFont::DemiBold));
    p.setPen(pal::color(pal::kCream));
    p.drawText(QRectF(x0, kRowTitle, inner, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("把火传下去"));
    p.setFont(pal::sans(13));
    p.setPen(pal::color(pal::kTan));
    p.drawText(QRectF(x0, kRowSubtitle, inner, kSubtitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("当你的公司活过了最难的一年"));

    // 5. Time, place and company.
    const double ascent = QFontMetricsF(pal::sans(12)).ascent();
    // The baseline centres a text line in its 20 px row: the row top, plus half the spare height,
    // plus the ascent.
    const double line1 = kRowParagraph + (kParagraphLine - QFontMetricsF(pal::sans(12)).height()) / 2 + ascent;
    drawRuns(p, QPointF(x0, line1),
             {{QStringLiteral("周五 19:30"), pal::kTan, QFont::DemiBold},
              {QStringLiteral(" · 老城墙下篝火场（线下）"), pal::kMutedBrown, QFont::Normal}}, 12);
    drawRuns(p, QPointF(x0, line1 + kParagraphLine),
             {{QStringLiteral("本期同路人："), pal::kMutedBrown, QFont::Normal},
              {QStringLiteral("创业者 × 过来人 × 带路人"), pal::kTan, QFont::DemiBold}}, 12);

    // 6. Countdown cells.
    const welcome::CountdownCells c = cells();
    const QString values[] = {c.days, c.hours, c.minutes, c.seconds};
    const char *labels[] = {"天", "时", "分", "秒"};
    // The width left after three gaps is split into four cells, so an inner width of 300 gives
    // cells of (300 − 24) / 4 = 69.
    const double cellWidth = (inner - 3 * kCellGap) / 4;
    for (int i = 0; i < 4; ++i) {
        const QRectF cell(x0 + i * (cellWidth + kCellGap), kRowCells, cellWidth, kCellHeight);
        p.setPen(QPen(pal::withAlpha(pal::kGold, 0x2E), 1));
        p.setBrush(pal::withAlpha(pal::kScreen, 0x8C));
        p.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.setFont(pal::serif(22, QFont::DemiBold));
        p.setPen(pal::color(pal::kPaleGold));
        p.drawText(QRectF(cell.x(), cell.y() + 6, cell.width(), 30), Qt::AlignCenter, values[i]);
        p.setFont(pal::sans(11, QFont::Normal, 2));
        p.setPen(pal::color(pal::kMutedBrown));
        p.drawText(QRectF(cell.x(), cell.y() + 36, cell.width(), 16), Qt::AlignCenter, QString::fromUtf8(labels[i]));
    }

    // 7. Seats.
    const double seatsBase = kRowSeats + QFontMetricsF(pal::sans(12)).ascent();
    drawRuns(p, QPointF(x0, seatsBase),
             {{QStringLiteral("已到 "), pal::kMutedBrown, QFont::Normal},
              {QStringLiteral("37"), pal::kPaleGold, QFont::DemiBold},
              {QStringLiteral(" / 40 席"), pal::kMutedBrown, QFont::Normal}}, 12);
    p.setFont(pal::sans(12));
    p.setPen(pal::color(pal::kTan));
    p.drawText(QRectF(x0, kRowSeats, inner, kSeatsHeight), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("余 3 席"));

    // 8. Seats taken, as a glowing line.
    const QRectF track(x0, kRowProgress, inner, kProgressHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::withAlpha(pal::kTan, 0x33));
    p.drawRoundedRect(track, 2.5, 2.5);
    const QRectF taken(track.x(), track.y(), track.width() * kSeatsFraction, track.height());
    // Three halo passes are drawn from the widest inward. The alpha is 0x0E at 3 px, 0x16 at 2 px
    // and 0x1E at 1 px, so the glow gets brighter toward the bar.
    for (int g = 3; g >= 1; --g) {
        p.setBrush(pal::withAlpha(pal::kGold, 0x0E + 0x08 * (3 - g)));
        p.drawRoundedRect(taken.adjusted(-g, -g, g, g), 2.5 + g, 2.5 + g);
    }
    QLinearGradient gold(taken.topLeft(), taken.topRight());
    gold.setColorAt(0, pal::color(pal::kGold));
    gold.setColorAt(1, pal::color(pal::kPaleGold));
    p.setBrush(gold);
    p.drawRoundedRect(taken, 2.5, 2.5);

    // 9. The gold block (no action of its own: the whole screen enters on a tap).
    const QRectF button(x0, kRowButton, inner, kButtonHeight);
    QLinearGradient buttonFill(button.topLeft(), button.bottomRight());
    buttonFill.setColorAt(0, pal::color(pal::kPaleGold));
    buttonFill.setColorAt(1, pal::color(pal::kGold));
    p.setBrush(buttonFill);
    p.drawRoundedRect(button, 12, 12);
    p.setFont(pal::sans(15, QFont::Bold, 2));
    p.setPen(pal::color(pal::kDarkBrown));
    p.drawText(button, Qt::AlignCenter, QStringLiteral("我 要 同 行"));
    p.end();
    m_body.setDevicePixelRatio(dpr);
}

void WelcomeScreen::NextCard::paintEvent(QPaintEvent *)
{
    // A stale card that is invisible defers its render through renderSoon. A visible one renders
    // synchronously, so it is never drawn from outdated pixmaps.
    if (m_stale) {
        if (m_opacity <= 0) {
            renderSoon();
            return;
        }
        m_stale = false;
        renderFrame();
        renderBody();
    }
    if (m_opacity <= 0 || m_frame.isNull())
        return;
    QPainter p(this);
    // The timeline's opacity is capped at 1 before drawing.
    p.setOpacity(std::min(1.0, m_opacity));
    const double dpr = devicePixelRatioF();
    // The offset is snapped to device pixels: dy 10 at scale 0.75 and ratio 2 gives round(15) / 2
    // = 7.5 logical px.
    const QPointF at(0, std::round(m_dy * m_scale * dpr) / dpr);
    p.drawPixmap(at, m_frame);
    p.drawPixmap(at, m_body);
}

} // namespace vz
