// The main window and its secondary windows, offscreen: start-up and placement, the start dialog,
// project file commands with the recent list, toolbar, menus, preferences, theme, help, the update
// check and quitting.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>

#include "desktop/Ask.h"
#include "desktop/editor/ProjectEditor.h"
#include "desktop/frmAbout.h"
#include "desktop/frmHelp.h"
#include "desktop/frmMain.h"
#include "desktop/frmPreferences.h"
#include "desktop/frmStart.h"
#include "desktop/frmTheme.h"
#include "generation/RunState.h"
#include "generators/client/ThemeList.h"
#include "model/ModelSettings.h"
#include "model/MyDB.h"
#include "project/HelpTopics.h"
#include "project/OpenProject.h"
#include "project/OutputFolders.h"
#include "project/EditorCommands.h"
#include "project/ErrorReport.h"
#include "project/Paths.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"
#include "project/UploadKey.h"
#include "tests/desktop/TestApplication.h"
#include "tests/unit/support/PhpServer.h"
#include "tests/support/TestProject.h"
#include "desktop/DesktopProject.h"

namespace dravona {
namespace {

namespace fs = std::filesystem;

// A shared input that must stay unchanged: copyOfFixture copies it into the test's own folder, and
// the windows open and save that copy. DRAVONA_FIXTURES has to be defined as a string literal when
// this file is built.
const std::string fixture = std::string(DRAVONA_FIXTURES) + "/generation/one-table.vnx";

// Message boxes and file dialogs would block an offscreen run, so both are replaced by callbacks.
// A test sets answer, toOpen and saveAs before it calls a command, then reads questions and
// fileDialogs to see what the command asked. The open project (db) and its saved flag live outside
// this class, so they are put back around each test.
class MainWindowTest : public ::testing::Test {
protected:
    // The folder comes first because the setting below is written to the settings in use at that
    // moment. Clearing db and marking the project saved keeps one test's leftovers from raising a
    // save question in the next.
    void SetUp() override {
        dir = freshDesignerFolder("dravona-mainwin");
        testSettings().saveSetting("LastCheckForUpdates", "0101");
        db.reset();
        projectSaved = true;
        // The answer is read at the moment of the question, so a test can change it between two
        // commands without installing the callback again. Plain notices pass through here as well
        // and are recorded like questions.
        setQuestionAnswerer([this](const QString& text) {
            questions.push_back(text.toStdString());
            return answer;
        });
        // The count goes up before the path is returned, so it also covers dialogs whose result
        // leads to no file being opened or saved.
        setFileChooser([this](bool save) {
            ++fileDialogs;
            return QString::fromStdString(save ? saveAs : toOpen);
        });
    }
    // Both callbacks hold a pointer to this object, so they are removed before it is destroyed.
    // The shared settings and installation folder are turned away from the test's folder before
    // that folder is deleted.
    void TearDown() override {
        setQuestionAnswerer({});
        setFileChooser({});
        db.reset();
        testDesktop().generation.commandLineArgs.clear();
        testSettings().setSettingsFilePath("");
        setInstallationFolder("");
        fs::remove_all(dir);
    }
    // Overwriting lets a test ask for the same name twice, as the save question test does when it
    // opens first.vnx once per case.
    std::string copyOfFixture(const std::string& name) {
        const std::string path = (dir / name).string();
        fs::copy_file(fixture, path, fs::copy_options::overwrite_existing);
        return path;
    }
    // A started main window with a copy of the fixture opened through File > Open.
    void startWithProject(frmMain& main, const std::string& name) {
        // A failed ASSERT returns from this helper alone, not from the test that called it.
        // Callers wrap the call in ASSERT_NO_FATAL_FAILURE where they must stop too. On success
        // toOpen still names the copy and fileDialogs has gone up by one.
        ASSERT_TRUE(main.startUp());
        toOpen = copyOfFixture(name);
        main.miFileOpenXML_Click();
        ASSERT_TRUE(db);
    }
    // Separators are actions too, so their names appear in the list at their own positions. A
    // comparison with it therefore checks grouping as well as order.
    static QStringList toolbarKeys(QToolBar* bar) {
        QStringList keys;
        for (QAction* a : bar->actions()) keys << a->objectName();
        return keys;
    }

