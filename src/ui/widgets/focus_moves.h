#pragma once

#include <QObject>

class QWidget;

namespace vz {
class Screen;
}

// Keyboard movement between the cards of a page.
namespace vz::focus {

// Gives `w` the keyboard focus and scrolls the enclosing scroll area to show it.
void moveTo(QWidget *w);
// The previous or next widget of the focus chain that takes Tab focus and is shown.
QWidget *adjacent(QWidget *from, bool forward);

// Gives the focus back to `origin` (the card that opened `opened`) once `opened` has
// been closed and the navigator has shown the screen below.
void returnOnClose(Screen *opened, QWidget *origin);

// Installed on single cards: Up and Left move to the previous focusable widget, Down and
// Right to the next.
class ArrowKeys final : public QObject {
    Q_OBJECT
public:
    explicit ArrowKeys(QObject *parent = nullptr) : QObject(parent) {}
    void watch(QWidget *w);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vz::focus
