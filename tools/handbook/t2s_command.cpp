// t2s-table: regenerates the traditional → simplified table that search folds with, from
// OpenCC's t2s dictionaries:
//   vuzered-handbook t2s-table src/core/search/t2s_table.inc
// Built only where OpenCC is installed (Debian: libopencc-dev); the program never links it.
#ifdef VUZERED_HAVE_OPENCC
#include "command.h"

#include "../t2s/t2s_from_opencc.h"

#include <QSaveFile>

#include <cstdio>

namespace {

int runT2sTable(const QStringList &args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: vuzered-handbook t2s-table OUTPUT.inc\n");
        return 2;
    }
    QString error;
    const auto pairs = vz::search::t2sPairsFromOpenCC(&error);
    if (!pairs) {
        std::fprintf(stderr, "vuzered-handbook t2s-table: %s\n", qPrintable(error));
        return 1;
    }
    QSaveFile out(args.first());
    if (!out.open(QIODevice::WriteOnly)
        || out.write(vz::search::t2sTableSource(*pairs, vz::search::openccOrigin())) < 0 || !out.commit()) {
        std::fprintf(stderr, "vuzered-handbook t2s-table: cannot write %s: %s\n", qPrintable(args.first()),
                     qPrintable(out.errorString()));
        return 1;
    }
    std::printf("%lld pairs written to %s\n", static_cast<long long>(pairs->size()), qPrintable(args.first()));
    return 0;
}

const vz::handbook::Registrar kT2sTable({"t2s-table", "regenerate search's traditional-to-simplified table from OpenCC",
                                         runT2sTable});

} // namespace
#endif
