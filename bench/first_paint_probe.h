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

    // Any widget of the window counts: opaque screens cover the window itself.
    void watch(QWidget *window)
    {
        m_window = window;
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && !m_done && widget && widget->window() == m_window) {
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
    QWidget *m_window = nullptr;
    bool m_done = false;
};
