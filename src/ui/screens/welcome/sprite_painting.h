#pragma once

#include "screens/welcome/welcome_parts.h"

#include <QPainter>

#include <functional>

namespace vz::welcome {

// Paints `logical` (an area in the owner's logical coordinates) into a picture whose pixels
// line up with the device pixels of a widget that shows the owner at `scale`; `paint`
// draws in the owner's logical coordinates.
Sprite paintSprite(const QRectF &logical, double scale, double dpr, const std::function<void(QPainter &)> &paint);

// Draws a sprite with a look: opacity, a downward shift (logical pixels) and a scale about
// the sprite's centre. Unscaled sprites land on whole device pixels.
void drawSprite(QPainter &p, const Sprite &sprite, const Look &look, double scale, double dpr);

} // namespace vz::welcome