    fs::path dir;
    // Grows through the whole test. A test that expects a count for one step either clears it
    // first or adds up the earlier steps.
    std::vector<std::string> questions;
    // Unless a test says otherwise, No is the reply, so an unexpected save question discards
    // changes instead of writing a file.
    QMessageBox::StandardButton answer = QMessageBox::No;
    // Open and save dialogs share this one count.
    int fileDialogs = 0;
    std::string toOpen, saveAs;
};

TEST_F(MainWindowTest, StartUpPlacesTheWindowByTheStoredPlacement) {
    // All five values are needed: the state says the window is not maximized, and the other four
    // give a rectangle from x 10 to 410 and y 20 to 320, which reaches the screen and so is taken
    // as stored.
    testSettings().saveSetting("window.state", "0");
    testSettings().saveSetting("window.left", "10");
    testSettings().saveSetting("window.top", "20");
    testSettings().saveSetting("window.width", "400");
    testSettings().saveSetting("window.height", "300");
    frmMain main(testDesktop());
    ASSERT_TRUE(main.startUp());
    EXPECT_FALSE(main.isMaximized());
    EXPECT_EQ(main.pos(), QPoint(10, 20));
    EXPECT_EQ(main.size(), QSize(400, 300));
}

TEST_F(MainWindowTest, StartUpRefusesAPlacementOffEveryScreen) {
    testSettings().saveSetting("window.state", "0");
    // Only the left edge differs from the previous test. With top and size unchanged, the refusal
    // can come from nothing but the horizontal position.
    testSettings().saveSetting("window.left", "100000");
    testSettings().saveSetting("window.top", "20");
    testSettings().saveSetting("window.width", "400");
    testSettings().saveSetting("window.height", "300");
    frmMain main(testDesktop());
    ASSERT_TRUE(main.startUp());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(main.pos(), screen.topLeft());
    // The fallback fills the available area except for 40 pixels of height: an area of 800 by 800
    // would give a window of 800 by 760.
    EXPECT_EQ(main.size(), QSize(screen.width(), screen.height() - 40));
    // Without a project the Tables and Project menus are disabled.
    EXPECT_FALSE(main.findChild<QMenu*>("mTables")->isEnabled());
    EXPECT_FALSE(main.findChild<QMenu*>("mProject")->isEnabled());
    EXPECT_TRUE(main.findChild<QMenu*>("mFile")->isEnabled());
}

TEST_F(MainWindowTest, StartUpMakesAnUploadKeyOnlyWhenThereIsNone) {
    {
        // This window lives in its own block so that it is gone before the second one starts. The
        // second start then finds the key through the settings, not through a window still open.
        frmMain main(testDesktop());
        ASSERT_TRUE(main.startUp());
    }
    const std::string key = testSettings().setting("secretUploadKey", retrieveValueOnly);
    EXPECT_TRUE(isWellFormedUploadKey(key));
    frmMain again(testDesktop());
    ASSERT_TRUE(again.startUp());
    EXPECT_EQ(testSettings().setting("secretUploadKey", retrieveValueOnly), key);
    // Kept only in the per-user settings file, readable by its owner alone.
    struct stat st{};
    // The mode is read from the file itself. The mask 0777 drops the file type bits, leaving the
    // permissions: 0600 is read and write for the owner and nothing for group and others.
    ASSERT_EQ(::stat(testSettings().settingsFilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The whole key is replaced by eight asterisks while the text around it stays. Start-up must
    // therefore have made the key known to the masking code, not just stored it.
    EXPECT_EQ(maskSecrets("key " + key), "key ********");
}

// A settings file that cannot be written: start-up keeps no key it could not store and says why.
TEST_F(MainWindowTest, StartUpSaysWhenTheUploadKeyCannotBeStored) {
    const std::string file = testSettings().settingsFilePath();
    // With a key already stored, start-up would make none and there would be nothing to fail, so
    // its absence is checked first.
    ASSERT_TRUE(testSettings().setting("secretUploadKey", retrieveValueOnly).empty());
    fs::remove(file);
    fs::create_directory(file);  // a folder where the file goes: it cannot be replaced
    frmMain main(testDesktop());
    ASSERT_TRUE(main.startUp());
    // The settings must not go on reporting a key that exists only in memory. It would be gone at
    // the next start, while anything generated meanwhile would carry it.
    EXPECT_EQ(testSettings().setting("secretUploadKey", retrieveValueOnly), "");
    // Start-up itself succeeds. The failure is told in a single notice, which the answerer
    // records.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("Dravona made a new secret upload key but could not store it: " + file +
                                " cannot be written"),
              std::string::npos)
        << questions[0];
    EXPECT_NE(questions[0].find("generated applications accept no automatic upload"), std::string::npos);
}

TEST_F(MainWindowTest, StartDialogOffersSixActionsAndTheLastExistingProject) {
    const std::string project = copyOfFixture("last.vnx");
    // The first entry names a file that was not created and the second one that exists. The dialog
    // has to skip the first, which is why lastProjectIndex is 1 and not 0.
    testSettings().saveSetting("recentFile0", (dir / "gone.vnx").string());
    testSettings().saveSetting("recentFile1", project);
    frmStart dialog(testSettings());
    QStringList keys = toolbarKeys(dialog.findChild<QToolBar*>("toolbarStartupActions"));
    // The order counts as well as the names, since the list is read from the toolbar from its
    // first action to its last.
    EXPECT_EQ(keys, QStringList({"online-help", "new-vnx", "last-vnx", "open-vnx", "import-mysql", "sample-vnxs"}));
    auto* strip = dialog.findChild<QPushButton*>("CommandLastVNX");
    // The dialog is not shown here, so isVisible would be false for all its children. isHidden
    // tells whether the strip itself was hidden.
    EXPECT_FALSE(strip->isHidden());
    // A path longer than 50 characters is cut to exactly 50: the first 10, three dots and the last
    // 37. A path of 60 characters keeps characters 0 to 9 and 23 to 59, so the file name at the
    // end stays readable.
    EXPECT_EQ(strip->text(), "Last project: " + QString::fromStdString(project.size() > 50
        ? project.substr(0, 10) + "..." + project.substr(project.size() - 37) : project));
    EXPECT_EQ(dialog.lastProjectIndex(), 1);
    // Clearing the box and using the strip stores nothing; the last project is chosen.
    dialog.findChild<QCheckBox*>("chkShow")->setChecked(false);
    // Stored after the box was cleared, so a write made by the strip's click would show as a
    // changed value in the last check.
    testSettings().saveSetting("No Startup", "0");
    strip->click();
    EXPECT_EQ(dialog.chosen(), frmStart::LastProject);
    EXPECT_EQ(testSettings().setting("No Startup", retrieveValueOnly), "0");
}

TEST_F(MainWindowTest, StartDialogWithoutRecentProjectsAndItsCancel) {
    frmStart dialog(testSettings());
    // The action is looked up under the toolbar, so the disabled state belongs to the button the
    // user sees there.
    QAction* last = dialog.findChild<QToolBar*>("toolbarStartupActions")->findChild<QAction*>("last-vnx");
    EXPECT_FALSE(last->isEnabled());
    EXPECT_EQ(last->toolTip(), "No past projects found");
    EXPECT_TRUE(dialog.findChild<QPushButton*>("CommandLastVNX")->isHidden());
    // The setting is the reverse of the box: a cleared "show" box is stored as "1". Starting from
    // "0" proves that Cancel wrote the new value, where the strip in the previous test wrote
    // nothing.
    testSettings().saveSetting("No Startup", "0");
    dialog.findChild<QCheckBox*>("chkShow")->setChecked(false);
    dialog.findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_EQ(dialog.chosen(), frmStart::Nothing);
    EXPECT_EQ(testSettings().setting("No Startup", retrieveValueOnly), "1");
}

TEST_F(MainWindowTest, ProjectCommandsKeepTheRecentList) {
    frmMain main(testDesktop());
    ASSERT_TRUE(main.startUp());
    // Fifteen older entries and one that will fall off.
    for (int n = 0; n < 16; ++n) testSettings().saveSetting("recentFile" + std::to_string(n), (dir / ("old" + std::to_string(n) + ".vnx")).string());
    // The sixteen slots, 0 to 15, are full at this point. Opening a file puts it in slot 0 and
    // moves the others down by one, so old14 goes from slot 14 to slot 15 and old15 drops out.
    toOpen = copyOfFixture("shop.vnx");
    main.miFileOpenXML_Click();
    ASSERT_TRUE(db);
    EXPECT_EQ(main.fileName(), toOpen);
    EXPECT_TRUE(projectSaved);
    EXPECT_EQ(testSettings().setting("recentFile0", retrieveValueOnly), toOpen);
    EXPECT_EQ(testSettings().setting("recentFile15", retrieveValueOnly), (dir / "old14.vnx").string());
    // The Save button follows the saved state.
    QAction* saveButton = main.toolbar()->findChild<QAction*>("SaveProject");
    EXPECT_FALSE(saveButton->isEnabled());
    EXPECT_EQ(saveButton->toolTip(), "Nothing to save!");
    projectSaved = false;
    // The flag was changed directly and not by a command, so the window is told to bring its
    // button in line with it.
    main.updateProject();
    EXPECT_TRUE(saveButton->isEnabled());
    projectSaved = true;
    std::vector<QAction*> items;
    // All the recent file actions share one object name and are told apart by their Index
    // property. The loop below looks for index 0 by that property and does not rely on the order
    // in which findChildren returns them.
    for (QAction* a : main.findChildren<QAction*>("miRecentFile")) items.push_back(a);
    ASSERT_EQ(items.size(), 16u);
    QAction* first = nullptr;
    for (QAction* a : items)
        if (a->property("Index").toInt() == 0) first = a;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // The ampersand makes the digit the keyboard mnemonic. This prefix takes 3 characters and the
    // shortened path at most 40, which gives the limit of 43 checked next.
    EXPECT_TRUE(first->text().startsWith("&1 "));
    EXPECT_LE(first->text().size(), 3 + 40);

    // Save As writes the file, takes its name and heads the list.
    saveAs = (dir / "copy.vnx").string();
    projectSaved = false;
    // The true result means that a file was written. The checks after it cover what has to change
    // together: the file on disk, the window's file name, the saved flag and the recent list.
    EXPECT_TRUE(main.miFileSaveXMLAs_Click());
    EXPECT_TRUE(fs::exists(saveAs));
    EXPECT_EQ(main.fileName(), saveAs);
    EXPECT_TRUE(projectSaved);
    EXPECT_EQ(testSettings().setting("recentFile0", retrieveValueOnly), saveAs);
    EXPECT_EQ(testSettings().setting("recentFile1", retrieveValueOnly), toOpen);

    // Save writes to the same file.
    db->DBName = "renamed";
    // The name was changed in the model directly, so the test itself marks the project as unsaved
    // before it saves.
    projectSaved = false;
    EXPECT_TRUE(main.miFileSaveXML_Click());
    EXPECT_NE(readAll(saveAs).find("renamed"), std::string::npos);
    EXPECT_TRUE(projectSaved);

    // New on an unsaved project offers to save it first, as Quit does, with Yes (save) the default
    // (it offered OK or Cancel, OK by default, and lost the changes); Cancel keeps everything.
    projectSaved = false;
    // Cancel is tried before Yes because it has to leave the project as it was, and the second
    // half of the test goes on with that same project.
    answer = QMessageBox::Cancel;
    main.miFileNew_Click();
    // A count of one also shows that the opening and the two saves before it asked nothing.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Do you want to save changes to the current project before closing it?");
    EXPECT_EQ(lastAskedButtons().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(lastAskedButtons().defaultButton, QMessageBox::Yes);
    EXPECT_EQ(db->DBName, "renamed");
    EXPECT_EQ(main.fileName(), saveAs);
    // Yes saves the project, then makes the new one.
    db->DBName = "renamed_again";
    answer = QMessageBox::Yes;
    main.miFileNew_Click();
    // The longer name is what tells the saves apart: "renamed" was already in the file from the
    // earlier save, and only a new write can put "renamed_again" there.
    EXPECT_NE(readAll(saveAs).find("renamed_again"), std::string::npos);
    EXPECT_EQ(db->DBName, "new_app");
    EXPECT_TRUE(main.fileName().empty());
    // A new project has no file yet and so counts as unsaved from the start. For the same reason
    // it does not enter the recent list, whose head is still the file saved before.
    EXPECT_FALSE(projectSaved);
    EXPECT_EQ(testSettings().setting("recentFile0", retrieveValueOnly), saveAs);
    EXPECT_TRUE(main.findChild<QMenu*>("mTables")->isEnabled());
}

TEST_F(MainWindowTest, CommandLineOpenIsUsedOnceThenOpenAsksAndQuitAsksAsUsual) {
    const std::string project = copyOfFixture("cli.vnx");
    // The arguments have to be in place before startUp, which reads them and opens the project
    // without a file dialog.
    testDesktop().generation.commandLineArgs.set("open", project);
    testDesktop().generation.commandLineArgs.set("log", (dir / "gen.log").string());
    frmMain main(testDesktop());
    ASSERT_TRUE(main.startUp());
    ASSERT_TRUE(db);
    EXPECT_EQ(main.fileName(), project);
    EXPECT_EQ(fileDialogs, 0);
    // The open argument is used up by start-up. If it stayed, the next File > Open would take the
    // same file again instead of asking, which the dialog count below would show.
    EXPECT_FALSE(testDesktop().generation.commandLineArgs.has("open"));
    EXPECT_TRUE(testDesktop().generation.commandLineArgs.has("log"));  // still applies to later runs
    toOpen = "";
    main.miFileOpenXML_Click();
    EXPECT_EQ(fileDialogs, 1);
    EXPECT_EQ(main.fileName(), project);

    projectSaved = false;
    answer = QMessageBox::Cancel;
    // The result says whether the program may quit. After Cancel the project, its name and the
    // window must all still be there.
    EXPECT_FALSE(main.miFileExit_Click());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Do you want to save changes to the current project before exit?");
    ASSERT_TRUE(db);
    EXPECT_EQ(db->DBName, "oneTable");
    EXPECT_TRUE(main.isVisible());

    answer = QMessageBox::No;
    // No gives up the changes and goes on: the project is released and the window closed.
    EXPECT_TRUE(main.miFileExit_Click());
    EXPECT_FALSE(db);
    EXPECT_FALSE(main.isVisible());
}

// Opening another project with unsaved changes asked "... before exit?": the question says what
// happens, closing the project or quitting; Cancel keeps the project open, No goes on.
TEST_F(MainWindowTest, TheSaveQuestionSaysWhetherTheProjectClosesOrTheProgramQuits) {
    // Each case pairs an action with its question. The action returns true when it went through,
    // so the loop can run the same one twice, first cancelled and then answered with No.
    const struct {
        const char* what;
        std::function<bool(frmMain&)> act;
        const char* question;
    } cases[] = {
        {"opening another project",
         [this](frmMain& main) {
             toOpen = copyOfFixture("other.vnx");
             main.miFileOpenXML_Click();
             return main.fileName() == toOpen;
         },
         "Do you want to save changes to the current project before closing it?"},
        {"quitting", [](frmMain& main) { return main.miFileExit_Click(); },
         "Do you want to save changes to the current project before exit?"},
    };
    for (const auto& c : cases) {
        // Each case gets a window of its own, because an action that goes through may close it.
        frmMain main(testDesktop());
        ASSERT_NO_FATAL_FAILURE(startWithProject(main, "first.vnx"));
        const std::string first = main.fileName();
        projectSaved = false;
        questions.clear();
        answer = QMessageBox::Cancel;
        // For opening, false means that the window's file name is still first.vnx although the
        // chooser offered other.vnx.
        EXPECT_FALSE(c.act(main)) << c.what;
        EXPECT_EQ(questions, std::vector<std::string>{c.question}) << c.what;
        EXPECT_EQ(main.fileName(), first) << c.what << ": cancelled, the project stays open";
        ASSERT_TRUE(db);

        questions.clear();
        answer = QMessageBox::No;
        EXPECT_TRUE(c.act(main)) << c.what;
        EXPECT_EQ(questions, std::vector<std::string>{c.question}) << c.what;
        // Released here so that the window of the next case starts without a project.
        db.reset();
    }
}

TEST_F(MainWindowTest, QuitWithASavedProjectAsksNothing) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(startWithProject(main, "saved.vnx"));
    // The opened project counts as saved and its structure is unchanged, so neither the save
    // question nor the one about changes not generated yet has a cause.
    EXPECT_TRUE(main.miFileExit_Click());
    EXPECT_TRUE(questions.empty());
}

TEST_F(MainWindowTest, DroppedFilesOpenTheFirstOnly) {
    frmMain main(testDesktop());
    ASSERT_TRUE(main.startUp());
    // A real drag sends the enter event before the drop, and the helper keeps that order. Neither
    // event takes ownership of the data, so it is deleted here, after both have been handled.
    auto drop = [&main](QMimeData* data) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&main, &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&main, &event);
        delete data;
    };
    auto* text = new QMimeData;
    text->setText("not a file");
    // Text without a file address must open nothing. It is tried first, while no project is open,
    // so that db shows the result.
    drop(text);
    EXPECT_FALSE(db);
    const std::string first = copyOfFixture("first.vnx"), second = copyOfFixture("second.vnx");
    auto* files = new QMimeData;
    // Three entries, the last two alike. Only the first may be opened, and the others must not
    // reach the recent list either.
    files->setUrls({QUrl::fromLocalFile(QString::fromStdString(first)), QUrl::fromLocalFile(QString::fromStdString(second)),
                    QUrl::fromLocalFile(QString::fromStdString(second))});
    drop(files);
    ASSERT_TRUE(db);
    EXPECT_EQ(main.fileName(), first);
    EXPECT_EQ(testSettings().setting("recentFile0", retrieveValueOnly), first);
    EXPECT_EQ(testSettings().setting("recentFile1", retrieveValueOnly), "");
}

