// The fair yardstick for probe_startup: the bare window of probe_bare_window showing one
// line of Chinese in the program's fonts, as every Chinese program must load a CJK font.
// Measured the same way: /usr/bin/time -v build/bin/probe_text_window
#include "first_paint_probe.h"

#include "theme/theme.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    vz::theme::installFontSubstitutions();
    QWidget window;
    window.resize(1100, 760);
    auto *layout = new QVBoxLayout(&window);
    auto *line = new QLabel(QStringLiteral("在地上，慢慢长成"));
    line->setFont(vz::theme::font(22, QFont::Bold));
    layout->addWidget(line, 0, Qt::AlignCenter);
    FirstPaintProbe probe(clock, "one line of Chinese");
    probe.watch(&window);
    window.show();
    return app.exec();
}
