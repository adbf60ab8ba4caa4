#pragma once

#include "platform/environment.h"
#include "theme/theme.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

// QTEST_MAIN for our tests: a widgets application named like the program, test-mode
// standard paths, and the program's fonts.
#define VUZERED_TEST_MAIN(TestClass)                                                                               \
    int main(int argc, char **argv)                                                                                \
    {                                                                                                              \
        QApplication::setApplicationName(QStringLiteral("Vuzered"));                                               \
        QStandardPaths::setTestModeEnabled(true);                                                                  \
        QApplication app(argc, argv);                                                                              \
        QTEST_DISABLE_KEYPAD_NAVIGATION                                                                            \
        vz::MemoryEnvironment fontEnvironment;                                                                     \
        vz::theme::installFonts();                                                                                 \
        TestClass tc;                                                                                              \
        return QTest::qExec(&tc, argc, argv);                                                                      \
    }
