#include "tests/desktop/TestApplication.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "generation/RunState.h"
#include "project/Paths.h"
#include "project/Settings.h"
#include "desktop/DesktopProject.h"

QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    // Kept until the process ends: destroying it among the exit handlers, after Qt's own globals
    // may already be gone, can crash a test run that has passed.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

dravona::ProgramSettings& dravona::testSettings() {
    // Until a test points them elsewhere, a file of the test program's own.
    static ProgramSettings settings((std::filesystem::temp_directory_path() /
                                     ("dravona-desktop-tests-" + std::to_string(::getpid())) / "dravona-config.xml")
                                        .string());
    return settings;
}

dravona::DesktopProject& dravona::testDesktop() {
    static DesktopProject desktop(testSettings());
    return desktop;
}

std::filesystem::path freshDesignerFolder(const std::string& prefix) {
    namespace fs = std::filesystem;
    testApplication();
    const fs::path dir = fs::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    dravona::testSettings().setSettingsFilePath((dir / "dravona-config.xml").string());
    dravona::setInstallationFolder(DRAVONA_INSTALLATION);
    dravona::testSettings().saveSetting("No Startup", "1");
    dravona::testSettings().saveSetting("CheckForUpdates", "0");
    ::setenv("DRAVONA_NO_BROWSER", "1", 1);
    dravona::testDesktop().generation.commandLineArgs.clear();
    return dir;
}
