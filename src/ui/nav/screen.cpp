/*
 * Base page of the screen stack, with styled background painting turned off.
 */
#include "nav/screen.h"

namespace vz {

Screen::Screen(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
}

} // namespace vz
