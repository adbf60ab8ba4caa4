// What the welcome screen costs while it runs: the time to paint each frame of the whole
// window (p50 / p95 / max over 3 s at 1100 x 760, offscreen) and the process CPU time in
// that span; and the time of one full repaint of the screen into an image.
#include "platform/environment.h"
#include "screens/welcome/welcome_screen.h"
#include "theme/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <vector>

namespace {

constexpr QSize kWindow(1100, 760);
constexpr int kRunMs = 3000;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Times every repaint of one window: Qt paints all dirty widgets of a window while it
// handles the window's UpdateRequest.
class TimingApp final : public QApplication {
public:
    using QApplication::QApplication;
    QWidget *window = nullptr;
    std::vector<double> frameMs;
    std::vector<double> frameCpuMs; // the same frames in CPU time of the UI thread

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool ours = window && (receiver == window || receiver == window->windowHandle());
        if (!ours || timing || event->type() != QEvent::UpdateRequest)
            return QApplication::notify(receiver, event);
        timing = true;
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        const bool handled = QApplication::notify(receiver, event);
        frameMs.push_back(t.nsecsElapsed() / 1e6);
        frameCpuMs.push_back(threadCpuMs() - cpu0);
        timing = false;
        return handled;
    }

private:
    bool timing = false;
};

TimingApp *g_app = nullptr;

double percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * (v.size() - 1) + 0.5))];
}

// Arg 0: the first 3 s (the entrance), from the first painted frame on. Arg 1: 3 s once the
// entrance is over (road, particles and hint only).
void BM_WelcomeRunningFrames(benchmark::State &state)
{
    for (auto _ : state) {
        vz::MemoryEnvironment env;
        vz::WelcomeScreen screen([] {}, 60 * 1000);
        screen.resize(kWindow);
        screen.show();
        g_app->window = &screen;
        // The first frame builds the pictures and loads the fonts: not part of a frame's cost.
        while (g_app->frameMs.empty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (state.range(0) == 1)
            runEventLoopFor(3300);
        g_app->frameMs.clear();
        g_app->frameCpuMs.clear();
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = cpuSeconds();
        runEventLoopFor(kRunMs);
        const double cpu = cpuSeconds() - cpu0;
        const double seconds = wall.nsecsElapsed() / 1e9;
        g_app->window = nullptr;
        const auto &f = g_app->frameMs;
        const auto &c = g_app->frameCpuMs;
        state.counters["frames"] = double(f.size());
        state.counters["fps"] = f.size() / seconds;
        state.counters["paint_p50_ms"] = percentile(f, 0.50);
        state.counters["paint_p95_ms"] = percentile(f, 0.95);
        state.counters["paint_max_ms"] = f.empty() ? 0 : *std::max_element(f.begin(), f.end());
        state.counters["paint_cpu_p50_ms"] = percentile(c, 0.50);
        state.counters["paint_cpu_p95_ms"] = percentile(c, 0.95);
        state.counters["cpu_percent"] = 100.0 * cpu / seconds;
        g_app->frameMs.clear();
        g_app->frameCpuMs.clear();
    }
}
BENCHMARK(BM_WelcomeRunningFrames)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One full repaint of every part, the entrance finished.
void BM_WelcomeFullRepaint(benchmark::State &state)
{
    vz::MemoryEnvironment env;
    vz::WelcomeScreen screen([] {}, 60 * 60 * 1000);
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.resize(kWindow);
    screen.show();
    screen.setAnimationTime(3200);
    QImage target(kWindow, QImage::Format_ARGB32_Premultiplied);
    double ms = 3200;
    for (auto _ : state) {
        ms += 1000.0 / 60;
        screen.setAnimationTime(ms);
        QPainter p(&target);
        screen.render(&p);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_WelcomeFullRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setApplicationName(QStringLiteral("Vuzered"));
    TimingApp app(argc, argv);
    g_app = &app;
    {
        vz::MemoryEnvironment fonts;
        vz::theme::installFonts();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
