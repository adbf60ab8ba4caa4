#pragma once

#include "welcome/animation_run.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace vz::welcome {

// The one frame timer of the welcome screen, at the display's rate. Everything that moves
// on the screen listens to `tick` (milliseconds since the ticker started). For pictures
// and tests the ticker can be frozen and stepped to a chosen moment.
class FrameTicker final : public QObject {
    Q_OBJECT
public:
    explicit FrameTicker(QObject *parent = nullptr);

    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    double elapsed() const { return m_elapsed; }
    int intervalMs() const { return m_timer.interval(); }

    // Stops the live timer and walks, frame by frame at 60 per second, from the current
    // moment to `ms` (never backwards), so anything that integrates over frames ends up
    // where it would be after `ms` of real running.
    void stepTo(double ms);

Q_SIGNALS:
    void tick(double elapsedMs);

private:
    void onTimer();

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_elapsed = 0;
};

// A value from 0 to 1 driven by the frame ticker: `_boot`, `_road`, `_pulse`.
class AnimationController final : public QObject {
    Q_OBJECT
public:
    AnimationController(FrameTicker *ticker, Run run, double durationMs, QObject *parent);

    double value() const { return m_value; }
    double durationMs() const { return m_duration; }
    // Still changing (a controller that runs once stops at its end).
    bool isAnimating() const { return m_animating; }

Q_SIGNALS:
    void changed(double value);

private:
    void onTick(double elapsedMs);

    Run m_run;
    double m_duration;
    double m_value = 0;
    bool m_animating = true;
    QMetaObject::Connection m_connection;
};

} // namespace vz::welcome
