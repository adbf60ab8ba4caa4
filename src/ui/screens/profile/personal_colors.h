#pragma once

#include "theme/theme.h"

// Colours shared by the profile tab and the prayer list.
namespace vz::personal {

inline constexpr QRgb kGrey600 = 0xFF757575;

inline QColor accent() { return QColor::fromRgba(theme::kSeed); }

// Grey 600 in the light theme; the theme's small-text colour in the dark one.
inline QColor secondaryText() { return theme::isDark() ? theme::current().textSmall : QColor::fromRgba(kGrey600); }

} // namespace vz::personal
