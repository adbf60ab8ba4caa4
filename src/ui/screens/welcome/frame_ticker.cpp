/*
 * Drives the welcome screen's animations from one precise timer. FrameTicker emits the
 * milliseconds measured by a QElapsedTimer, not a count of timeouts, so late timeouts do not slow
 * the motion down. stepTo replaces live time with fixed 60 Hz steps. Each AnimationController maps
 * ticks to a value through runValue, emits changed only when that value moves, and a Once
 * controller disconnects itself when its value reaches 1.
 */
#include "screens/welcome/frame_ticker.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace vz::welcome {

namespace {
constexpr double kFallbackRefreshHz = 60;
constexpr double kSteppedFrameMs = 1000.0 / 60.0;
} // namespace

FrameTicker::FrameTicker(QObject *parent) : QObject(parent)
{
    double hz = kFallbackRefreshHz;
    // If there is no screen, or it reports less than 30 Hz, the ticker uses 60 Hz.
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->refreshRate() >= 30)
        hz = screen->refreshRate();
    m_timer.setTimerType(Qt::PreciseTimer);
    // The interval is floored and kept at least 1 ms: 144 Hz gives 6 ms and 60 Hz gives 16 ms.
    m_timer.setInterval(std::max(1, int(std::floor(1000.0 / hz))));
    connect(&m_timer, &QTimer::timeout, this, &FrameTicker::onTimer);
}

void FrameTicker::start()
{
    m_clock.start();
    m_elapsed = 0;
    m_timer.start();
}

void FrameTicker::stop()
{
    m_timer.stop();
}

void FrameTicker::onTimer()
{
    m_elapsed = m_clock.nsecsElapsed() / 1e6;
    Q_EMIT tick(m_elapsed);
}

void FrameTicker::stepTo(double ms)
{
    m_timer.stop();
    // Stepping from 0 to 40 emits 16.67, 33.33 and then 40, because the last step is clamped to
    // the target.
    while (m_elapsed < ms) {
        m_elapsed = std::min(ms, m_elapsed + kSteppedFrameMs);
        Q_EMIT tick(m_elapsed);
    }
}

AnimationController::AnimationController(FrameTicker *ticker, Run run, double durationMs, QObject *parent)
    : QObject(parent), m_run(run), m_duration(durationMs)
{
    m_connection = connect(ticker, &FrameTicker::tick, this, &AnimationController::onTick);
}

void AnimationController::onTick(double elapsedMs)
{
    const double v = runValue(m_run, m_duration, elapsedMs);
    if (m_run == Run::Once && v >= 1.0) {
        // Done: stop listening, so nothing follows this controller any more.
        disconnect(m_connection);
        m_animating = false;
    }
    if (v == m_value)
        return;
    m_value = v;
    Q_EMIT changed(v);
}

} // namespace vz::welcome
