#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

class QTimer;
class TestWelcomeScreen;

namespace vz {

namespace welcome {
class FrameTicker;
class AnimationController;
} // namespace welcome

// The first screen of every run: a night scene with the walker logo, the road, drifting
// particles and a card counting down to the next Friday 19:30 gathering. Calls `onEnter`
// once: on the first tap or key, or when `delay` milliseconds have passed.
//
// One frame ticker drives everything that moves: the three controllers (`_boot` for the
// entrance, `_road` for the road, `_pulse` for the hint) and the particle field. Each
// painted part repaints only its own area from them; nothing is laid out again on a frame.
class WelcomeScreen final : public QWidget {
    Q_OBJECT
public:
    // The column of the screen is at most this wide.
    static constexpr int kMaxColumnWidth = 520;

    WelcomeScreen(std::function<void()> onEnter, int delay, QWidget *parent = nullptr);
    ~WelcomeScreen() override;

    // Freezes every animation at `ms` milliseconds after the start (moving forward only),
    // for pictures and tests. The particles are stepped frame by frame to that moment.
    void setAnimationTime(double ms);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    class SalonAppBar;
    class MiddleArea;
    class Hero;
    class RoadLayer;
    class ParticleField;
    class NextCard;
    class EnterHint;
    class SalonTabBar;

    void _enter();
    void layoutColumn();

    std::function<void()> m_onEnter;
    bool _entered = false;
    QTimer *_autoTimer;
    welcome::FrameTicker *m_ticker;
    welcome::AnimationController *_boot;
    welcome::AnimationController *_road;
    welcome::AnimationController *_pulse;

    SalonAppBar *m_appBar;
    MiddleArea *m_middle;
    EnterHint *m_hint;
    SalonTabBar *m_tabBar;
    QPixmap m_background;

    friend class ::TestWelcomeScreen;
};

} // namespace vz
