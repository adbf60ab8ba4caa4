// Writing a whole stage as PDF (the "导出为 PDF" action; the goal is well under 2 s),
// against a yardstick measured in the same run: a one-page PDF of one line, which is
// Qt's own cost of starting a PDF with the program's fonts.
#include "content/content_service.h"
#include "export/pdf_export.h"
#include "export/stage_print.h"
#include "platform/environment.h"
#include "theme/theme.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vz;

namespace {

Json stageRecord(const QString &id)
{
    const Json index = ContentService::loadJsonAssetNow(QStringLiteral("assets/data/index.json"));
    for (const Json &record : jsonArray(index, "stages")) {
        if (jsonString(record, "id") == id)
            return record;
    }
    return Json::object();
}

void BM_OneLinePdf(benchmark::State &state)
{
    QTemporaryDir dir;
    print::Document doc;
    doc.runningHead = QStringLiteral("第5程");
    doc.add(print::Block::Text, QStringLiteral("一行字"));
    for (auto _ : state)
        benchmark::DoNotOptimize(print::writePdf(doc, dir.filePath(QStringLiteral("one.pdf"))).pages);
}
BENCHMARK(BM_OneLinePdf)->Unit(benchmark::kMillisecond);

// Stages 1, 5 and 11 (the largest file), every block open, with a note after each section.
void BM_WholeStagePdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString id = QStringLiteral("stage_%1").arg(state.range(0), 2, 10, QLatin1Char('0'));
    const Json file = ContentService::loadJsonAssetNow(QStringLiteral("assets/data/%1.json").arg(id));
    QHash<QString, QString> notes;
    for (const Json &record : jsonArray(file, "sections"))
        notes.insert(jsonString(record, "id"), QStringLiteral("周五沙龙要带去的问题。").repeated(8));
    int pages = 0;
    for (auto _ : state) {
        // Building the document is part of the action the reader waits for.
        const print::Document doc = print::stageDocument(id, file, stageRecord(id), notes);
        pages = print::writePdf(doc, dir.filePath(QStringLiteral("stage.pdf"))).pages;
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_WholeStagePdf)->Arg(1)->Arg(5)->Arg(11)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MemoryEnvironment env;
    theme::installFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
