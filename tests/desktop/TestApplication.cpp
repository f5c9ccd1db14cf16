#include "tests/desktop/TestApplication.h"

QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's registry of input devices (made when a shown window gets its first
    // pointer event) is a static that would go before a static application, whose destructor then
    // deletes the devices through it.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
