#include "tests/desktop/TestApplication.h"

QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    // Kept until the process ends: destroying it among the exit handlers, after Qt's own globals
    // may already be gone, can crash a test run that has passed.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
