// index: regenerates lamps_index.json and stages_index.json from the stage files and
// index.json of a handbook folder. Files whose text would not change are left alone.
#include "command.h"

#include "handbook/handbook_index.h"

#include <cstdio>

namespace {

// Exit code 2 means wrong usage, 1 means problems or a write error, and 0 means success.
int runIndex(const QStringList &args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: vuzered-handbook index <assets/data>\n");
        return 2;
    }
    const QString dir = args.first();
    QList<vz::handbook::Problem> problems;
    const vz::handbook::Handbook book = vz::handbook::readHandbook(dir, problems);
    // Indexes are generated only if reading raised no problems; generation may itself give
    // nullopt, and both cases end in the same "nothing written" path.
    const auto indexes = problems.isEmpty() ? vz::handbook::generateIndexes(book) : std::nullopt;
    if (!indexes) {
        for (const auto &problem : problems)
            std::fprintf(stderr, "vuzered-handbook index: %s\n", qPrintable(problem.text()));
        std::fprintf(stderr, "vuzered-handbook index: nothing written\n");
        return 1;
    }
    QString error;
    // writeIndexes returns the files it actually rewrote and reports failure through the error
    // text rather than through the list.
    const QStringList written = vz::handbook::writeIndexes(dir, *indexes, &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "vuzered-handbook index: cannot write %s\n", qPrintable(error));
        return 1;
    }
    // An empty list means neither file's text would have changed.
    std::printf("%d lamps, %d stages; %s\n", indexes->lampCount, indexes->stageCount,
                written.isEmpty() ? "both files already up to date"
                                  : qPrintable(QStringLiteral("wrote ") + written.join(QStringLiteral(", "))));
    return 0;
}

// The static Registrar adds this command to the command list while the program starts up.
const vz::handbook::Registrar kIndex({"index", "regenerate lamps_index.json and stages_index.json of <assets/data>",
                                       runIndex});

} // namespace
