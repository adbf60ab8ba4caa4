// Start of the real program up to its first painted frame (the welcome screen), with the
// real stores. Run: /usr/bin/time -v build/bin/probe_startup
#include "first_paint_probe.h"

#include "app/vuzered_app.h"
#include "platform/environment.h"
#include "theme/theme.h"

#include <QApplication>
#include <QCoroTask>

namespace {
QCoro::Task<> start(std::unique_ptr<vz::VuzeredApp> &window, FirstPaintProbe &probe)
{
    const auto stored = co_await vz::Environment::current().secureStore->read(
        QString::fromLatin1(vz::VuzeredApp::kDarkModeKey));
    window = std::make_unique<vz::VuzeredApp>(vz::VuzeredApp::darkModeFromStored(stored));
    probe.watch(window.get());
    window->restoreWindowGeometry();
    window->show();
}
} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer clock;
    clock.start();
    QApplication::setApplicationName(QStringLiteral("Vuzered"));
    QApplication app(argc, argv);
    vz::SystemEnvironment environment;
    vz::theme::installFonts();
    FirstPaintProbe probe(clock, "vuzered");
    std::unique_ptr<vz::VuzeredApp> window;
    start(window, probe);
    const int rc = app.exec();
    window.reset();
    return rc;
}