// File > Open of a file with two tables of one name, or with a table that has two fields of one
// name, shows one warning box that names them and says what to do, and no other box; the project
// open before stays open.
TEST_F(MainWindowTest, OpeningAFileWithTwoTablesOrFieldsOfOneNameIsOneWarning) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(startWithProject(main, "open.vnx"));
    const std::string before = main.fileName();
    struct Case {
        const char* file;
        std::string text, warning;
    };
    // The warnings quote the full path, so it is built before the cases and matches the file the
    // loop writes.
    const std::string twice = (dir / "twice.vnx").string(), fields = (dir / "fields.vnx").string();
    const Case cases[] = {
        {"twice.vnx",
         "<database>\n<databaseName>shop</databaseName>\n<table><name>orders</name></table>\n"
         "<table><name>orders</name></table>\n</database>\n",
         "The project file '" + twice + "' has two tables named 'orders' (table 1 at line 3 and table 2 at line "
         "4). A project holds only one table of each name, so the file was not opened. Open the file in a text "
         "editor, rename or delete one of the two tables (the <name> element inside its <table> element), save "
         "the file and open it again."},
        {"fields.vnx",
         "<database>\n<databaseName>shop</databaseName>\n<table><name>orders</name>\n"
         "<field><name>id</name></field>\n<field><name>id</name></field>\n</table>\n</database>\n",
         "The project file '" + fields + "' has two fields named 'id' in the table 'orders' (fields 1 and 2 of "
         "table 1, at lines 4 and 5). A table holds only one field of each name, so the file was not opened. Open "
         "the file in a text editor, rename or delete one of the two fields (the <name> element inside its <field> "
         "element), save the file and open it again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Here the errors go to real message boxes, so that the icon and the number of boxes can
        // be checked. The sink is a local object, so the pointer to it is withdrawn before the end
        // of the turn.
        MessageBoxErrorSink boxes;
        setDesktopMessages(&boxes);
        struct Shown {
            QMessageBox::Icon icon;
            std::string text;
        };
        std::vector<Shown> shown;
        QTimer reader;
        // A modal box holds up the code that opened it, so nothing after the Open command runs
        // until the box closes. The timer still fires in the box's own event loop, where it notes
        // the icon and text and then closes the box. A second box would be caught the same way and
        // counted.
        QObject::connect(&reader, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown.push_back({box->icon(), box->text().toStdString()});
                box->accept();
            }
        });
        reader.start(20);
        toOpen = (dir / c.file).string();
        {
            // The inner block closes the stream, so the whole text is on disk before the file is
            // opened. Binary mode keeps the newlines as written.
            std::ofstream out(toOpen, std::ios::binary);
            out << c.text;
        }
        main.miFileOpenXML_Click();
        reader.stop();
        // Done before the first ASSERT of this turn. A failed one leaves the function at once, and
        // the global pointer would otherwise still point to the destroyed sink.
        setDesktopMessages(nullptr);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].icon, QMessageBox::Warning);
        EXPECT_EQ(shown[0].text, c.warning);
        // The refused file may change neither the window's file name, nor the open project, nor
        // the head of the recent list.
        EXPECT_EQ(main.fileName(), before);
        ASSERT_TRUE(db);
        EXPECT_EQ(testSettings().setting("recentFile0", retrieveValueOnly), before);
    }
}

