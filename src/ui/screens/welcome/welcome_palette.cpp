/*
 * Builds the welcome screen's fonts. serif sets a family list with CJK serif fallbacks, a pixel
 * size and a weight. sans starts from the theme font and adds absolute letter spacing only when it
 * is nonzero.
 */
#include "screens/welcome/welcome_palette.h"

#include "theme/theme.h"

namespace vz::welcome::palette {

QFont serif(int pixelSize, int weight)
{
    QFont f;
    f.setFamilies({QString::fromLatin1(theme::kScriptFontFamily), QStringLiteral("Noto Serif CJK SC"),
                   QStringLiteral("SimSun"), QStringLiteral("Songti SC")});
    f.setPixelSize(pixelSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

QFont sans(int pixelSize, int weight, double letterSpacing)
{
    QFont f = theme::font(pixelSize, weight);
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

} // namespace vz::welcome::palette
