#include "tests/desktop/TestApplication.h"

QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at the program's exit Qt's own globals may already be gone, and a test that
    // processed window events (creating input devices) would crash in the application's destructor.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
