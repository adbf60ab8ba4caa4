#include "journey/reading_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vz::journey {

namespace {
bool isTextField(QObject *o)
{
    if (auto *edit = qobject_cast<QTextEdit *>(o))
        return !edit->isReadOnly();
    return qobject_cast<QLineEdit *>(o) || qobject_cast<QPlainTextEdit *>(o) || qobject_cast<QAbstractSpinBox *>(o);
}
} // namespace

ReadingKeys::ReadingKeys(QWidget *page) : QObject(page), m_page(page)
{
    qApp->installEventFilter(this);
}

ReadingKeys::Action ReadingKeys::actionFor(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    if (mods == Qt::ControlModifier) {
        if (key == Qt::Key_Right)
            return Next;
        if (key == Qt::Key_Left)
            return Previous;
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        // The shifted keys arrive as "=" or "+" and "-" or "_" depending on the layout.
        if (key == Qt::Key_Equal || key == Qt::Key_Plus)
            return ExpandAll;
        if (key == Qt::Key_Minus || key == Qt::Key_Underscore)
            return CollapseAll;
    }
    return None;
}

bool ReadingKeys::concerns(QObject *target) const
{
    if (!m_page || !m_page->isVisible())
        return false;
    auto *w = qobject_cast<QWidget *>(target);
    if (!w)
        return false;
    // Keys go to the focus widget, or to the window when nothing has the focus.
    return w == m_page || m_page->isAncestorOf(w) || (w == m_page->window() && !QApplication::focusWidget());
}

bool ReadingKeys::run(Action action) const
{
    const std::function<void()> *handler = nullptr;
    switch (action) {
    case Next: handler = &onNext; break;
    case Previous: handler = &onPrevious; break;
    case ExpandAll: handler = &onExpandAll; break;
    case CollapseAll: handler = &onCollapseAll; break;
    case None: break;
    }
    if (!handler || !*handler)
        return false;
    (*handler)();
    return true;
}

bool ReadingKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const Action action = actionFor(*key);
    if (action == None || !concerns(watched))
        return false;
    if ((action == Next || action == Previous) && isTextField(watched))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claims the keystroke: no window shortcut takes it, the key press comes here.
        event->accept();
        return true;
    }
    // Pages close through deleteLater, so a handler may replace this page.
    run(action);
    return true;
}

} // namespace vz::journey
