#pragma once

#include <QStringList>

// The commands of vuzered-handbook. Each command lives in its own file and registers
// itself with a static Registrar, so adding one touches nothing else.
namespace vz::handbook {

struct Command {
    const char *name;
    const char *summary; // one line for the usage text
    // Gets the arguments after the command name; returns the exit code.
    int (*run)(const QStringList &args);
};

struct Registrar {
    explicit Registrar(Command command);
};

// Every registered command, by name.
const QList<Command> &commands();

} // namespace vz::handbook
