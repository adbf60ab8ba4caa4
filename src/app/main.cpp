/*
 * Starts the application: it sets the names and a fixed US English locale, installs the fonts, and
 * opens the main window once the stored dark-mode choice has been read. The window is built inside
 * a coroutine that writes into main's unique_ptr, and main destroys it after the event loop
 * returns.
 */
#include "app/vuzered_app.h"
#include "platform/environment.h"
#include "theme/theme.h"

#include <QApplication>
#include <QCoroTask>
#include <QLocale>
#include <QPointer>

namespace {

// The caller's unique_ptr must outlive the task; main's does, since it lives until exec returns.
QCoro::Task<> start(std::unique_ptr<vz::VuzeredApp> &window)
{
    // The theme is known before the first frame: the stored choice, light when absent.
    const auto stored = co_await vz::Environment::current().secureStore->read(
        QString::fromLatin1(vz::VuzeredApp::kDarkModeKey));
    window = std::make_unique<vz::VuzeredApp>(vz::VuzeredApp::darkModeFromStored(stored));
    window->restoreWindowGeometry();
    window->show();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("Vuzered"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vuzered"));
    QApplication::setApplicationVersion(QStringLiteral(VUZERED_VERSION));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // Constructed before start, which reads Environment::current().
    vz::SystemEnvironment environment;
    vz::theme::installFonts();

    std::unique_ptr<vz::VuzeredApp> window;
    // Not awaited, so the window appears whenever the store read completes, possibly only once the
    // event loop is running.
    start(window);
    const int rc = app.exec();
    // Destroys the window while the QApplication still exists.
    window.reset();
    return rc;
}
