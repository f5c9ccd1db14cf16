/*
 * Checks the desktop helper functions on real Qt widgets: interface translation, clipboard,
 * picture loading, text selection, widget placement and folder names. Each test calls app() first,
 * since widgets need an application object. The translation tests point the shared settings and
 * the installation folder at test locations, settle a language through the main window, and put
 * all three back at the end, because that state outlives a test. The temporary folder belongs to
 * the process, so each test that uses it also removes it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "tests/desktop/TestApplication.h"
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "desktop/DesktopHelpers.h"
#include "project/Paths.h"
#include "project/Settings.h"
#include "project/UiTranslation.h"

using namespace dravona;

namespace {
QApplication& app() { return testApplication(); }

// Collects messages in a vector for as long as it lives. The destructor unregisters with a null
// sink instead of restoring an earlier one, so two of these must not overlap.
struct Capture : ErrorSink {
    Capture() { setDesktopMessages(this); }
    ~Capture() override { setDesktopMessages(nullptr); }
    void show(const Message& m) override { messages.push_back(m); }
    std::vector<Message> messages;
};

// Gives the same path on each call within a process; the process number keeps test programs that
// run at the same time apart.
std::string tempFolder() {
    auto p = std::filesystem::temp_directory_path() / ("dravona-desktop-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p.string();
}
}  // namespace

TEST(DesktopHelpers, TranslateUIByObjectNameAndIndex) {
    app();
    std::string dir = tempFolder();
    testSettings().setSettingsFilePath(dir + "/dravona-config.xml");
    setInstallationFolder(std::string(DRAVONA_FIXTURES) + "/project/installation");
    // Forgets a language settled earlier in this process, so that the translation has to take it
    // from the setting saved next.
    resetUiTranslation();
    testSettings().saveSetting("uiLang", "german");

    QMainWindow frmMain;
    frmMain.setObjectName("frmMain");
    QMenu* file = new QMenu("&File", &frmMain);
    QAction* exit = file->addAction("E&xit");
    exit->setObjectName("miFileExit");
    // The four actions share one object name and differ in their "Index" property, so a match by
    // name alone could not translate number 2 and leave number 1 as built.
    QAction* recent[4];
    for (int i = 0; i < 4; ++i) {
        recent[i] = file->addAction(QString("recent %1").arg(i));
        recent[i]->setObjectName("miRecentFile");
        recent[i]->setProperty("Index", i);
    }
    auto* note = new QLabel("note", &frmMain);
    note->setObjectName("lblNote");
    auto* other = new QPushButton("Other", &frmMain);
    other->setObjectName("cmdOther");

    translateUI(testSettings(), &frmMain);
    EXPECT_EQ(exit->text(), "&Beenden");
    EXPECT_EQ(recent[2]->text(), "Dritte Datei");
    EXPECT_EQ(recent[1]->text(), "recent 1");
    EXPECT_EQ(note->text(), QString::fromUtf8("Größe < 5 & mehr"));
    EXPECT_EQ(other->text(), "Other");

    resetUiTranslation();
    setInstallationFolder("");
    testSettings().setSettingsFilePath("");
    std::filesystem::remove_all(dir);
}

// The windows opened after the main window take the language it settled; before that they stay as
// built, and nothing is read from or stored in the settings.
TEST(DesktopHelpers, LaterWindowsTakeTheLanguageTheMainWindowSettled) {
    app();
    std::string dir = tempFolder();
    testSettings().setSettingsFilePath(dir + "/dravona-config.xml");
    setInstallationFolder(std::string(DRAVONA_FIXTURES) + "/project/installation");
    resetUiTranslation();

    QWidget frmDB;
    frmDB.setObjectName("frmDB");
    auto* upload = new QPushButton("Upload", &frmDB);
    upload->setObjectName("cmdUpload");
    translateUI(&frmDB);
    EXPECT_EQ(upload->text(), "Upload");
    EXPECT_EQ(currentUiLanguage(), "");
    EXPECT_FALSE(std::filesystem::exists(dir + "/dravona-config.xml"));

    testSettings().saveSetting("uiLang", "german");
    QMainWindow frmMain;
    frmMain.setObjectName("frmMain");
    translateUI(testSettings(), &frmMain);
    EXPECT_EQ(currentUiLanguage(), "german");
    // The same window object as before: its button is found by name again, now that a language is
    // settled.
    translateUI(&frmDB);
    EXPECT_EQ(upload->text(), "Hochladen");

    resetUiTranslation();
    setInstallationFolder("");
    testSettings().setSettingsFilePath("");
    std::filesystem::remove_all(dir);
}

TEST(DesktopHelpers, ClipboardRoundTrip) {
    app();
    // UTF-8 sequences of two, three and four bytes; the last becomes a surrogate pair in a
    // QString.
    const std::string text = "Tabelle \xC3\xA4\xE2\x82\xAC \xF0\x9F\x98\x80";
    setClipboardText(text);
    EXPECT_EQ(getClipboardText(), text);
}

TEST(DesktopHelpers, PicturesAndSelection) {
    app();
    Capture capture;
    std::string dir = tempFolder();
    QLabel label;
    label.setObjectName("picIcon");
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(QString::fromStdString(dir + "/icon.png"));
    LoadImageFromFile(dir + "/icon.png", &label);
    EXPECT_FALSE(label.pixmap().isNull());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load.
    std::ofstream(dir + "/bad.png") << "not a picture";
    LoadImageFromFile(dir + "/bad.png", &label);
    EXPECT_FALSE(label.pixmap().isNull());  // keeps what it showed
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_NE(capture.messages[0].text.find("Sub: generals.LoadImageFromFile(" + dir + "/bad.png, picIcon)"),
              std::string::npos);
    // Unlike an unreadable picture, a missing file clears the label and reports nothing.
    LoadImageFromFile(dir + "/missing.png", &label);
    EXPECT_TRUE(label.pixmap().isNull());
    EXPECT_EQ(capture.messages.size(), 1u);

    QLineEdit edit("some text");
    selectAllText(&edit);
    EXPECT_EQ(edit.selectedText(), "some text");
    selectAllText(&label);  // no text to select: nothing happens
    std::filesystem::remove_all(dir);
}

TEST(DesktopHelpers, LayoutAndFolders) {
    app();
    // The factor is dpi / 96 but at least 1: 120 / 96 = 1.25, while 72 / 96 = 0.75 is raised to 1.
    EXPECT_EQ(dpiScaleFor(96), 1.0);
    EXPECT_EQ(dpiScaleFor(72), 1.0);
    EXPECT_EQ(dpiScaleFor(120), 1.25);
    EXPECT_EQ(dpiScaleFor(144), 1.5);
    QWidget parent;
    parent.resize(400, 300);
    QWidget a(&parent), b(&parent);
    a.setGeometry(10, 10, 100, 30);
    b.setGeometry(0, 0, 50, 20);
    placeRightOf(&a, &b, 0);
    // The helpers use a gap of 20: a ends at 110, so b starts at 130, and the bottom of a is 10 +
    // 30 + 20 = 60.
    EXPECT_EQ(b.x() - (a.x() + a.width()), 20);
    EXPECT_EQ(bottomOf(&a), 60);
    fitTabContainer(&parent, &b, 5);
    EXPECT_EQ(b.y(), 300 - 20 - 20 - 5);
    alignToRight(&parent, &b, 0);
    EXPECT_EQ(b.x(), 400 - 50 - 20);
    alignRightEdge(&a, &b);
    EXPECT_EQ(b.x(), 10 - 50 - 20);

    // One closing slash is dropped, not a run of them, and the root stays "/".
    EXPECT_EQ(normalizeFolder(""), "/");
    EXPECT_EQ(normalizeFolder("/srv/app/"), "/srv/app");
    EXPECT_EQ(normalizeFolder("/srv/app//"), "/srv/app/");
    EXPECT_EQ(normalizeFolder("/"), "/");
    EXPECT_EQ(addTrailingSlash("/srv"), "/srv/");
    EXPECT_EQ(addTrailingSlash(""), "");
}
