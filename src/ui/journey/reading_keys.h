#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

namespace vz::journey {

// The keys of a reading page: Ctrl+Right / Ctrl+Left for the next / previous place,
// Ctrl+Shift+= / Ctrl+Shift+- to open / close every block. They act while the page is
// shown and the focus is in it (or nowhere in particular); a text field keeps its own
// Ctrl+Left/Right. The keys are taken before any window shortcut: on layouts where "+"
// is Shift+"=", Ctrl+Shift+= is the same keystroke as Ctrl++, and the shifted form
// belongs to opening blocks while the unshifted Ctrl+= (and a keypad or unshifted "+")
// stays free for the text size.
class ReadingKeys final : public QObject {
    Q_OBJECT
public:
    enum Action { None, Next, Previous, ExpandAll, CollapseAll };

    explicit ReadingKeys(QWidget *page);

    std::function<void()> onNext;
    std::function<void()> onPrevious;
    std::function<void()> onExpandAll;
    std::function<void()> onCollapseAll;

    // What a key press means on a reading page.
    static Action actionFor(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool concerns(QObject *target) const;
    bool run(Action action) const;

    QPointer<QWidget> m_page;
};

} // namespace vz::journey
