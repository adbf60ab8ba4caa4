#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The one place for colours, sizes, durations and fonts. Screens that paint their own
// handbook background (kPageBackground) keep it in both modes.
namespace vz::theme {

inline constexpr QRgb kSeed = 0xFFD4A574;       // primary, title bars, raised buttons
inline constexpr QRgb kSecondary = 0xFF8B9A6D;
inline constexpr QRgb kPageBackground = 0xFFFDF8F3; // handbook pages in both modes
inline constexpr QRgb kDarkSurface = 0xFF2D2D2D;
inline constexpr QRgb kDarkBackground = 0xFF1A1A1A;
inline constexpr QRgb kBrownText = 0xFF5D4037;
inline constexpr QRgb kMutedText = 0xFF8D7B6A;
inline constexpr QRgb kReadGreen = 0xFF4F8A56;
inline constexpr QRgb kDangerRed = 0xFFEF5350; // log-out and other destroying choices (red 400)
// Search: every match, the current one, and the ink on both (the same in both modes,
// since the handbook's paper is too).
inline constexpr QRgb kFindMatch = 0xFFFFE38A;
inline constexpr QRgb kFindCurrent = 0xFFFFA94D;
inline constexpr QRgb kFindInk = 0xFF3A2A1A;

inline constexpr int kCardRadius = 12;
inline constexpr int kButtonRadius = 8;
inline constexpr int kCardElevation = 2;
inline constexpr int kPagePadding = 16;
inline constexpr int kTitleBarHeight = 56;
inline constexpr int kBottomBarHeight = 64;

inline constexpr int kThemeSwitchMs = 200;
inline constexpr int kDefaultToastMs = 4000;
inline constexpr int kPageTransitionMs = 220;
inline constexpr int kSearchDebounceMs = 180; // pause in typing before the whole book is searched
// What the reader types is saved this long after the last key (and on leaving).
inline constexpr int kTypingSaveMs = 600;
// A deletion can be undone from its transient message for this long.
inline constexpr int kUndoToastMs = 6000;

inline constexpr auto kFontFamily = "SimHei";
inline constexpr auto kScriptFontFamily = "Times New Roman"; // Greek and Hebrew runs
inline constexpr auto kIconFontFamily = "Material Icons";

struct Palette {
    bool dark = false;
    QColor primary;
    QColor secondary;
    QColor surface;        // cards, sheets, dialogs
    QColor background;     // page background of non-handbook screens
    QColor titleBar;       // title bar background
    QColor onTitleBar;     // title bar foreground
    QColor card;
    QColor text;           // body text
    QColor textMedium;
    QColor textSmall;
    QColor divider;
    QColor navBar;
    QColor navSelected;
    QColor navUnselected;
};

const Palette &palette(bool dark);
// A colour in the #AARRGGBB form style sheets take.
inline QString css(const QColor &c) { return c.name(QColor::HexArgb); }
// The palette of the theme currently shown.
const Palette &current();
void setCurrentDark(bool dark);
bool isDark();

// Fonts of the program: "SimHei" (falling back to the CJK and emoji fonts of the machine),
// sizes in pixels.
QFont font(int pixelSize, int weight = QFont::Normal);
QFont scriptFont(int pixelSize);
QFont iconFont(int pixelSize);

// Registers the family substitutions and sets the program's font. Call once after the
// application object exists. The bundled icon font is registered when first asked for.
void installFonts();
// The family substitutions alone (the start-up yardstick uses them).
void installFontSubstitutions();

} // namespace vz::theme