TEST_F(MainWindowTest, DoubleClickOnTheEmptyBackgroundOpens) {
    frmMain main(testDesktop());
    ASSERT_TRUE(main.startUp());
    toOpen = copyOfFixture("clicked.vnx");
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The event goes to the editor and not to the window, because the editor is the widget that
    // covers the background.
    QApplication::sendEvent(main.editor(), &click);
    EXPECT_EQ(fileDialogs, 1);
    ASSERT_TRUE(db);
    EXPECT_EQ(main.fileName(), toOpen);
}

TEST_F(MainWindowTest, QuitAsksAboutStructureChangesNotGeneratedYet) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(startWithProject(main, "altered.vnx"));
    // Both values are set in the model directly, which leaves the project marked as saved. The
    // question that follows can therefore only be the one about the structure.
    db->SchemaAltered = true;
    db->LastGenDate = "2026-12-01 10:00";  // generated before: the installed app lacks the changes
    answer = QMessageBox::Cancel;
    EXPECT_FALSE(main.miFileExit_Click());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("You've made changes to the database structure"), std::string::npos);
    EXPECT_TRUE(db);
    answer = QMessageBox::No;  // not now; the project is saved, so nothing more is asked
    EXPECT_TRUE(main.miFileExit_Click());
    // One question from the cancelled attempt and one from this one. A save question would have
    // made it three.
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_FALSE(db);
}

TEST_F(MainWindowTest, ToolbarKeysOrderAndIconSizeKeptAcrossARestart) {
    // The sizes step from 48 to 64 and then from 64 to 32. The first step is taken before the
    // restart and the second after it, so the second also proves that the stored size was the
    // starting point.
    testSettings().saveSetting("toolbarIconsSize", "48");
    {
        frmMain main(testDesktop());
        ASSERT_TRUE(main.startUp());
        const QStringList keys = toolbarKeys(main.toolbar());
        EXPECT_EQ(keys, QStringList({"NewProject", "OpenProject", "SaveProject", "Sep1", "ProjectProperties",
                                     "ProjectStyles", "sep2", "TableNew", "FieldNew", "TableDelete", "sep3", "Copy",
                                     "Paste", "sep4", "ToggleHighlight", "MoveDown", "MoveUp", "sep5", "Generate",
                                     "sep6", "Preferences", "ToggleIconSize", "sep7", "Help", "About", "YouTube",
                                     "sep8", "Exit"}));
        // Counted from 0, position 13 is sep4, between Paste and ToggleHighlight. The names alone
        // would not show that it is a real separator.
        EXPECT_TRUE(main.toolbar()->actions().at(13)->isSeparator());
        EXPECT_EQ(main.toolbar()->iconSize(), QSize(48, 48));
        for (QAction* a : main.toolbar()->actions())
            if (!a->isSeparator()) EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
        main.toolbarButtonClick("ToggleIconSize", false);
        EXPECT_EQ(testSettings().setting("toolbarIconsSize", retrieveValueOnly), "64");
        EXPECT_EQ(main.toolbar()->iconSize(), QSize(64, 64));
        // Changing the size must leave the same buttons in the same order.
        EXPECT_EQ(toolbarKeys(main.toolbar()), keys);
    }
    frmMain restarted(testDesktop());
    ASSERT_TRUE(restarted.startUp());
    EXPECT_EQ(restarted.toolbar()->iconSize(), QSize(64, 64));
    restarted.toolbarButtonClick("ToggleIconSize", true);  // Ctrl makes no difference here
    EXPECT_EQ(restarted.toolbar()->iconSize(), QSize(32, 32));
}

