#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;
class QVariantAnimation;

namespace vz {

// A modal layer over the whole window: a dimmed scrim and a panel, centred (dialog) or
// rising from the bottom (sheet). Panels live inside the window, so they show in
// screenshots and close with the window. `finished` carries the chosen result
// (kDismissed when closed by the scrim, Esc or the window).
class Overlay : public QWidget {
    Q_OBJECT
public:
    enum Placement { Centered, Bottom };
    static constexpr int kDismissed = -1;

    Overlay(QWidget *anyWidgetOfWindow, Placement placement, bool dismissible = true);

    // The panel's layout: put the content here.
    QVBoxLayout *panelLayout() const { return m_panelLayout; }
    QWidget *panel() const { return m_panel; }

    void open();
    // Opens and waits for the result. The overlay deletes itself after finishing.
    QCoro::Task<int> run();
    void finish(int result);
    bool dismissible() const { return m_dismissible; }
    void setDismissible(bool d) { m_dismissible = d; }
    int panelMaxWidth() const { return m_maxWidth; }
    // The widget that has the keyboard focus when the overlay opens (a text field, the
    // safe button); the overlay itself when none is set.
    void setInitialFocus(QWidget *w) { m_initialFocus = w; }
    void setPanelMaxWidth(int w);

    // The topmost open overlay of a window, if any.
    static Overlay *topmost(const QWidget *anyWidgetOfWindow);
    // Tests answer dialogs through this: called right after any overlay opens.
    static void setOpenHook(std::function<void(Overlay *)> hook);

Q_SIGNALS:
    void finished(int result);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void relayout();

private:
    Placement m_placement;
    bool m_dismissible;
    bool m_finished = false;
    int m_result = kDismissed;
    int m_maxWidth;
    qreal m_progress = 0; // 0 closed .. 1 open: scrim alpha and sheet offset
    QWidget *m_panel;
    QVBoxLayout *m_panelLayout;
    QVariantAnimation *m_anim;
    QPointer<QWidget> m_initialFocus;
};

} // namespace vz
