/*
 * Holds the window's screens in a QStackedLayout, where only the last one is shown and the first
 * is never removed. Back can come from window shortcuts (Esc, Alt+Left and the platform Back
 * bindings), from the mouse back button through an application-wide event filter, or from callers
 * using pop, close or popToFirst. pop shows the screen below, hides the old one, emits its
 * `closed` and deletes it later. Every push and pop emits stackChanged.
 */
#include "nav/navigator.h"

#include "nav/screen.h"
#include "widgets/overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QStackedLayout>

namespace vz {

Navigator::Navigator(Screen *first, QWidget *parent) : QWidget(parent), m_layout(new QStackedLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_stack.append(first);
    m_layout->addWidget(first);

    // Platform "Back" keys often equal Alt+Left; a duplicate would make both ambiguous.
    QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)};
    // Platform bindings are added only if they are not already in the list, so no key sequence
    // gets two shortcuts.
    for (const QKeySequence &seq : QKeySequence::keyBindings(QKeySequence::Back)) {
        if (!keys.contains(seq))
            keys.append(seq);
    }
    for (const QKeySequence &seq : keys) {
        auto *sc = new QShortcut(seq, this);
        // A window-wide context lets the shortcut fire whatever child has the focus.
        sc->setContext(Qt::WindowShortcut);
        connect(sc, &QShortcut::activated, this, [this] {
            // An open dialog or sheet takes the back gesture first.
            if (auto *overlay = Overlay::topmost(this)) {
                // An overlay that cannot be dismissed still swallows the back key, and the stack
                // stays as it is.
                if (overlay->dismissible())
                    overlay->finish(Overlay::kDismissed);
                return;
            }
            pop();
        });
    }
    qApp->installEventFilter(this);
}

Navigator *Navigator::of(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (auto *nav = qobject_cast<Navigator *>(const_cast<QWidget *>(p)))
            return nav;
    }
    return nullptr;
}

Screen *Navigator::top() const
{
    // Entries are QPointer, so a screen deleted elsewhere reads as null here.
    return m_stack.isEmpty() ? nullptr : m_stack.last().data();
}

Screen *Navigator::first() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.first().data();
}

void Navigator::push(Screen *screen)
{
    m_stack.append(screen);
    m_layout->addWidget(screen);
    m_layout->setCurrentWidget(screen);
    screen->setFocus(Qt::OtherFocusReason);
    Q_EMIT stackChanged();
}

bool Navigator::pop()
{
    // The first screen is never popped.
    if (m_stack.size() <= 1)
        return false;
    QPointer<Screen> screen = m_stack.takeLast();
    // The screen below is made current before the old one is removed, so the layout never shows an
    // empty or wrong page in between.
    if (auto *below = top())
        m_layout->setCurrentWidget(below);
    if (screen) {
        m_layout->removeWidget(screen);
        screen->hide();
        // `closed` fires while the screen still exists. deleteLater lets handlers, including ones
        // running inside the screen, finish first.
        Q_EMIT screen->closed();
        screen->deleteLater();
    }
    if (auto *below = top())
        below->setFocus(Qt::OtherFocusReason);
    Q_EMIT stackChanged();
    return true;
}

void Navigator::close(Screen *screen)
{
    if (!m_stack.contains(screen) || screen == first())
        return;
    // Pops from the top until the screen is gone. With stack A, B, C, D, close(B) pops D, then C,
    // then B.
    while (m_stack.size() > 1 && m_stack.contains(screen))
        pop();
}

void Navigator::popToFirst()
{
    // pop returns false once only the first screen is left, which ends the loop.
    while (pop()) {
    }
}

bool Navigator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        // Only back-button releases inside this navigator's window count. They are consumed even
        // when only the first screen is left and nothing pops.
        if (me->button() == Qt::BackButton && w && w->window() == window()) {
            pop();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vz