TEST_F(MainWindowTest, MenuShortcutsAndHiddenMoves) {
    frmMain main(testDesktop());
    ASSERT_TRUE(main.startUp());
    struct Case { const char* name; const char* keys; } cases[] = {
        {"miFileNew", "Ctrl+N"},          {"miFileOpenXML", "Ctrl+O"},  {"miFileSaveXML", "Ctrl+S"},
        {"miFileExit", "Ctrl+Q"},         {"miTablesNew", "Ctrl+T"},    {"miFieldsNew", "Ctrl+F"},
        {"miProjectGenerate", "F5"},      {"miPreviewApp", "Shift+F5"}, {"miProjectProperties", "F3"},
        {"miProjectStyles", "Shift+F3"},  {"miHelpContents", "Shift+F1"}, {"miFieldsMoveUp", "Ctrl+U"},
        {"miFieldsMoveDown", "Ctrl+D"},
    };
    for (const auto& c : cases) {
        QAction* a = main.findChild<QAction*>(c.name);
        ASSERT_TRUE(a) << c.name;
        // Both sides are compared as key sequences, so the spelling of the shortcut in the table
        // does not matter as long as it parses to the same keys.
        EXPECT_EQ(a->shortcut(), QKeySequence(c.keys)) << c.name;
    }
    // The two moves that have a shortcut in the table above keep it assigned although their menu
    // entries are hidden.
    for (const char* hidden : {"miFieldsMoveUp", "miFieldsMoveDown", "miFieldsMoveToTop", "miFieldsMoveToBottom",
                               "mTablesCopy", "mTablesPaste"})
        EXPECT_FALSE(main.findChild<QAction*>(hidden)->isVisible()) << hidden;
    QStringList menus;
    for (QAction* a : main.menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Tables", "&Project", "&Add-ons", "&Help"}));
}

// The theme box was narrower than the names it lists: each one shows whole in it.
TEST_F(MainWindowTest, TheThemeBoxShowsEveryNameWhole) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(startWithProject(main, "theme.vnx"));
    frmTheme theme(testSettings(), testDesktop().open, &main);
    // Shown, and its events processed, so that the layout has given the box its final width before
    // it is measured.
    theme.show();
    QApplication::processEvents();
    auto* box = theme.findChild<QComboBox*>("comboThemes");
    ASSERT_TRUE(box);
    ASSERT_GT(box->count(), 1);
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    // The style knows how much of the box its frame and arrow take. Asking it for the edit field
    // gives the width left for the text, where the width of the whole box would be too generous.
    const int room = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
    for (int i = 0; i < box->count(); ++i)
        EXPECT_GE(room, box->fontMetrics().horizontalAdvance(box->itemText(i))) << box->itemText(i).toStdString();
}

TEST_F(MainWindowTest, CtrlClickOnGenerateRunsWithoutDialogsAndTheThemeIsLinked) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(startWithProject(main, "theme.vnx"));
    // The folder exists and is recorded in the project before the run, so a run without dialogs
    // has no reason to ask for one.
    const fs::path out = dir / "out";
    fs::create_directories(out);
    db->OutputFolder = out.string();
    db->FilesToOverwrite = "|";

    // The theme dialog's Apply changes the project's theme.
    const std::vector<std::string> themeFiles = loadThemeList().themeFiles;
    ASSERT_FALSE(themeFiles.empty());
    // The theme window selects by position in the list, so the position of the file is looked up.
    // The value -1 stays if it is missing, and the ASSERT below stops the test before it is used.
    int cerulean = -1;
    for (std::size_t i = 0; i < themeFiles.size(); ++i)
        if (themeFiles[i] == "cerulean.css") cerulean = static_cast<int>(i);
    ASSERT_GE(cerulean, 0);
    // Set so that the last check of this block shows that Apply marked the project as changed.
    projectSaved = true;
    frmTheme theme(testSettings(), testDesktop().open, &main);
    auto* apply = theme.findChild<QPushButton*>("cmdSetAsAppTheme");
    EXPECT_FALSE(apply->isEnabled());
    theme.selectTheme(cerulean);
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_FALSE(theme.findChild<QCheckBox*>("chkAdd3DEffects")->isEnabled());
    // The address carries the theme's name without the .css ending, while the project stores the
    // file name with it.
    EXPECT_NE(theme.livePreviewUrl().find("categories_view.php?theme=cerulean"), std::string::npos);
    apply->click();
    EXPECT_EQ(db->themeFile, "cerulean.css");
    EXPECT_FALSE(db->theme3D);
    EXPECT_FALSE(projectSaved);

    // A dialog that opened during the quick run would never close offscreen: fail instead.
    bool dialogShown = false;
    QTimer guard;
    // The timer keeps firing inside a modal dialog's event loop, so it can close the dialog and
    // let the run return. The flag then turns what would have been a hang into an ordinary
    // failure.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            dialogShown = true;
            modal->close();
        }
    });
    guard.start(50);
    // The second argument stands for the Ctrl key, which is what makes this run go without
    // dialogs.
    main.toolbarButtonClick("Generate", true);
    guard.stop();
    EXPECT_FALSE(dialogShown);
    // The unattended mode applies to the one run. Left on, it would change the next run started
    // without Ctrl.
    EXPECT_FALSE(testDesktop().generation.unattendedGeneration);
    // Gathered for the failure message only: the files that were written and the notices that were
    // shown tell how far the run got.
    std::string listing;
    for (const auto& e : fs::directory_iterator(out)) listing += e.path().filename().string() + " ";
    for (const auto& q : questions) listing += "| " + q;
    ASSERT_TRUE(fs::exists(out / "definitions.php")) << listing << " tag " << testDesktop().generation.generationTag;
    // The generated application links the chosen style sheet: its pages take the default theme
    // from the definitions and link resources/initializr/css/<theme>.css.
    EXPECT_NE(readAll((out / "definitions.php").string()).find("@define('DEFAULT_THEME', 'cerulean');"), std::string::npos);
    // The placeholder is looked for as it stands, because PHP fills in the theme when a page is
    // served, not when the application is generated.
    EXPECT_NE(readAll((out / "incCommon.php").string()).find("resources/initializr/css/{$theme}.css"), std::string::npos);
}

