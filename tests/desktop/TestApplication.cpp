#include "tests/desktop/TestApplication.h"

QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit its children (the input devices that simulated key presses create)
    // would be torn down after the parts of Qt they need.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
