#include "theme/theme.h"

#include "content/asset_reader.h"
#include "platform/environment.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace vz::theme {

namespace {

Palette makeLight()
{
    Palette p;
    p.dark = false;
    p.primary = QColor::fromRgba(kSeed);
    p.secondary = QColor::fromRgba(kSecondary);
    p.surface = QColor::fromRgba(kPageBackground);
    p.background = QColor::fromRgba(kPageBackground);
    p.titleBar = QColor::fromRgba(kSeed);
    p.onTitleBar = Qt::white;
    p.card = Qt::white;
    p.text = QColor(0x1D, 0x1B, 0x1A);
    p.textMedium = QColor(0x49, 0x45, 0x40);
    p.textSmall = QColor(0x6B, 0x64, 0x5C);
    p.divider = QColor(0xE8, 0xDC, 0xCC);
    p.navBar = QColor(0xF6, 0xEE, 0xE4);
    p.navSelected = QColor::fromRgba(0xFF8A5A2B);
    p.navUnselected = QColor(0x6B, 0x64, 0x5C);
    return p;
}

Palette makeDark()
{
    Palette p;
    p.dark = true;
    p.primary = QColor::fromRgba(kSeed);
    p.secondary = QColor::fromRgba(kSecondary);
    p.surface = QColor::fromRgba(kDarkSurface);
    p.background = QColor::fromRgba(kDarkBackground);
    p.titleBar = QColor::fromRgba(kDarkSurface);
    p.onTitleBar = Qt::white;
    p.card = QColor::fromRgba(kDarkSurface);
    p.text = Qt::white;
    p.textMedium = QColor(255, 255, 255, 178);
    p.textSmall = QColor(255, 255, 255, 153);
    p.divider = QColor(255, 255, 255, 30);
    p.navBar = QColor(0x24, 0x24, 0x24);
    p.navSelected = QColor::fromRgba(kSeed);
    p.navUnselected = QColor(255, 255, 255, 153);
    return p;
}

bool g_dark = false;

} // namespace

const Palette &palette(bool dark)
{
    static const Palette light = makeLight();
    static const Palette darkPalette = makeDark();
    return dark ? darkPalette : light;
}

const Palette &current() { return palette(g_dark); }
void setCurrentDark(bool dark) { g_dark = dark; }
bool isDark() { return g_dark; }

QFont font(int pixelSize, int weight)
{
    QFont f(QString::fromLatin1(kFontFamily));
    f.setPixelSize(pixelSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

QFont scriptFont(int pixelSize)
{
    QFont f(QString::fromLatin1(kScriptFontFamily));
    f.setPixelSize(pixelSize);
    return f;
}

QFont iconFont(int pixelSize)
{
    QFont f(QString::fromLatin1(kIconFontFamily));
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

void installFontSubstitutions()
{
    // "SimHei" and "Times New Roman" exist on Windows (SimHei only with the Chinese
    // fonts); without SimHei, Windows 10 and 11 always have "Microsoft YaHei", and colour
    // emoji for the handbook's headings in "Segoe UI Emoji". Elsewhere the Noto CJK and
    // Liberation families stand in. Families a machine lacks are passed over.
    QFont::insertSubstitutions(QString::fromLatin1(kFontFamily),
                               {QStringLiteral("Microsoft YaHei"), QStringLiteral("Segoe UI Emoji"),
                                QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Color Emoji")});
    // Greek and Hebrew with points: where "Times New Roman" stands in for itself without
    // the points (Wine's replacement), "Segoe UI" and the Noto faces carry them.
    QFont::insertSubstitutions(QString::fromLatin1(kScriptFontFamily),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Noto Serif"),
                                QStringLiteral("Noto Serif Hebrew"), QStringLiteral("Segoe UI"),
                                QStringLiteral("Noto Serif CJK SC")});
}

void installFonts()
{
    installFontSubstitutions();
    QFontDatabase::addApplicationFont(assetFilePath(QStringLiteral("assets/fonts/MaterialIcons-Regular.ttf")));
    QFont app = font(14);
    QGuiApplication::setFont(app);
}

} // namespace vz::theme
