#pragma once

#include <QWidget>

#include <functional>

class QTimer;

namespace vz {

// The first screen of every run. Calls `onEnter` once: on the first tap or key, or when
// `delay` milliseconds have passed.
class WelcomeScreen final : public QWidget {
    Q_OBJECT
public:
    WelcomeScreen(std::function<void()> onEnter, int delay, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    void _enter();

    std::function<void()> m_onEnter;
    bool m_entered = false;
    QTimer *m_timer;
};

} // namespace vz
