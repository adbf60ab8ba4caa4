#pragma once

class QScrollArea;
class QStackedLayout;
class QWidget;

namespace vz {

// The layout shared by the handbook pages: a title bar above a stack whose first page is
// a centred busy indicator and whose second is a transparent, vertically scrolling page
// (the cards inside take the focus, not the page). Switch `stack` to `scroll` once the
// content is built.
void setUpLoadingPage(QWidget *owner, QWidget *titleBar, QStackedLayout *stack, QScrollArea *scroll);

} // namespace vz
