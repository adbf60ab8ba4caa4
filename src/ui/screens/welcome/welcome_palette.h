#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The welcome screen's own night palette (it ignores the light and dark themes) and its
// fonts.
namespace vz::welcome::palette {

inline constexpr QRgb kScreen = 0xFF0E0B07;
inline constexpr QRgb kGradientTop = 0xFF120D08;
inline constexpr QRgb kGradientMiddle = 0xFF171008; // at 40 %
inline constexpr QRgb kGradientBottom = 0xFF1A110A;
inline constexpr QRgb kBottomGlow = 0x1AE6B87D;
inline constexpr QRgb kGold = 0xFFE6B87D;
inline constexpr QRgb kPaleGold = 0xFFF5D4A0;
inline constexpr QRgb kTan = 0xFFC4A484;
inline constexpr QRgb kMutedBrown = 0xFF8A6F52;
inline constexpr QRgb kCream = 0xFFFFF8E7;
inline constexpr QRgb kDarkBrown = 0xFF1C140D;

inline QColor color(QRgb rgba) { return QColor::fromRgba(rgba); }
inline QColor withAlpha(QRgb rgb, int alpha)
{
    QColor c = QColor::fromRgba(rgb);
    c.setAlpha(alpha);
    return c;
}

// Serif for the titles, slogan, card title and countdown digits (Latin from the Times
// family, Chinese from a Song/Ming face).
QFont serif(int pixelSize, int weight = QFont::Normal);
// The program's sans-serif ("SimHei") with optional extra letter spacing in pixels.
QFont sans(int pixelSize, int weight = QFont::Normal, double letterSpacing = 0);

} // namespace vz::welcome::palette
