#pragma once

#include <QWidget>

namespace vz {

// A page of the screen stack. Screens paint their own background; `closed` is emitted
// when the screen leaves the stack (before it is deleted), so the screen below can react
// (the stage page reloads its read marks when a section page closes).
class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(QWidget *parent = nullptr);

    // Called on every screen of the window after the theme changed. Screens whose look
    // depends on the theme restyle here; painted widgets simply repaint.
    virtual void applyTheme() {}
    // Ctrl+F on this screen: true when the screen finds on its own (a section page opens
    // its find bar); otherwise the whole-handbook search opens, if allowsSearch().
    virtual bool openFind() { return false; }
    virtual bool allowsSearch() const { return true; }

Q_SIGNALS:
    void closed();
};

} // namespace vz
