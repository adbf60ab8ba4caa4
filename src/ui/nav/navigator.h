#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace vz {

class Screen;

// The stack of screens of the window. The first screen stays; every screen pushed above
// it can be closed with its back arrow, Esc, Alt+Left or the mouse's back button.
class Navigator final : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(Screen *first, QWidget *parent = nullptr);

    // The navigator that shows `w` (or nothing).
    static Navigator *of(const QWidget *w);

    void push(Screen *screen);
    // Closes the top screen; false when only the first is left.
    bool pop();
    // Closes a given screen if it is on the stack (and everything above it).
    void close(Screen *screen);
    // Closes every screen above the first.
    void popToFirst();

    int depth() const { return int(m_stack.size()); }
    Screen *top() const;
    Screen *first() const;

Q_SIGNALS:
    void stackChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStackedLayout *m_layout;
    QList<QPointer<Screen>> m_stack;
};

} // namespace vz
