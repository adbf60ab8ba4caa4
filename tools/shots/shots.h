#pragma once

#include "platform/environment.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace vz {
class VuzeredApp;
class MainScreen;
} // namespace vz

// The screenshot tool: each shot builds one state of the program inside a fresh window
// (in-memory stores, offline, fixed clock and random seed, the real assets) and the tool
// saves the window as OUTDIR/<name>-<light|dark>-<width>x<height>.png.
namespace vz::shots {

struct Context {
    MemoryEnvironment &env;
    VuzeredApp &app;
    bool dark;
    QSize size;
    // A shot that paints something other than the window sets this.
    QImage image;
    // Lets queued work (asset loads, animations) run for `ms` milliseconds.
    void settle(int ms = 350) const;
    // The main screen on top of the stack, with a tab selected.
    MainScreen *showMain(int tab = 0) const;
};

using ShotFn = std::function<void(Context &)>;

struct Registrar {
    Registrar(const char *name, ShotFn fn);
};

} // namespace vz::shots
