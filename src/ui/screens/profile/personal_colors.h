#pragma once

#include "theme/theme.h"

#include <QLabel>

// Colours and labels shared by the profile tab, the prayer list and the notes page.
namespace vz::personal {

inline constexpr QRgb kGrey600 = 0xFF757575;

inline QColor accent() { return QColor::fromRgba(theme::kSeed); }

// Grey 600 in the light theme; the theme's small-text colour in the dark one.
inline QColor secondaryText() { return theme::isDark() ? theme::current().textSmall : QColor::fromRgba(kGrey600); }

// A plain-text label in one font and colour on a transparent ground.
inline QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(text);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(theme::css(color)));
    return label;
}

} // namespace vz::personal