// A run lets window events through while it writes. New, Open, a recent file, dropping a file and
// quitting arrive during a run of the example: each is refused with a word in the status bar, the
// project stays open and whole, and the run's changes (its time, the folder and overwrite choices)
// reach that project, which then counts as changed. Afterwards the commands work again.
TEST_F(MainWindowTest, CommandsThatReplaceOrCloseTheProjectWaitForTheRun) {
    frmMain main(testDesktop());
    ASSERT_TRUE(main.startUp());
    // The window has to be visible from the start, since staying visible is part of what is
    // checked during the run.
    main.show();
    toOpen = (dir / "orders.vnx").string();
    fs::copy_file(installationFolder() + "/examples/orders.vnx", toOpen);
    main.miFileOpenXML_Click();
    ASSERT_TRUE(db);
    const fs::path out = dir / "out";
    fs::create_directories(out);
    db->OutputFolder = out.string();
    db->FilesToOverwrite = "|";
    db->LastGenDate = "";
    // A schema change waiting for this run, which spends it.
    MyTable& first = *db->Tables.Item(1);
    first.AlterSQL = "ALTER TABLE `" + first.name + "` ADD `x` INT;;";
    db->SchemaAltered = true;
    // Saved before the run, so that the unsaved state found afterwards can only come from the run
    // itself.
    ASSERT_TRUE(main.miFileSaveXML_Click());
    ASSERT_TRUE(projectSaved);
    // Used for comparison only. If the project were replaced during the run this pointer would
    // dangle, so it is not followed.
    const MyDB* open = db.get();
    const auto openId = db->id.value();  // the project's own mark: a new one may take the freed address
    testSettings().saveSetting("recentFile0", toOpen);
    // The desktop object outlives this test, so the formats loaded here are emptied again in its
    // last line.
    testDesktop().generation.dataFormats = loadDataFormatExpressions(dataFormatsFile(installationFolder()));

    int duringRun = 0;
    bool stillOpen = true;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        // With an interval of 0 the timer fires on each pass of the event loop, also before and
        // after the run. The body must act once and only while the run is on. The count goes up
        // before the commands, so events handled inside them cannot start it a second time.
        if (!main.generationRunning() || duringRun > 0) return;
        ++duringRun;
        main.miFileNew_Click();
        main.miFileOpenXML_Click();
        main.miRecentFile_Click(0);
        // sendEvent returns after the drop has been handled, so data on the stack lives long
        // enough.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(toOpen))});
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&main, &drop);
        // The three ways to close are tried apart: closing the project, the Quit command and the
        // window's own close. Each must report that it did not happen.
        EXPECT_FALSE(main.closeProject());
        EXPECT_FALSE(main.miFileExit_Click());
        EXPECT_FALSE(main.close());
        // Only noted here and checked after the run, together with the log text that helps to
        // explain a failure.
        stillOpen = db.get() == open && main.isVisible();
        EXPECT_EQ(main.statusPanel()->text().toStdString(), frmMain::runningRefusal);
    });
    during.start(0);
    main.toolbarButtonClick("Generate", true);
    during.stop();
    std::string logText;
    for (const LogEntry& e : testDesktop().generation.generationLog.entries()) logText += e.text + "\n";
    // Exactly 1 proves that the run did let events through. With 0 none of the refusals would have
    // been tried and the test would pass without showing anything.
    EXPECT_EQ(duringRun, 1) << logText;
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(questions.empty());
    // The Open during the run must be refused before its file dialog appears, so the count stays
    // where the first Open left it.
    EXPECT_EQ(fileDialogs, 1);  // the first Open only
    ASSERT_EQ(db.get(), open);
    EXPECT_TRUE(fs::exists(out / "definitions.php"));
    // A time such as 2026-12-01 10:00 has 16 characters, so the run must store something longer
    // than a time to the minute.
    EXPECT_GE(db->LastGenDate.size(), 17u);
    EXPECT_EQ(db->Tables.Item(1)->AlterSQL, "");
    EXPECT_FALSE(db->SchemaAltered);
    EXPECT_FALSE(projectSaved);
    EXPECT_TRUE(main.windowTitle().contains('*') || main.findChild<QAction*>("miFileSaveXML")->isEnabled());
    // Saved, the file no longer holds the spent change, so no later run writes it again.
    ASSERT_TRUE(main.miFileSaveXML_Click());
    {
        // Read into a separate object, so the values come from the file and not from the project
        // still in memory.
        MyDB reread;
        reread.reset();
        ASSERT_TRUE(readXML(testSettings(), toOpen, reread, standardErrorSink()));
        EXPECT_EQ(reread.Tables.Item(1)->AlterSQL, "");
        EXPECT_FALSE(reread.SchemaAltered);
        EXPECT_EQ(reread.LastGenDate, db->LastGenDate);
    }

    // After the run, New works again.
    main.miFileNew_Click();
    // The project was saved a few lines above, so New has nothing to ask and replaces it at once.
    EXPECT_TRUE(questions.empty());
    // The ids differ even where the new project happens to get the old one's address, which a
    // comparison of pointers would miss.
    EXPECT_NE(db->id.value(), openId);
    testDesktop().generation.dataFormats = {};
}

// The theme window's close button dropped a choice not applied without a word: closing it (the
// button, Escape) asks; Yes applies, No drops the choice, Cancel keeps the window open.
TEST_F(MainWindowTest, ClosingTheThemeWindowAsksAboutAChoiceNotApplied) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(startWithProject(main, "theme.vnx"));
    const std::vector<std::string> themeFiles = loadThemeList().themeFiles;
    // If the name is missing, find returns the end and the position equals the size of the list,
    // which the next ASSERT catches.
    const int cerulean = static_cast<int>(std::find(themeFiles.begin(), themeFiles.end(), "cerulean.css") - themeFiles.begin());
    ASSERT_LT(cerulean, static_cast<int>(themeFiles.size()));
    const std::string before = db->themeFile;
    ASSERT_NE(before, "cerulean.css");
    // Three answers, each with both ways to close. Only Cancel leaves the window open, and only
    // Yes changes the theme.
    const struct {
        QMessageBox::StandardButton answer;
        bool escape, open;
        std::string theme;
    } cases[] = {
        {QMessageBox::Cancel, false, true, before},
        {QMessageBox::No, false, false, before},
        {QMessageBox::Cancel, true, true, before},
        {QMessageBox::No, true, false, before},
        {QMessageBox::Yes, true, false, "cerulean.css"},
        {QMessageBox::Yes, false, false, "cerulean.css"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer) + (c.escape ? " Escape" : " close button"));
        // Put back on each turn, because the cases answered with Yes leave the project with the
        // new theme and marked as changed.
        db->themeFile = before;
        projectSaved = true;
        frmTheme theme(testSettings(), testDesktop().open, &main);
        theme.show();
        // Closed without a change: no question.
        questions.clear();
        // The window is first closed with no choice made. That shows the later question comes from
        // the choice and not from closing as such.
        theme.close();
        EXPECT_FALSE(theme.isVisible());
        EXPECT_TRUE(questions.empty());
        theme.show();
        theme.selectTheme(cerulean);
        answer = c.answer;
        if (c.escape) QTest::keyClick(&theme, Qt::Key_Escape);
        else theme.close();
        EXPECT_EQ(questions.size(), 1u);
        EXPECT_EQ(theme.isVisible(), c.open);
        EXPECT_EQ(db->themeFile, c.theme);
        // The project counts as changed exactly when the theme was applied: after Cancel and No it
        // stays saved, after Yes it does not.
        EXPECT_EQ(projectSaved, c.theme == before);
    }
    projectSaved = true;
}

// Every theme of the list has its two preview pictures in the installation: the theme window shows
// a picture for each, and the toggle switches between the table and the detail view.
TEST_F(MainWindowTest, TheThemeWindowPreviewsEveryTheme) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(startWithProject(main, "themes.vnx"));
    frmTheme theme(testSettings(), testDesktop().open, &main);
    auto* picture = theme.findChild<QLabel*>("imgThemePreview");
    auto* toggle = theme.findChild<QPushButton*>("cmdToggleDVTV");
    ASSERT_TRUE(picture && toggle);
    const std::vector<std::string> names = loadThemeList().themeNames;
    // Without a lower limit an empty list would let the loop pass with nothing checked.
    ASSERT_GE(names.size(), 10u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        theme.selectTheme(static_cast<int>(i));
        // A label without a loaded picture returns a null pixmap, so a preview file that is
        // missing or cannot be read fails here under the theme's name.
        EXPECT_FALSE(picture->pixmap().isNull());
        // The button names the view a click would lead to, so "detail view" means that the table
        // is showing. Each turn ends on the detail view, so this check also proves that selecting
        // another theme goes back to the table.
        EXPECT_EQ(toggle->text().toStdString(), "Switch to " + names[i] + " detail view");
        toggle->click();
        EXPECT_FALSE(picture->pixmap().isNull());
        EXPECT_EQ(toggle->text().toStdString(), "Switch to " + names[i] + " table view");
    }
}

