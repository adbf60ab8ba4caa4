// Whole-handbook search over the shipped handbook. Goals: building the index at most
// 150 ms, a two-character, a four-character and a three-word query at most 5 ms each
// (medians of repeated runs), and the index's memory at most three times the size of
// the text it holds. The yardstick in the same run is the plainest possible search: one
// QString::indexOf loop over all the shown text concatenated, without any folding.
//
//   build/bin/bench_search --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
//
// Memory is reported two ways as counters of BM_BuildIndex: "index_bytes" counts what the
// index's containers hold (string and list capacities); "heap_bytes" is the growth of the
// allocator's in-use bytes (glibc mallinfo2) across one build, so it includes what the
// accounting might miss. "text_bytes" is the shown text in UTF-16, as the program holds it.
#include "search/search_index.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

QString dataDir()
{
    // The assets beside the benchmark, where the build copies them.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(exe).absolutePath() + QStringLiteral("/assets/data");
}

const vz::search::SearchIndex &sharedIndex()
{
    static const vz::search::SearchIndex index = vz::search::SearchIndex::build(dataDir());
    return index;
}

qint64 heapInUse()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#else
    return 0;
#endif
}

void BM_BuildIndex(benchmark::State &state)
{
    const QString dir = dataDir();
    for (auto _ : state) {
        vz::search::SearchIndex index = vz::search::SearchIndex::build(dir);
        benchmark::DoNotOptimize(index);
    }
    const qint64 before = heapInUse();
    qint64 heap = 0;
    {
        const vz::search::SearchIndex index = vz::search::SearchIndex::build(dir);
        heap = heapInUse() - before;
        state.counters["text_bytes"] = double(index.textSize() * 2);
        state.counters["index_bytes"] = double(index.memoryBytes());
        state.counters["heap_bytes"] = double(heap);
        state.counters["index_per_text"] = double(index.memoryBytes()) / double(index.textSize() * 2);
        state.counters["heap_per_text"] = double(heap) / double(index.textSize() * 2);
        state.counters["pages"] = index.placeCount();
    }
}

void query(benchmark::State &state, const QString &text)
{
    const vz::search::SearchIndex &index = sharedIndex();
    const vz::search::Query q = vz::search::Query::parse(text);
    qsizetype hits = 0;
    for (auto _ : state) {
        const QList<vz::search::Hit> found = index.search(q);
        hits = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["hits"] = double(hits);
}

void BM_QueryTwoChars(benchmark::State &state)
{
    query(state, QStringLiteral("恩典"));
}
void BM_QueryFourChars(benchmark::State &state)
{
    query(state, QStringLiteral("安息之日"));
}
void BM_QueryThreeWords(benchmark::State &state)
{
    query(state, QStringLiteral("工作 安息 呼召"));
}
// Traditional characters in the query: folded like the text.
void BM_QueryTraditional(benchmark::State &state)
{
    query(state, QStringLiteral("創造"));
}

// The yardstick: every occurrence of a two-character word in the concatenated shown text,
// unfolded, with QString::indexOf.
void BM_YardstickIndexOf(benchmark::State &state)
{
    const vz::search::SearchIndex &index = sharedIndex();
    QString all;
    for (int p = 0; p < index.placeCount(); ++p) {
        for (int b = 0; b < index.blockCount(p); ++b)
            all += index.blockText(p, b) + QLatin1Char('\n');
    }
    const QString needle = QStringLiteral("恩典");
    qsizetype count = 0;
    for (auto _ : state) {
        count = 0;
        for (qsizetype at = all.indexOf(needle); at >= 0; at = all.indexOf(needle, at + needle.size()))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.counters["hits"] = double(count);
    state.counters["chars"] = double(all.size());
}

BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryTwoChars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryFourChars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryThreeWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryTraditional)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YardstickIndexOf)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
