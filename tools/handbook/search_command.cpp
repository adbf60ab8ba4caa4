// search: the program's whole-handbook search from the command line, for scripts and checks.
//   vuzered-handbook search [--data DIR] QUERY...
// Prints a JSON array of {"stage", "section", "block", "snippet", "offset"} in display
// order ("[]" when nothing matches). DIR defaults to the assets beside the tool.
#include "command.h"

#include "search/search_index.h"
#include "search/search_json.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: vuzered-handbook search [--data DIR] QUERY...\n");
    return 2;
}

int runSearch(const QStringList &args)
{
    QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/assets/data");
    QStringList words;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--data")) {
            if (i + 1 >= args.size())
                return usage();
            dir = args[++i];
        } else {
            words.append(args[i]);
        }
    }
    if (words.isEmpty())
        return usage();
    if (!QFileInfo(QDir(dir).filePath(QStringLiteral("index.json"))).isFile()) {
        std::fprintf(stderr, "vuzered-handbook search: no handbook in %s (index.json not found)\n", qPrintable(dir));
        return 2;
    }
    const vz::search::SearchIndex index = vz::search::SearchIndex::build(dir);
    const auto hits = index.search(vz::search::Query::parse(words.join(u' ')));
    const std::string text =
        vz::search::resultsJson(index, hits).dump(2, ' ', false, vz::Json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

const vz::handbook::Registrar kSearch({"search", "search the handbook as the program does; JSON results", runSearch});

} // namespace
