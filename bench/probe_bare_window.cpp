// The yardstick for probe_startup: an empty Qt window of the same size, measured the same way.
#include "first_paint_probe.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1100, 760);
    FirstPaintProbe probe(clock, "bare Qt window");
    probe.watch(&window);
    window.show();
    return app.exec();
}
