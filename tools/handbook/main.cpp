// vuzered-handbook: developer commands over the handbook's texts and assets.
//   vuzered-handbook <command> [arguments]
#include "command.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vz::handbook {

namespace {
// The list is a function-local static, built on first use, so Registrar objects in other files'
// static initializers can add to it whatever order those files are initialized in.
QList<Command> &registry()
{
    static QList<Command> all;
    return all;
}
} // namespace

Registrar::Registrar(Command command)
{
    auto &all = registry();
    // lower_bound on strcmp keeps the list sorted by name, so usage prints commands
    // alphabetically; a duplicate name goes in front of its existing twin, and main then runs
    // whichever registered last.
    const auto at = std::lower_bound(all.begin(), all.end(), command,
                                     [](const Command &a, const Command &b) { return std::strcmp(a.name, b.name) < 0; });
    all.insert(at, command);
}

const QList<Command> &commands()
{
    return registry();
}

} // namespace vz::handbook

namespace {

int usage(FILE *out)
{
    std::fprintf(out, "usage: vuzered-handbook <command> [arguments]\n\ncommands:\n");
    for (const auto &command : vz::handbook::commands())
        std::fprintf(out, "  %-10s %s\n", command.name, command.summary);
    // Returns 0 when help was asked for (printed to stdout) and 2 for a missing or unknown command
    // (printed to stderr).
    return out == stdout ? 0 : 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage(stderr);
    // The help words are checked before the registry, so a command registered as "help" could
    // never be reached.
    if (args.first() == QLatin1String("-h") || args.first() == QLatin1String("--help") || args.first() == QLatin1String("help"))
        return usage(stdout);
    // The first argument must equal a command name exactly; the remaining arguments go to that
    // command.
    for (const auto &command : vz::handbook::commands()) {
        if (args.first() == QLatin1String(command.name))
            return command.run(args.mid(1));
    }
    std::fprintf(stderr, "vuzered-handbook: unknown command '%s'\n\n", qPrintable(args.first()));
    return usage(stderr);
}
