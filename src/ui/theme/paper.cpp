/*
 * Builds each handbook paper once and picks the night one only while dark mode is on and the
 * stored reading choice asks for it. A day colour is mapped to night by its luminance: exact white
 * becomes the card, very light colours the page, and dark low-saturation colours the ink.
 * Everything else goes through blockOnPaper, which keeps the hue and lightens the colour until it
 * reaches 4.5:1 WCAG contrast against the card.
 */
#include "theme/paper.h"

#include "platform/environment.h"
#include "store/preferences_store.h"
#include "theme/theme.h"

#include <algorithm>
#include <cmath>

namespace vz::theme {

namespace {
Paper makeDayPaper()
{
    Paper p;
    p.night = false;
    p.page = QColor::fromRgba(kPageBackground);
    p.sectionPage = QColor::fromRgba(0xFFF5F0EA);
    p.card = Qt::white;
    p.ink = QColor::fromRgba(0xFF3A2A1A);
    p.inkSoft = QColor::fromRgba(0xFF5D4037);
    p.line = QColor::fromRgba(0xFFDDDDDD);
    p.tableHeaderInk = QColor::fromRgba(0xFF2A6E6E);
    p.tableHeaderFill = QColor::fromRgba(0x1F5AADAD);
    return p;
}

// Warm browns rather than greys: the pages still read as paper, only by lamplight.
Paper makeNightPaper()
{
    Paper p;
    p.night = true;
    p.page = QColor::fromRgba(0xFF1E1915);
    p.sectionPage = QColor::fromRgba(0xFF1B1713);
    p.card = QColor::fromRgba(0xFF2A241E);
    p.ink = QColor::fromRgba(0xFFEDE2D3);
    p.inkSoft = QColor::fromRgba(0xFFD2C1AB);
    p.line = QColor::fromRgba(0xFF4A4036);
    p.tableHeaderInk = QColor::fromRgba(0xFF9CD6D6);
    p.tableHeaderFill = QColor::fromRgba(0x2E5AADAD);
    return p;
}

double channel(double c)
{
    c /= 255.0;
    // WCAG relative-luminance linearization of one 0..255 sRGB channel.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

constexpr double kBodyContrast = 4.5;
} // namespace

const Paper &paper(bool night)
{
    static const Paper day = makeDayPaper();
    static const Paper nightPaper = makeNightPaper();
    return night ? nightPaper : day;
}

bool readingDarkChosen()
{
    // Without an environment or a preferences store, the pages stay light.
    if (!Environment::hasCurrent() || !Environment::current().preferences)
        return false;
    return Environment::current().preferences->getBool(QString::fromLatin1(kReadingDarkKey)).value_or(false);
}

bool nightPages()
{
    return isDark() && readingDarkChosen();
}

const Paper &currentPaper()
{
    return paper(nightPages());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 offsets keep the ratio finite for black: black on white gives (1.05)/(0.05) = 21,
    // and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor composed(const QColor &over, const QColor &under)
{
    const double a = over.alphaF();
    // The result is opaque, since fromRgbF defaults alpha to 1.
    return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
                            float(over.greenF() * a + under.greenF() * (1 - a)),
                            float(over.blueF() * a + under.blueF() * (1 - a)));
}

QColor blockOnPaper(const QColor &block, const Paper &paper)
{
    if (!paper.night)
        return block;
    // Keep the hue; soften the saturation a little and raise the lightness step by step.
    float h = 0, s = 0, l = 0, a = 0;
    block.toRgb().getHslF(&h, &s, &l, &a);
    // Qt reports hue -1 for achromatic colours; zeroing hue and saturation keeps greys grey.
    if (h < 0) // a grey has no hue
        h = s = 0;
    s = std::min(s, 0.55f);
    QColor c = QColor::fromHslF(h, s, std::max(l, 0.62f));
    // Example: a colour at l = 0.40 starts at 0.62. While contrast stays short, l becomes 0.64,
    // 0.66 and so on, capped at 0.97, where the loop stops even if 4.5:1 is not reached.
    while (contrastRatio(c, paper.card) < kBodyContrast && l < 0.97f) {
        l = std::max(l, 0.62f) + 0.02f;
        c = QColor::fromHslF(h, s, std::min(l, 0.97f));
    }
    return c;
}

QColor onPaper(const QColor &day, const Paper &paper)
{
    if (!paper.night)
        return day;
    QColor opaque = day;
    opaque.setAlpha(255);
    float h = 0, s = 0, l = 0;
    opaque.getHslF(&h, &s, &l);
    const double lum = luminance(opaque);
    QColor night;
    // Checked before luminance, since white (luminance 1) would otherwise fall into the page case.
    if (opaque == QColor(Qt::white))
        night = paper.card;
    else if (lum > 0.8)
        night = paper.page;
    else if (lum < 0.12 && s < 0.45f)
        night = paper.ink;
    else
        night = blockOnPaper(opaque, paper);
    // Alpha was dropped for the classification and is restored here, so translucent day fills stay
    // equally translucent.
    night.setAlpha(day.alpha());
    return night;
}

QColor inkOnPaper(const QColor &day)
{
    QColor opaque = day;
    opaque.setAlpha(255);
    // Luminance is judged on an opaque copy; text above 0.6 is taken as light text on coloured
    // cards and kept.
    return luminance(opaque) > 0.6 ? day : onPaper(day);
}

} // namespace vz::theme
