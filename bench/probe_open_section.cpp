// Opening the handbook's longest section, from the tap on its card on the stage page to the
// first paint of the section's text, repeated in one process: the first opening (cold
// font caches) and the median of the rest. Run: build/bin/probe_open_section [runs]
#include "content/content_service.h"
#include "longest_section.h"
#include "nav/navigator.h"
#include "nav/screen.h"
#include "platform/environment.h"
#include "screens/section/section_detail_screen.h"
#include "screens/stage/section_card.h"
#include "screens/stage/stage_detail_screen_new.h"
#include "store/preferences_store.h"
#include "theme/theme.h"

#include <QApplication>
#include <QCoroSignal>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

using namespace vz;

namespace {

// Stops the clock at the first paint of a widget inside a section page that has finished
// loading (its body card or a block card), not at the loading ring.
class PaintWatch final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            auto *w = qobject_cast<QWidget *>(watched);
            for (QWidget *p = w; p; p = p->parentWidget()) {
                auto *screen = qobject_cast<SectionDetailScreen *>(p);
                if (screen && !screen->isLoading() && w != screen) {
                    painted = true;
                    break;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

void waitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(2, atoi(argv[1])) : 15;
    MemoryEnvironment env;
    auto offline = env.prefs().setString(QStringLiteral("api_base_url"), QString());
    Q_UNUSED(offline);
    theme::installFonts();

    const bench::LongestSection longest = bench::longestSection();
    QWidget window;
    window.resize(1100, 760);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *stage = new StageDetailScreenNew(longest.stageId, Json::object());
    auto *nav = new Navigator(stage, &window);
    layout->addWidget(nav);
    window.show();
    waitUntil([stage] { return !stage->isLoading(); });
    waitUntil([] { return false; }, 300);

    SectionCard *card = nullptr;
    for (SectionCard *c : stage->findChildren<SectionCard *>()) {
        if (c->accessibleName().startsWith(longest.sectionId()))
            card = c;
    }
    if (!card) {
        std::fprintf(stderr, "no card for %s\n", qPrintable(longest.sectionId()));
        return 1;
    }
    std::printf("longest section: %s %s (%lld characters)\n", qPrintable(longest.stageId),
                qPrintable(longest.sectionId()), qlonglong(longest.length));

    PaintWatch watch;
    app.installEventFilter(&watch);
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        watch.painted = false;
        QElapsedTimer clock;
        clock.start();
        Q_EMIT card->clicked();
        waitUntil([&watch] { return watch.painted; });
        times.append(clock.nsecsElapsed() / 1e6);
        nav->pop();
        waitUntil([] { return false; }, 400);
    }
    const double first = times.first();
    QList<double> rest = times.mid(1);
    std::sort(rest.begin(), rest.end());
    std::printf("open %s: first %.1f ms, median of the next %lld %.1f ms\n", qPrintable(longest.sectionId()), first,
                qlonglong(rest.size()), rest[rest.size() / 2]);
    return 0;
}
