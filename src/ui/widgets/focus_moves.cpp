/*
 * Moves the keyboard focus between the widgets of a page. moveTo gives a widget Tab focus and
 * scrolls the nearest enclosing QScrollArea to it, and adjacent walks the focus chain to the next
 * usable widget. returnOnClose hands the focus back to an opener once a Screen closes. ArrowKeys
 * is an event filter that turns arrow presses on the watched widgets into adjacent followed by
 * moveTo.
 */
#include "widgets/focus_moves.h"

#include "nav/screen.h"

#include <QKeyEvent>
#include <QTimer>
#include <QScrollArea>
#include <QWidget>

namespace vz::focus {

void moveTo(QWidget *w)
{
    if (!w)
        return;
    w->setFocus(Qt::TabFocusReason);
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(p)) {
            // Only the innermost scroll area is asked; the margins keep 24 px visible above and
            // below the widget.
            area->ensureWidgetVisible(w, 0, 24);
            break;
        }
    }
}

QWidget *adjacent(QWidget *from, bool forward)
{
    if (!from)
        return nullptr;
    QWidget *w = from;
    while (true) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        // The walk also ends when it comes back round to `from`, so a chain with no other
        // candidate gives nullptr instead of looping.
        if (!w || w == from)
            return nullptr;
        if (w->window() == from->window() && (w->focusPolicy() & Qt::TabFocus) && w->isVisible()
            && w->isEnabled())
            return w;
    }
}

void returnOnClose(Screen *opened, QWidget *origin)
{
    QObject::connect(opened, &Screen::closed, origin, [origin] {
        // After the navigator's own focus change for the screen below.
        // A page replaced by the next one ("下一里") leaves its opener hidden below.
        QTimer::singleShot(0, origin, [origin] {
            if (origin->isVisible())
                moveTo(origin);
        });
    });
}

void ArrowKeys::watch(QWidget *w)
{
    w->installEventFilter(this);
}

bool ArrowKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    const int key = static_cast<QKeyEvent *>(event)->key();
    bool forward = false;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left: forward = false; break;
    case Qt::Key_Down:
    case Qt::Key_Right: forward = true; break;
    default: return false;
    }
    if (QWidget *next = adjacent(w, forward))
        moveTo(next);
    // Arrow keys are consumed even when no adjacent widget exists, so the watched widget never
    // receives them.
    return true;
}

} // namespace vz::focus
