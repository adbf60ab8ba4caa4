/*
 * Binds the window's standard Find key to the navigator: an overlay in front keeps the key, and a
 * top screen whose openFind handles it keeps it too. Otherwise the handbook search opens over that
 * screen, unless the screen does not allow search.
 */
#include "screens/search/search_shortcut.h"

#include "nav/navigator.h"
#include "nav/screen.h"
#include "screens/search/search_screen.h"
#include "widgets/overlay.h"

#include <QShortcut>

namespace vz {

void installSearchShortcut(Navigator *navigator)
{
    auto *shortcut = new QShortcut(QKeySequence::Find, navigator);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, navigator, [navigator] {
        // A dialog or sheet in front keeps the keys.
        if (Overlay::topmost(navigator))
            return;
        Screen *top = navigator->top();
        if (!top || top->openFind() || !top->allowsSearch())
            return;
        openSearch(top);
    });
}

} // namespace vz
