/*
 * Runs every registered shot, or only those whose names start with one of the given prefixes, in
 * two window sizes and in light and dark, saving one PNG per run. Shots register themselves
 * through static Registrar objects into a name-keyed map, so they run in name order. Each run gets
 * its own MemoryEnvironment and VuzeredApp, settles briefly before the shot function and longer
 * after it, then saves Context::image if the shot set one, else a grab of the window.
 * Context::settle and Context::showMain are the helpers shots use to let queued work run and to
 * open the main screen.
 */
#include "shots.h"

#include "app/main_screen.h"
#include "app/vuzered_app.h"
#include "nav/navigator.h"
#include "store/preferences_store.h"
#include "theme/theme.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace vz::shots {

namespace {
// Constructed on first use, so Registrars in other files' static initializers can insert into it.
QMap<QString, ShotFn> &registry()
{
    static QMap<QString, ShotFn> shots;
    return shots;
}
} // namespace

Registrar::Registrar(const char *name, ShotFn fn)
{
    // QMap::insert replaces an existing key, so of two shots with the same name only the
    // later-registered one runs.
    registry().insert(QString::fromUtf8(name), std::move(fn));
}

void Context::settle(int ms) const
{
    QElapsedTimer t;
    t.start();
    // processEvents is called in slices of at most 20 ms until `ms` have passed, so the wait can
    // run slightly past `ms`.
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

MainScreen *Context::showMain(int tab) const
{
    auto *main = new MainScreen;
    app.navigator()->push(main);
    main->select(tab);
    return main;
}

} // namespace vz::shots

using namespace vz;

static const shots::Registrar mainHome("main", [](shots::Context &ctx) { ctx.showMain(0); });

int main(int argc, char **argv)
{
    QApplication::setApplicationName(QStringLiteral("Vuzered"));
    // Offscreen unless a platform is named (the Windows build under Wine compares the
    // windows platform's fonts with offscreen's).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments().mid(1);
    // A leading '-' is refused so that an option is never taken as the output directory.
    if (args.isEmpty() || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: vuzered-shots OUTDIR [shot-name-prefix ...]\n");
        return 2;
    }
    const QString outDir = args.first();
    const QStringList filters = args.mid(1);
    QDir().mkpath(outDir);
    {
        // Fonts are installed once, under a throwaway environment that lives only for this block.
        MemoryEnvironment fonts;
        theme::installFonts();
    }

    const QList<QSize> sizes{QSize(1100, 760), QSize(420, 860)};
    int written = 0;
    const auto &all = shots::registry();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QString &name = it.key();
        // Prefix match: "devotional" selects every devotional-* shot, while "prayer-" selects
        // prayer-answered and prayer-add but not prayer.
        if (!filters.isEmpty() && std::none_of(filters.begin(), filters.end(),
                                               [&](const QString &f) { return name.startsWith(f); }))
            continue;
        for (const QSize &size : sizes) {
            for (bool dark : {false, true}) {
                // env is declared before app, so within each iteration the window is torn down
                // while its environment still exists.
                MemoryEnvironment env;
                // Offline: pictures never talk to a server.
                auto offline = env.prefs().setString(QStringLiteral("api_base_url"), QString());
                Q_UNUSED(offline);
                auto app = std::make_unique<VuzeredApp>(dark);
                app->setFixedSize(size);
                app->show();
                shots::Context ctx{env, *app, dark, size, {}};
                ctx.settle(50);
                it.value()(ctx);
                ctx.settle();
                // For example, shot "main" in dark at 420 x 860 is saved as
                // OUTDIR/main-dark-420x860.png.
                const QImage image = ctx.image.isNull() ? app->grab().toImage() : ctx.image;
                const QString file = QStringLiteral("%1/%2-%3-%4x%5.png")
                                         .arg(outDir, name, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(size.width())
                                         .arg(size.height());
                if (!image.save(file)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    // The first picture that cannot be saved stops the whole run with exit code 1.
                    return 1;
                }
                ++written;
                // The window is destroyed explicitly, then events left over from it get 10 ms to
                // run before the next window is built.
                app.reset();
                ctx.settle(10);
            }
        }
    }
    std::printf("%d pictures written to %s\n", written, qPrintable(outDir));
    return 0;
}
