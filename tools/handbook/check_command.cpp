// check: validates a handbook folder and prints the markup forms it uses. Exits with 1
// when a problem is found, each problem naming its file and section.
#include "command.h"

#include "handbook/handbook_check.h"

#include <cstdio>

namespace {

int runCheck(const QStringList &args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: vuzered-handbook check <assets/data>\n");
        return 2;
    }
    const vz::handbook::CheckReport report = vz::handbook::checkHandbook(args.first());
    const QByteArray text = vz::handbook::formatReport(report).toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return report.ok() ? 0 : 1;
}

const vz::handbook::Registrar kCheck({"check", "validate the handbook in <assets/data> and show its markup coverage",
                                       runCheck});

} // namespace