// The save dialog of a project without a file proposes a file named after the project in the
// documents folder; a project with a file proposes that file.
TEST_F(MainWindowTest, TheSaveDialogProposesAFileName) {
    frmMain main(testDesktop());
    ASSERT_TRUE(main.startUp());
    main.miFileNew_Click();
    ASSERT_TRUE(db);
    saveAs = "";
    EXPECT_FALSE(main.miFileSaveXMLAs_Click());
    // The proposal is recorded even though the save did not go through, and can be checked without
    // a real dialog.
    EXPECT_EQ(lastSaveProposal(), GetDocsFolder() + "/" + db->DBName + ".vnx");
    EXPECT_FALSE(db->DBName.empty());
    saveAs = (dir / "mine.vnx").string();
    EXPECT_TRUE(main.miFileSaveXMLAs_Click());
    saveAs = "";
    EXPECT_FALSE(main.miFileSaveXMLAs_Click());
    // The project now has a file, and that file is proposed instead of a name built from the
    // documents folder.
    EXPECT_EQ(lastSaveProposal(), (dir / "mine.vnx").string());
    // The space and the slash in the name each become an underscore, so a b/c gives a_b_c and the
    // slash cannot lead into another folder.
    EXPECT_EQ(proposedProjectFile("", "a b/c", "/docs"), "/docs/a_b_c.vnx");
    // A name made of dots alone would point to the parent folder, so the fixed name project takes
    // its place.
    EXPECT_EQ(proposedProjectFile("", "..", "/docs"), "/docs/project.vnx");
}

TEST_F(MainWindowTest, PreferencesStoreTheirSettingsWithDefaultsAndLimits) {
    frmMain main(testDesktop());
    ASSERT_TRUE(main.startUp());
    // Kept so that the test can pick the other icon size further down, whatever size the settings
    // start with.
    const int edgeBefore = main.toolbarIconEdge();
    frmPreferences prefs(testSettings(), 0, &main);
    EXPECT_EQ(prefs.findChild<QTabWidget*>("tbsOptions")->currentIndex(), 0);
    EXPECT_TRUE(prefs.findChild<QCheckBox*>("ChkCheckForUpdates")->isChecked() == false);  // stored "0" above
    EXPECT_FALSE(prefs.findChild<QCheckBox*>("chkShowStartup")->isChecked());            // No Startup "1"
    EXPECT_EQ(prefs.findChild<QComboBox*>("comboDefaultFieldDataType")->currentText(), "VarChar");
    EXPECT_EQ(prefs.findChild<QComboBox*>("comboDefaultFieldDataType")->count(), 23);
    EXPECT_EQ(prefs.findChild<QComboBox*>("comboDefaultEncoding")->count(), 29);
    EXPECT_EQ(prefs.findChild<QLineEdit*>("txtDefaultFieldLength")->text(), "40");
    EXPECT_EQ(prefs.findChild<QLineEdit*>("txtMaxPages")->text(), "150");
    EXPECT_TRUE(prefs.findChild<QCheckBox*>("chkSeparateDV")->isChecked());

    // The upload key is masked until asked for.
    auto* key = prefs.findChild<QLineEdit*>("txtSecretUploadKey");
    auto* eye = prefs.findChild<QPushButton*>("cmdToggleSecretUploadKeyVisibility");
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(eye->toolTip().startsWith("View"));
    // The mask affects the display only; the box holds the real key.
    EXPECT_EQ(key->text().toStdString(), testSettings().setting("secretUploadKey", retrieveValueOnly));
    eye->click();
    EXPECT_EQ(key->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(eye->toolTip().startsWith("Hide"));
    eye->click();
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    // A new key only when the user agrees; it is stored at once and known as a secret.
    const std::string oldKey = key->text().toStdString();
    answer = QMessageBox::No;
    prefs.findChild<QPushButton*>("cmdNewSecretUploadKey")->click();
    EXPECT_EQ(key->text().toStdString(), oldKey);
    answer = QMessageBox::Yes;
    prefs.findChild<QPushButton*>("cmdNewSecretUploadKey")->click();
    const std::string newKey = key->text().toStdString();
    EXPECT_NE(newKey, oldKey);
    EXPECT_TRUE(isWellFormedUploadKey(newKey));
    // Checked before OK is pressed: the new key is already in the settings, and the masking code
    // knows it too.
    EXPECT_EQ(testSettings().setting("secretUploadKey", retrieveValueOnly), newKey);
    EXPECT_EQ(maskSecrets(newKey), "********");
    // The old key must be gone from the file itself, not merely replaced in memory.
    EXPECT_EQ(readAll(testSettings().settingsFilePath()).find(oldKey), std::string::npos);

    // Two values outside the limits and two ordinary changes are entered together and stored by a
    // single OK.
    prefs.findChild<QLineEdit*>("txtMaxPages")->setText("5");
    prefs.findChild<QLineEdit*>("txtDefaultFieldLength")->setText("abc");
    prefs.findChild<QCheckBox*>("chkShowStartup")->setChecked(true);
    // Chooses the option that is not in use: the first one when the edge is 64, otherwise the
    // second. The toolbar then has a real change to show.
    prefs.findChild<QRadioButton*>(edgeBefore == 64 ? "OptionToolbarIcons0" : "OptionToolbarIcons1")->setChecked(true);
    prefs.cmdOK_Click();
    // The 5 is raised to the least allowed value, 10, and the box shows the corrected number as
    // well as the settings.
    EXPECT_EQ(prefs.findChild<QLineEdit*>("txtMaxPages")->text(), "10");
    EXPECT_EQ(testSettings().setting("MaxPagesInPageNavDropDown", retrieveValueOnly), "10");
    // Text that is no number is stored as 0.
    EXPECT_EQ(testSettings().setting("DefaultFieldLength", retrieveValueOnly), "0");
    EXPECT_EQ(testSettings().setting("No Startup", retrieveValueOnly), "0");
    // The type is stored as a number and not by its name: VarChar, left as it was in the list,
    // becomes 14.
    EXPECT_EQ(testSettings().setting("DefaultFieldDataType", retrieveValueOnly), "14");
    EXPECT_EQ(testSettings().setting("DefaultEncoding", retrieveValueOnly), "2");
    // A changed icon size rebuilds the toolbar at once.
    EXPECT_NE(main.toolbarIconEdge(), edgeBefore);
    // The rebuilt toolbar has all its 28 entries, separators included. Old ones left behind would
    // make the count larger.
    EXPECT_EQ(main.toolbar()->actions().size(), 28);
}

// A default length no field can have (99999) was stored as typed: every new field took it, and the
// project saved with one could not be opened again. Preferences refuses it where it is typed (the
// Part's "abc" stored as 0 and 25.5 stay taken); a settings file that holds one (written by hand)
// gives new and pasted fields the longest length a field has, and the project saved opens again.
TEST_F(MainWindowTest, TheDefaultLengthIsOneAFieldCanHave) {
    frmMain main(testDesktop());
    startWithProject(main, "lengths.vnx");
    // One value far too large, one negative, one just past the limit of 255, and one that is a
    // number only when its exponent is read.
    for (const std::string typed : {"99999", "-5", "256", "1e9"}) {
        frmPreferences prefs(testSettings(), 0, &main);
        prefs.findChild<QLineEdit*>("txtDefaultFieldLength")->setText(QString::fromStdString(typed));
        questions.clear();
        prefs.cmdOK_Click();
        ASSERT_EQ(questions.size(), 1u) << typed;
        EXPECT_EQ(questions[0], "The default length \"" + typed +
                                    "\" is not a length a field can have. Type a number from 0 to 255.");
        // The window was opened on its first tab, so index 1 shows that the refusal leads the user
        // to the tab that holds the box.
        EXPECT_EQ(prefs.findChild<QTabWidget*>("tbsOptions")->currentIndex(), 1) << typed;
        EXPECT_NE(prefs.result(), QDialog::Accepted) << typed;
        // The value from before, 40, must survive each refusal.
        EXPECT_EQ(testSettings().setting("DefaultFieldLength", retrieveValueOnly), "40") << typed;
    }
    // The two ends of the range are both allowed, and 25.5 is stored as typed, without rounding.
    for (const std::string typed : {"255", "0", "25.5"}) {
        frmPreferences prefs(testSettings(), 1, &main);
        prefs.findChild<QLineEdit*>("txtDefaultFieldLength")->setText(QString::fromStdString(typed));
        questions.clear();
        prefs.cmdOK_Click();
        EXPECT_TRUE(questions.empty()) << typed;
        EXPECT_EQ(testSettings().setting("DefaultFieldLength", retrieveValueOnly), typed);
    }

    // Written straight to the settings, past the check in the window, as a file edited by hand
    // would be.
    testSettings().saveSetting("DefaultFieldLength", "99999");
    MyTable& table = *db->Tables[1];
    const MyField* added = newField(*db, table, testSettings());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->pLength, 255);
    // The pasted field is a copy of the one just added and must stay within the limit too: 99999
    // in the settings gives 255 in both.
    const MyField* pasted = pasteField(*db, table, *added, testSettings(), nullptr);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->pLength, 255);
    testSettings().saveSetting("DefaultFieldLength", "0");
    // The length that a default of 0 gives is taken as the measure, so the next check says that a
    // negative default counts as 0 without fixing what that length is.
    const int least = newField(*db, table, testSettings())->pLength;
    testSettings().saveSetting("DefaultFieldLength", "-7");
    EXPECT_EQ(newField(*db, table, testSettings())->pLength, least);
    const std::string saved = (dir / "saved.vnx").string();
    ASSERT_TRUE(writeXML(saved, *db, desktopMessages()));
    OpenedProject reopened;
    ASSERT_TRUE(openProject(testSettings(), reopened, saved));
    // The length is read from the reopened file, so the field made from the oversized default has
    // survived both writing and reading.
    EXPECT_EQ(reopened.db->Tables[1]->fieldByName(added->name)->pLength, 255);
}

