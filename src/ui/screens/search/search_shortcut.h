#pragma once

namespace vz {

class Navigator;

// Ctrl+F in the window: the top screen finds on its own when it can (the section page's
// find bar, the search screen's field); otherwise the whole-handbook search opens.
void installSearchShortcut(Navigator *navigator);

} // namespace vz
