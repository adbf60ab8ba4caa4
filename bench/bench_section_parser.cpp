// The section parse runs on every build of a section page, so it must stay a few linear
// passes. Goal: a 5,000-character section with every heading kind in at most 50 µs
// (median), and a text ten times longer in at most twelve times that.
#include "parser/section_parser.h"

#include <benchmark/benchmark.h>

namespace {

// A section in the handbook's shape: meta lines, an introduction, every heading kind with
// entries, passages and a table. `scale` multiplies the paragraphs of every block.
QString sectionText(int scale, qsizetype targetLength)
{
    const QString paragraph = QStringLiteral(
        "很多创业者的故事，是从一个念头开始的：一个没被满足的需求，一次被辜负的购物，一个深夜里停不下来的想法。"
        "我们习惯说“这是我的点子”“这是我的公司”。这一程邀请大家把镜头往回拉。\n\n");
    QString t = QStringLiteral("1.1里 · 起初有神\n（在一切开工之前）\n📍 沙龙 · 第一次围坐\n\n"
                               "我们不是从商业计划书开始。\n\n");
    const auto repeat = [&](const QString &piece, int times) {
        for (int i = 0; i < times * scale; ++i)
            t += piece;
    };
    t += QStringLiteral("🔦 核心视角\n");
    repeat(paragraph, 4);
    t += QStringLiteral("💡 路上的灯\n");
    repeat(QStringLiteral("📖 创世记 1:27-28\n“神就照着自己的形像造人，乃是照着他的形像造男造女。”\n"
                          "【解读】“治理”在这里不是掠夺，而是代表神去照管。希伯来文 בָּרָא 与希腊文 λόγος。\n"),
           5);
    t += QStringLiteral("🚶 同是路人\n");
    repeat(QStringLiteral("🚶同是路人①：做工业设计的阿哲说，他以前觉得信仰是周日的事，公司是周一到周六的事。\n"
                          "🚶同是路人②：开社区烘焙店的小敏分享，她最怕别人问“你的店能做多大”。\n"),
           3);
    t += QStringLiteral("👣 【过来人的脚印】\n");
    repeat(QStringLiteral("👣过来人①：十年前我也这样想，后来才明白，公司不是我的全部。\n"
                          "👣👣过来人③：把账目摊开给合伙人看的那一天，是我最轻松的一天。\n"),
           3);
    t += QStringLiteral("🌊 井边叩问\n");
    repeat(QStringLiteral("1. 回想你开始创业的那一刻，是什么打动了你？\n"), 6);
    t += QStringLiteral("🗺 今日当行的路\n📊TBLSTART\n日子 | 要做的事\n");
    repeat(QStringLiteral("周一 | 写下一件今天做成了的事\n"), 6);
    t += QStringLiteral("📊TBLEND\n");
    t += QStringLiteral("⚠️ 【行者须知】\n");
    repeat(QStringLiteral("分享时不点名、不追问，给每个人留出沉默的空间。\n"), 4);
    // Pad the last block to the exact length wanted.
    while (t.size() < targetLength)
        t += QStringLiteral("行");
    t.truncate(targetLength);
    return t;
}

void parseSection(benchmark::State &state, int scale, qsizetype length)
{
    const QString text = sectionText(scale, length);
    for (auto _ : state) {
        vz::ParsedSection parsed = vz::parseSection(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["chars"] = double(text.size());
    state.counters["blocks"] = double(vz::parseSection(text).sections.size());
}

void BM_ParseSection5k(benchmark::State &state)
{
    parseSection(state, 1, 5000);
}
void BM_ParseSection50k(benchmark::State &state)
{
    parseSection(state, 10, 50000);
}

BENCHMARK(BM_ParseSection5k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseSection50k)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
