#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

// Prints the time from `clock`'s start to the first paint of `window`, then quits. Used by
// the start-up probes, which /usr/bin/time -v runs as whole processes for peak memory.
class FirstPaintProbe final : public QObject {
public:
    FirstPaintProbe(const QElapsedTimer &clock, const char *label) : m_clock(clock), m_label(label) {}

    void watch(QWidget *window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, this, [this] {
                std::printf("%s: first frame painted after %.1f ms\n", m_label, m_clock.nsecsElapsed() / 1e6);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_clock;
    const char *m_label;
    bool m_done = false;
};
