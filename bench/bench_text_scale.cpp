// Changing the text size on the handbook's longest section with every card open: the
// re-scaling of every text and the relayout of the page, alternating 100 % and 150 %, at
// both window sizes (offscreen); the second figure adds painting what the window shows,
// so it is what the reader waits for. Goal: at most 50 ms.
#include "content/content_service.h"
#include "longest_section.h"
#include "platform/environment.h"
#include "screens/section/expandable_card.h"
#include "screens/section/section_detail_screen.h"
#include "theme/theme.h"
#include "widgets/text_size.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

using namespace vz;

namespace {

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void textScaleRelayout(benchmark::State &state, bool paint)
{
    MemoryEnvironment env;
    const bench::LongestSection longest = bench::longestSection();
    const QString id = longest.sectionId();
    auto screen = std::make_unique<SectionDetailScreen>(longest.stageId, id, id, longest.record);
    screen->resize(state.range(0), 760);
    screen->show();
    settle(100);
    for (auto *card : screen->findChildren<section::ExpandableCard *>())
        card->setExpanded(true);
    settle(100);
    // Somewhere in the middle, so the place has to be kept.
    if (auto *scroll = screen->findChild<QScrollArea *>(QStringLiteral("sectionScroll")))
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    bool large = false;
    for (auto _ : state) {
        large = !large;
        auto stored = textsize::setScale(large ? 1.5 : 1.0);
        Q_UNUSED(stored);
        if (paint)
            screen->repaint();
    }
    state.SetLabel(QStringLiteral("%1 %2, %3 characters").arg(longest.stageId, id).arg(longest.length).toStdString());
    auto reset = textsize::setScale(1.0);
    Q_UNUSED(reset);
}
void BM_TextScaleRelayout(benchmark::State &state)
{
    textScaleRelayout(state, false);
}
BENCHMARK(BM_TextScaleRelayout)->Arg(1100)->Arg(420)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_TextScaleRelayoutAndPaint(benchmark::State &state)
{
    textScaleRelayout(state, true);
}
BENCHMARK(BM_TextScaleRelayoutAndPaint)->Arg(1100)->Arg(420)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MemoryEnvironment fonts;
    theme::installFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
