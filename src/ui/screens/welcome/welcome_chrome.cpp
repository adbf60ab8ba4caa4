// Header bar, enter hint and the decorative tab bar of the welcome screen.
#include "screens/welcome/welcome_palette.h"
#include "screens/welcome/welcome_parts.h"
#include "theme/icons.h"
#include "theme/theme.h"
#include "widgets/walker_logo.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vz {

namespace pal = welcome::palette;

namespace {
constexpr int kBarPadding = 16;
// Diameter of the painted badge frame. The logo, kBadgeSize wide, sits (34 − 30) / 2 = 2 pixels in
// from each side of it.
constexpr int kBadgeCircle = 34;
constexpr int kBadgeSize = 30;
// Hint opacity is kHintBase + kHintSwing × pulse, so a pulse of 0 to 1 gives 0.4 to 0.95.
constexpr double kHintBase = 0.4, kHintSwing = 0.55;
constexpr int kTabIconSize = 22;

struct TabItem {
    char16_t icon;
    const char *label;
    bool selected;
};
// The tab bar draws these items in this order and splits its width evenly among them. Only the
// first is marked selected.
constexpr TabItem kTabs[] = {{icons::kHome, "首页", true}, {icons::kMenuBook, "路灯", false}, {icons::kPerson, "我的", false}};
} // namespace

WelcomeScreen::SalonAppBar::SalonAppBar(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *logo = new WalkerLogo(kBadgeSize, false, this);
    // Centres the logo inside the frame that paintEvent draws: 2 pixels in horizontally, and
    // (kHeight − 30) / 2 vertically.
    logo->move(kBarPadding + (kBadgeCircle - kBadgeSize) / 2, (kHeight - kBadgeSize) / 2);
}

void WelcomeScreen::SalonAppBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Badge frame.
    const QRectF circle(kBarPadding, (kHeight - kBadgeCircle) / 2.0, kBadgeCircle, kBadgeCircle);
    p.setPen(QPen(pal::withAlpha(pal::kGold, 0x59), 1));
    p.setBrush(pal::withAlpha(pal::kGold, 0x14));
    // Insets by half the 1-pixel pen so the stroke is centred on pixel centres instead of
    // straddling two pixels.
    p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));

    // Titles.
    const double textLeft = circle.right() + 10;
    p.setPen(pal::color(pal::kCream));
    p.setFont(pal::serif(17, QFont::Bold));
    // The title occupies y 8 to 30 and the subtitle y 30 to 46, both left-aligned 10 pixels past
    // the badge frame.
    p.drawText(QRectF(textLeft, 8, 200, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vuzered"));
    p.setPen(pal::color(pal::kMutedBrown));
    p.setFont(pal::sans(10, QFont::Normal, 1.5));
    p.drawText(QRectF(textLeft, 30, 200, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("创业者沙龙"));

    // Distance pill at the right end.
    const QString pill = QStringLiteral("▸ ") + welcome::WelcomeRules::_fmtNum(kDistance) + QStringLiteral(" 里");
    const QFont pillFont = pal::sans(12, QFont::DemiBold);
    // The pill's width follows its text: the text advance plus 11 pixels of padding on each side.
    // The pill is then right-aligned kBarPadding from the edge.
    const double pillWidth = QFontMetricsF(pillFont).horizontalAdvance(pill) + 22;
    const QRectF pillRect(width() - kBarPadding - pillWidth, (kHeight - 26) / 2.0, pillWidth, 26);
    p.setPen(QPen(pal::withAlpha(pal::kGold, 0x4D), 1));
    p.setBrush(pal::withAlpha(pal::kGold, 0x1A));
    // A corner radius of 13 is half the 26-pixel height, which makes the ends fully round.
    p.drawRoundedRect(pillRect.adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
    p.setPen(pal::color(pal::kPaleGold));
    p.setFont(pillFont);
    p.drawText(pillRect, Qt::AlignCenter, pill);

    // Thin line below.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Antialiasing was switched off just above, so this one-pixel line on the bottom row stays
    // crisp.
    p.fillRect(QRect(0, height() - 1, width(), 1), pal::withAlpha(pal::kTan, 0x33));
}

WelcomeScreen::EnterHint::EnterHint(welcome::AnimationController *pulse, QWidget *parent)
    : QWidget(parent), m_pulse(pulse)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_pulse, &welcome::AnimationController::changed, this, [this] { update(); });
}

double WelcomeScreen::EnterHint::opacity() const
{
    // A pulse value of 0 to 1 gives 0.4 to 0.95. paintEvent still clamps the result to 0..1.
    return kHintBase + kHintSwing * m_pulse->value();
}

void WelcomeScreen::EnterHint::paintEvent(QPaintEvent *)
{
    const double dpr = devicePixelRatioF();
    // The text picture is rebuilt only when it is missing or when the widget's device-pixel size
    // changes, so a pulse only redraws the cached picture at a new opacity.
    if (m_text.isNull() || m_text.size() != size() * dpr) {
        m_text = QPixmap(size() * dpr);
        // The ratio is set before painting, so text is laid out in logical pixels while covering
        // every device pixel.
        m_text.setDevicePixelRatio(dpr);
        m_text.fill(Qt::transparent);
        QPainter t(&m_text);
        t.setPen(pal::color(pal::kCream));
        t.setFont(pal::sans(12, QFont::Normal, 3));
        t.drawText(rect(), Qt::AlignCenter, QStringLiteral("轻触任意处进入"));
    }
    QPainter p(this);
    p.setOpacity(std::clamp(opacity(), 0.0, 1.0));
    p.drawPixmap(0, 0, m_text);
}

WelcomeScreen::SalonTabBar::SalonTabBar(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WelcomeScreen::SalonTabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), pal::withAlpha(pal::kScreen, 0xE6));
    p.fillRect(QRectF(0, 0, width(), 1), pal::withAlpha(pal::kTan, 0x2E));
    const int n = int(std::size(kTabs));
    // Each tab gets an equal share of the width; for example, at 390 pixels wide the three tabs
    // are 130 each.
    const double itemWidth = double(width()) / n;
    for (int i = 0; i < n; ++i) {
        const TabItem &item = kTabs[i];
        const QRectF cell(i * itemWidth, 0, itemWidth, height());
        const QColor colour = item.selected ? pal::color(pal::kGold) : pal::color(pal::kMutedBrown);
        if (item.selected) {
            // A short glowing bar on the top edge.
            const QRectF bar(cell.center().x() - 14, 0, 28, 3);
            // Three translucent rectangles, widest first, stack into a glow that grows stronger
            // toward the bar. At g = 3 the rectangle reaches 6 pixels past each side and 6 pixels
            // down.
            for (int g = 3; g >= 1; --g)
                p.fillRect(bar.adjusted(-g * 2, 0, g * 2, g * 2), pal::withAlpha(pal::kGold, 0x12));
            QPainterPath barPath;
            barPath.addRoundedRect(bar, 1.5, 1.5);
            p.fillPath(barPath, pal::color(pal::kGold));
        }
        p.setPen(colour);
        p.setFont(theme::iconFont(kTabIconSize));
        // The icon glyph sits above the label in each cell and shares its colour: gold when
        // selected, muted brown otherwise.
        p.drawText(QRectF(cell.x(), 9, cell.width(), 26), Qt::AlignCenter, icons::text(item.icon));
        p.setFont(pal::sans(11, item.selected ? QFont::Bold : QFont::Normal));
        p.drawText(QRectF(cell.x(), 36, cell.width(), 16), Qt::AlignCenter, QString::fromUtf8(item.label));
    }
}

} // namespace vz
