// What the welcome screen costs while it runs: the time to paint each frame of the whole
// window (p50 / p95 / max over 3 s at 1100 x 760, offscreen) and the process CPU time in
// that span; and the time of one full repaint of the screen into an image.
#include "platform/environment.h"
#include "screens/welcome/welcome_screen.h"
#include "theme/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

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

// Times every repaint of one window: Qt paints all dirty widgets of a window while it
// handles the window's UpdateRequest.
class TimingApp final : public QApplication {
public:
    using QApplication::QApplication;
    QWidget *window = nullptr;
    std::vector<double> frameMs;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool ours = window && (receiver == window || receiver == window->windowHandle());
        if (!ours || timing || event->type() != QEvent::UpdateRequest)
            return QApplication::notify(receiver, event);
        timing = true;
        QElapsedTimer t;
        t.start();
        const bool handled = QApplication::notify(receiver, event);
        frameMs.push_back(t.nsecsElapsed() / 1e6);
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

void BM_WelcomeRunningFrames(benchmark::State &state)
{
    for (auto _ : state) {
        vz::MemoryEnvironment env;
        vz::WelcomeScreen screen([] {}, 60 * 1000);
        screen.resize(kWindow);
        screen.show();
        g_app->window = &screen;
        g_app->frameMs.clear();
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = cpuSeconds();
        while (wall.elapsed() < kRunMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double cpu = cpuSeconds() - cpu0;
        const double seconds = wall.nsecsElapsed() / 1e9;
        g_app->window = nullptr;
        const auto &f = g_app->frameMs;
        state.counters["frames"] = double(f.size());
        state.counters["fps"] = f.size() / seconds;
        state.counters["paint_p50_ms"] = percentile(f, 0.50);
        state.counters["paint_p95_ms"] = percentile(f, 0.95);
        state.counters["paint_max_ms"] = f.empty() ? 0 : *std::max_element(f.begin(), f.end());
        state.counters["cpu_percent"] = 100.0 * cpu / seconds;
    }
}
BENCHMARK(BM_WelcomeRunningFrames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