// A page-list maximum of more digits than the box takes (stored by hand) is shown whole and kept by
// an OK that leaves it alone; the box still takes five digits when typed into afresh.
TEST_F(MainWindowTest, PreferencesKeepALongerPageListMaximum) {
    // Six digits, one more than the box accepts from the keyboard.
    testSettings().saveSetting("MaxPagesInPageNavDropDown", "123456");
    frmPreferences prefs(testSettings(), 3, nullptr);
    auto* maxPages = prefs.findChild<QLineEdit*>("txtMaxPages");
    EXPECT_EQ(maxPages->text(), "123456");
    prefs.cmdOK_Click();
    EXPECT_EQ(testSettings().setting("MaxPagesInPageNavDropDown", retrieveValueOnly), "123456");
    testSettings().saveSetting("MaxPagesInPageNavDropDown", "150");
    frmPreferences typed(testSettings(), 3, nullptr);
    typed.findChild<QLineEdit*>("txtMaxPages")->clear();
    // Typed key by key, because the limit concerns typing. Of the seven digits the first five are
    // taken and the last two are ignored.
    QTest::keyClicks(typed.findChild<QLineEdit*>("txtMaxPages"), "1234567");
    EXPECT_EQ(typed.findChild<QLineEdit*>("txtMaxPages")->text(), "12345");
}

TEST_F(MainWindowTest, PreferencesOpenOnTheUploaderTab) {
    // The second argument is the index of the tab to open on, counted from 0.
    frmPreferences prefs(testSettings(), 4, nullptr);
    EXPECT_EQ(prefs.findChild<QTabWidget*>("tbsOptions")->currentIndex(), 4);
}

TEST_F(MainWindowTest, HelpWindowAndAboutBox) {
    frmHelp help;
    help.Display("noRename");
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(help.findChild<QLabel*>("Label1")->text(), " Keep uploaded file names");
    EXPECT_TRUE(help.findChild<QPlainTextEdit*>("Text1")->toPlainText().contains("\n\n"));
    // The same window is used again, so title and text of the previous topic must both be
    // replaced. An unknown topic leaves just the leading space in the title.
    help.Display("no-such-topic");
    EXPECT_EQ(help.findChild<QLabel*>("Label1")->text(), " ");
    EXPECT_EQ(help.findChild<QPlainTextEdit*>("Text1")->toPlainText(), noHelpTopicText);

    frmAbout about(testSettings());
    // A window of its own, with a frame and a title.
    EXPECT_EQ(about.windowTitle(), "About Dravona");
    // windowFlags is a set of bits; the test is that the frameless bit is not among them.
    EXPECT_FALSE(about.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(about.findChild<QLabel*>("lblVersion")->text().startsWith("version "));
    EXPECT_TRUE(about.findChild<QLabel*>("lblVersion")->text().contains(" revision "));
}

TEST_F(MainWindowTest, UpdateCheckAgainstALocalServer) {
    // A local server answers with a different version for each path, so the outcome does not
    // depend on the network.
    dravona::testing::PhpServer server({}, {std::string(DRAVONA_FIXTURES) + "/mainwindow/version-router.php"}, 2);
    ASSERT_TRUE(server.running());
    frmMain main(testDesktop());
    ASSERT_TRUE(main.startUp());
    // A marker text: the check replaces it while it waits and must put it back when it is done.
    main.statusPanel()->setText("before");
    struct Case { const char* site; const char* expected; } cases[] = {
        {"/newer/", "Dravona 0.10.0 has been released. Would you like to upgrade now?"},
        {"/equal/", "Your Dravona version is up-to-date."},
        {"/older/", "Your Dravona version is up-to-date."},
        {"/empty/", "Couldn't check for updates. Please check your internet connection."},
        // an error page that begins with a number, and an answer that is no version, are no answer
        {"/missing/", "Couldn't check for updates. Please check your internet connection."},
        {"/text/", "Couldn't check for updates. Please check your internet connection."},
        // nothing listens there
        {"closed", "Couldn't check for updates. Please check your internet connection."},
    };
    for (const auto& c : cases) {
        // The word closed is not a path but a mark for the case where no server answers at all.
        const std::string site = std::string(c.site) == "closed" ? "http://127.0.0.1:1/" : server.url(c.site);
        ::setenv("DRAVONA_SITE_URL", site.c_str(), 1);
        questions.clear();
        // The call returns while the answer is still on its way, which is why the waiting text can
        // be read directly after it.
        main.checkForUpdates(true);
        EXPECT_EQ(main.statusPanel()->text(), "Checking for updates ...");
        // The answer arrives through the event loop, so events are processed between the pauses.
        // The limit is 200 turns of 50 milliseconds, about 10 seconds, after which the check below
        // fails instead of waiting forever.
        for (int i = 0; i < 200 && main.updateCheckWaiting(); ++i) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_FALSE(main.updateCheckWaiting()) << c.site;
        EXPECT_EQ(main.statusPanel()->text(), "before") << c.site;
        // Each outcome, including a failed connection, ends in exactly one message.
        ASSERT_EQ(questions.size(), 1u) << c.site;
        EXPECT_EQ(questions[0], c.expected) << c.site;
    }
    ::unsetenv("DRAVONA_SITE_URL");
}

}  // namespace
}  // namespace dravona
