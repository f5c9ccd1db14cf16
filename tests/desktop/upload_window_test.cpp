// The upload window, offscreen, against file-uploader.php on PHP's built-in server: the checks turn
// green, the start button counts the changed files, and a click sends them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "desktop/DesktopHelpers.h"
#include "desktop/frmUploadApp.h"
#include "generators/upload/AppDirs.h"
#include "generators/upload/DoFileUploader.h"
#include "project/ErrorReport.h"
#include "project/Settings.h"
#include "tests/desktop/TestApplication.h"
#include "tests/unit/project_test_support.h"
#include "tests/unit/support/PhpServer.h"

namespace dravona {
namespace {

namespace fs = std::filesystem;
// Collects the desktop's messages while it lives.
struct Capture : testing::CapturingSink {
    // Registration lasts exactly as long as the object, so each test declares its Capture before
    // the window: locals are destroyed in reverse order, and a message sent while the window
    // closes still finds a live sink.
    Capture() { setDesktopMessages(this); }
    ~Capture() override { setDesktopMessages(nullptr); }
};

// Creates missing parent folders first, so a path such as hooks/__global.php needs no setup.
// Binary mode keeps the bytes exactly as given, which matters where two copies must compare as
// unchanged.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// proves that the file exists.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lets window events run until `done` holds (at most ten seconds); answers whether it held.
template <typename F>
bool waitFor(F done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition that came true during the last batch of
    // events still counts even though the time is up.
    return done();
}

// Goes both into the generated server script and into the upload target; the two sides have to
// hold the same key for the upload to be accepted.
const std::string kKey = "A0A1A2A3A4A5A6A7A8A9AAABACADAEAF";

TEST(UploadWindow, WithoutAnAddressItDoesNotOpen) {
    // Qt needs its application object before the first widget is constructed.
    testApplication();
    Capture capture;
    UploadTarget target;
    // Blanks alone count as no address.
    target.appUrl = "   ";
    frmUploadApp window(testSettings(), target);
    EXPECT_FALSE(window.loaded());
    // Stops the test here when the count is wrong, because the next line indexes the first
    // message.
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_NE(capture.messages[0].text.find("set the Application URL"), std::string::npos);
}

TEST(UploadWindow, ChecksThenSendsTheChangedFiles) {
    testApplication();
    Capture capture;
    // The process id keeps simultaneous runs in separate folders; the removal below clears
    // leftovers from an earlier process that had the same id.
    const fs::path dir = fs::temp_directory_path() / ("dravona-upload-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path out = dir / "out", server = dir / "server";
    write(out / "index.php", "<?php echo 'hello';");
    // Has no counterpart under the server folder, which makes it the one file to upload.
    write(out / "hooks/__global.php", "<?php");
    write(server / "file-uploader.php",
          fileUploaderText({kKey, "0.1", appDirsFor({{"en", "English"}}), uploadExclusions()}));
    write(server / "index.php", "<?php echo 'hello';");  // already there: unchanged
    // upload.log, begun in the output folder when the window opens, is left out by its type.
    testSettings().setSettingsFilePath((dir / "dravona-config.xml").string());

    testing::PhpServer php({}, {"-t", server.string()}, 0, "localhost");
    ASSERT_TRUE(php.running());
    UploadTarget target;
    target.appUrl = php.url("/index.php");
    target.outputFolder = out.string();
    target.uploadKey = kKey;
    {
        // The inner block destroys the window before the settings path is reset and the folder
        // deleted.
        frmUploadApp window(testSettings(), target);
        ASSERT_TRUE(window.loaded());
        window.show();
        ASSERT_TRUE(waitFor([&] { return window.cmdStartUploads->isVisible(); })) << window.windowTitle().toStdString();
        // indexOf gives -1 when the colour is absent, so every check's label must carry the green.
        for (QLabel* label : window.lblCheck) EXPECT_NE(label->styleSheet().indexOf("#008000"), -1) << label->text().toStdString();
        EXPECT_EQ(window.cmdStartUploads->text().toStdString(),
                  "1 changed files detected. Click here to upload to " + target.appUrl);
        EXPECT_EQ(window.cmdClose->text(), "Abort");

        window.cmdStartUploads->click();
        ASSERT_TRUE(waitFor([&] { return window.windowTitle().startsWith("Finished processing"); }))
            << window.windowTitle().toStdString();
        // The counts add up: 1 uploaded + 2 skipped + 0 failed = 3, for the two files written
        // above and upload.log.
        EXPECT_EQ(window.windowTitle(), "Finished processing 3 files!  Uploaded: 1, Skipped: 2, Failed: 0");
        QStringList entries;
        for (int i = 0; i < window.listUploads->topLevelItemCount(); ++i)
            entries << window.listUploads->topLevelItem(i)->text(0);
        // Order matters: maintenance mode has to enclose the transfer. Skipped files get no entry,
        // so three rows stand for one upload.
        EXPECT_EQ(entries, (QStringList{"Maintenance mode: On", "hooks/__global.php (new)", "Maintenance mode: Off"}));
        EXPECT_TRUE(window.cmdLaunchUploadedApp->isVisible());
        EXPECT_FALSE(window.cmdRetryFailedUploads->isVisible());
        EXPECT_EQ(window.cmdClose->text(), "Close");
        EXPECT_TRUE(window.succeeded());
        window.cmdClose->click();
    }
    EXPECT_EQ(read(server / "hooks/__global.php"), "<?php");
    // The marker must be gone from the server, not just reported as off in the list.
    EXPECT_FALSE(fs::exists(server / "admin/.maintenance"));
    EXPECT_TRUE(capture.messages.empty());
    // The settings object is shared between tests, so it must not keep a path into the folder
    // deleted next.
    testSettings().setSettingsFilePath("");
    fs::remove_all(dir);
}

// Plain HTTP to an address elsewhere: the address check says why and names the project's setting;
// the rows that would reach the server say they were not checked and show no picture.
TEST(UploadWindow, APlainHttpAddressElsewhereStopsTheChecksThatWouldReachIt) {
    testApplication();
    Capture capture;
    const fs::path dir = fs::temp_directory_path() / ("dravona-upload-window-refused-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    testSettings().setSettingsFilePath((dir / "dravona-config.xml").string());
    UploadTarget target;
    // An address from a block reserved for documentation, so no real host is meant.
    target.appUrl = "http://192.0.2.1/shop/";
    target.outputFolder = (dir / "out").string();
    target.uploadKey = kKey;
    {
        frmUploadApp window(testSettings(), target);
        ASSERT_TRUE(window.loaded());
        window.show();
        // No click is needed: the button's change to "Close" marks the end of the checks.
        ASSERT_TRUE(waitFor([&] { return window.cmdClose->text() == "Close"; })) << window.windowTitle().toStdString();
        EXPECT_EQ(window.lblCheck[3]->text().toStdString(),
                  "Not sent: over plain HTTP the upload key goes only to this machine (a loopback address such as "
                  "localhost or 127.0.0.1), and the application's address http://192.0.2.1/shop/ (the project's "
                  "Application URL, under project properties > Security settings) leads elsewhere. Use its https:// "
                  "address.");
        // The state is a dynamic property; were it never set, it would read as an empty string and
        // fail here.
        EXPECT_EQ(window.imgCheck[3]->property("state").toString(), "failed");
        // Labels, pictures and getCheckLabels() share one index, so row 4 must read "Not checked:
        // " followed by label 4.
        for (size_t i : {4u, 5u, 6u}) {
            EXPECT_EQ(window.lblCheck[i]->text().toStdString(), "Not checked: " + getCheckLabels()[i]);
            EXPECT_EQ(window.imgCheck[i]->property("state").toString(), "not-checked");
            EXPECT_TRUE(window.imgCheck[i]->pixmap().isNull());
        }
        EXPECT_FALSE(window.succeeded());
        window.cmdClose->click();
    }
    // The refusal appears in the check's own row and raises no desktop message.
    EXPECT_TRUE(capture.messages.empty());
    testSettings().setSettingsFilePath("");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace dravona
