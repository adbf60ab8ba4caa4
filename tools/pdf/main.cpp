// vuzered-pdf: prints a stage of the handbook to PDF as the stage page's "导出为 PDF" does,
// without the window (for checking the paper layout and timing it).
//   vuzered-pdf stage_05 OUT.pdf [--notes]   every section; --notes adds a sample note to each
//   vuzered-pdf --one-line OUT.pdf           a one-page PDF of one line (a yardstick)
#include "content/content_service.h"
#include "export/pdf_export.h"
#include "export/stage_print.h"
#include "platform/environment.h"
#include "theme/theme.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

using namespace vz;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: vuzered-pdf stage_NN OUT.pdf [--notes] | vuzered-pdf --one-line OUT.pdf\n");
        return 2;
    }
    MemoryEnvironment env;
    theme::installFonts();
    QElapsedTimer timer;
    timer.start();
    print::Document doc;
    if (args[0] == QLatin1String("--one-line")) {
        doc.runningHead = QStringLiteral("Vuzered");
        doc.add(print::Block::Text, QStringLiteral("一行字"));
    } else {
        const QString id = args[0];
        const Json index = ContentService::loadJsonAssetNow(QStringLiteral("assets/data/index.json"));
        Json record = Json::object();
        for (const Json &r : jsonArray(index, "stages")) {
            if (jsonString(r, "id") == id)
                record = r;
        }
        const Json file = ContentService::loadJsonAssetNow(QStringLiteral("assets/data/%1.json").arg(id));
        QHash<QString, QString> notes;
        if (args.contains(QStringLiteral("--notes"))) {
            for (const Json &r : jsonArray(file, "sections"))
                notes.insert(jsonString(r, "id"), QStringLiteral("周五沙龙要带去的问题：这一里路上，你在哪里停下过？"));
        }
        doc = print::stageDocument(id, file, record, notes);
    }
    const print::PdfResult result = print::writePdf(doc, args[1]);
    if (!result.ok) {
        std::fprintf(stderr, "vuzered-pdf: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("%d pages in %lld ms: %s\n", result.pages, static_cast<long long>(timer.elapsed()), qPrintable(args[1]));
    return 0;
}
