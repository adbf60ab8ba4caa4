#pragma once

#include "platform/environment.h"
#include "theme/theme.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

#ifdef Q_OS_WIN
#include <time.h>
// Wine hands a Windows program the host's TZ ("Europe/Berlin"), which Windows' C runtime
// would read in its own form and get wrong; the machine's zone (which Wine takes from the
// same TZ) is the one to use.
#define VUZERED_TEST_SYSTEM_ZONE() (qunsetenv("TZ"), _tzset())
#else
#define VUZERED_TEST_SYSTEM_ZONE() ((void)0)
#endif

// QTEST_MAIN for our tests: a widgets application named like the program, test-mode
// standard paths, and the program's fonts.
#define VUZERED_TEST_MAIN(TestClass)                                                                               \
    int main(int argc, char **argv)                                                                                \
    {                                                                                                              \
        VUZERED_TEST_SYSTEM_ZONE();                                                                                \
        QApplication::setApplicationName(QStringLiteral("Vuzered"));                                               \
        QStandardPaths::setTestModeEnabled(true);                                                                  \
        QApplication app(argc, argv);                                                                              \
        QTEST_DISABLE_KEYPAD_NAVIGATION                                                                            \
        vz::MemoryEnvironment fontEnvironment;                                                                     \
        vz::theme::installFonts();                                                                                 \
        TestClass tc;                                                                                              \
        return QTest::qExec(&tc, argc, argv);                                                                      \
    }
