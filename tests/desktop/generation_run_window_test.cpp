// Generation runs in the main window, offscreen, seen from their start to their end: each run's log
// window opens on its own entries only and stays open until the run is over, however it is asked to
// close; the status bar's refusal goes when the run ends; a table renamed during a run loses the
// changes the run spent; the log acts on the run's project after another one is opened.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QLineEdit>
#include <QWindow>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>

#include "desktop/Ask.h"
#include "desktop/DesktopProject.h"
#include "desktop/editor/ProjectEditor.h"
#include "desktop/frmFilesList.h"
#include "desktop/frmGenerating.h"
#include "desktop/frmSpecifyOutputFolder.h"
#include "desktop/DesktopHelpers.h"
#include "desktop/frmMain.h"
#include "generation/GenerationRun.h"
#include "generation/RunState.h"
#include "model/ModelSettings.h"
#include "model/MyDB.h"
#include "project/EditorCommands.h"
#include "project/ErrorReport.h"
#include "project/Paths.h"
#include "project/Settings.h"
#include "tests/desktop/DesignerTest.h"
#include "tests/desktop/TestApplication.h"
#include "tests/support/TestProject.h"

namespace dravona {
namespace {

namespace fs = std::filesystem;

class GenerationRunWindowTest : public DesignerTest {
protected:
    GenerationRunWindowTest() : DesignerTest("dravona-runwin") {}
    void SetUp() override {
        DesignerTest::SetUp();
        testDesktop().generation.dataFormats = loadDataFormatExpressions(dataFormatsFile(installationFolder()));
        testDesktop().generation.generationLog.clear();
        testDesktop().generation.unattendedGeneration = false;
    }
    void TearDown() override {
        DesignerTest::TearDown();
        testDesktop().generation.dataFormats = {};
        testDesktop().generation.generationLog.clear();
        testDesktop().generation.unattendedGeneration = false;
    }
    // A project of `tables` tables of an id and eight text fields each.
    std::string writeProject(const std::string& name, int tables) {
        const std::string path = (dir / (name + ".vnx")).string();
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<database>\n  <databaseName>" << name
            << "</databaseName>\n  <charEncoding>UTF-8</charEncoding>\n  <version>5.0</version>\n";
        for (int t = 1; t <= tables; ++t) {
            out << "  <table>\n    <name>table" << t << "</name>\n    <caption><![CDATA[Table " << t
                << "]]></caption>\n    <recordsPerPage>10</recordsPerPage>\n"
                << "    <field><name>id</name><caption><![CDATA[ID]]></caption><primaryKey>True</primaryKey>"
                   "<autoIncrement>True</autoIncrement><dataType>4</dataType></field>\n";
            for (int f = 1; f <= 8; ++f)
                out << "    <field><name>field" << f << "</name><caption><![CDATA[Field " << f
                    << "]]></caption><dataType>15</dataType><length>40</length></field>\n";
            out << "  </table>\n";
        }
        out << "</database>\n";
        return path;
    }
    // The main window, started, with the project open and set for a quick run (its own folder, its
    // own list of files to overwrite).
    void start(frmMain& main, const std::string& project) {
        ASSERT_TRUE(main.startUp());
        main.show();
        ASSERT_TRUE(main.openProjectFile(project));
        out = dir / "out";
        fs::create_directories(out);
        db->OutputFolder = out.string();
        db->FilesToOverwrite = "|";
    }
    static frmGenerating* logOf(frmMain& main) { return main.findChild<frmGenerating*>("frmGenerating"); }
    static std::vector<std::string> shown(frmGenerating* log) {
        std::vector<std::string> texts;
        for (int i = 0; i < log->txtLog->topLevelItemCount(); ++i) texts.push_back(log->txtLog->topLevelItem(i)->text(0).toStdString());
        return texts;
    }
    static std::vector<std::string> logged() {
        std::vector<std::string> texts;
        for (const LogEntry& e : testDesktop().generation.generationLog.entries()) texts.push_back(e.text);
        return texts;
    }
    // Runs `during` once, at the first moment the run lets window events through, and the run itself
    // as a Ctrl+click on Generate (or a plain click).
    static void runWith(frmMain& main, const std::function<void()>& during, bool ctrl = true) {
        bool done = false;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (done || !main.generationRunning()) return;
            done = true;
            during();
        });
        tick.start(0);
        main.toolbarButtonClick("Generate", ctrl);
        tick.stop();
        EXPECT_TRUE(done) << "the run let no window event through";
    }

    // Answers the dialogs of a Generate click while `answer` runs: the output folder with `out`;
    // the list of files by handing `seen` each item with its file name, then `beforeOk` the list
    // (whose count of shows is `dialogs`), then OK.
    void answerDialogs(QTimer& answer, int& dialogs,
                       const std::function<void(const std::string& name, QListWidgetItem* item)>& seen,
                       const std::function<void()>& beforeOk = {}) {
        QObject::connect(&answer, &QTimer::timeout, [this, &dialogs, seen, beforeOk] {
            if (auto* folder = qobject_cast<frmSpecifyOutputFolder*>(QApplication::activeModalWidget())) {
                folder->Text1->setText(QString::fromStdString(out.string()));
                folder->cmdOk->click();
                return;
            }
            auto* list = qobject_cast<frmFilesList*>(QApplication::activeModalWidget());
            if (!list) return;
            ++dialogs;
            for (QListWidget* files : {list->lstCodeFiles, list->lstAppearanceFiles})
                for (int i = 0; i < files->count(); ++i)
                    seen(files->item(i)->data(Qt::UserRole).toString().toStdString(), files->item(i));
            if (beforeOk) beforeOk();
            list->findChild<QPushButton*>("cmdOk")->click();
        });
    }

    fs::path out;
};

// Notes how many entries the log window holds as it shows.
class LogShowWatch : public QObject {
public:
    LogShowWatch() { QApplication::instance()->installEventFilter(this); }
    ~LogShowWatch() override { QApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* log = qobject_cast<frmGenerating*>(watched)) entriesAtShow.push_back(log->txtLog->topLevelItemCount());
        return false;
    }
    std::vector<int> entriesAtShow;
};

// The log window of a second run replayed the first run's entries one by one, each sized and
// scrolled to, before the run began (minutes for a long log); it could be closed during a run (the
// window manager's close, Escape) and the outcome was never seen; "please wait" stayed in the status
// bar; a Generate click during a Ctrl+click run cleared that run's unattended flag. Each case runs
// twice: a project of one table (a few dozen lines) and one whose log is over 2,000 lines.
TEST_F(GenerationRunWindowTest, EachRunOpensOnItsOwnLogStaysUntilItEndsAndCanBeReopened) {
    const struct {
        const char* what;
        int tables;
        size_t atLeast;
    } cases[] = {{"one table", 1, 20}, {"many tables", 200, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frmMain main(testDesktop());
        ASSERT_NO_FATAL_FAILURE(start(main, writeProject("bench", c.tables)));
        size_t previousRun = 0;
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            std::vector<std::string> atStart;
            bool stayedOpen = false, flagKept = false;
            QString status;
            LogShowWatch watch;
            runWith(main, [&] {
                frmGenerating* log = logOf(main);
                ASSERT_NE(log, nullptr);
                atStart = shown(log);
                // Every way of closing the log while the run goes on is refused.
                log->close();
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(log, &escape);
                log->reject();
                stayedOpen = log->isVisible() && !log->cmdClose->isEnabled();
                // A plain Generate click during the quick run is ignored, the run's flag left set.
                main.toolbarButtonClick("Generate", false);
                flagKept = testDesktop().generation.unattendedGeneration;
                main.miFileNew_Click();
                status = main.statusPanel()->text();
            });
            frmGenerating* log = logOf(main);
            ASSERT_NE(log, nullptr);
            const std::vector<std::string> entries = logged();
            EXPECT_GE(entries.size(), c.atLeast);
            // The run's window opened empty, and then showed this run's entries only.
            ASSERT_FALSE(watch.entriesAtShow.empty());
            EXPECT_EQ(watch.entriesAtShow[0], 0);
            ASSERT_FALSE(atStart.empty());
            EXPECT_EQ(atStart[0], "Error checking: ");
            EXPECT_LT(atStart.size(), entries.size());
            if (previousRun) EXPECT_LT(atStart.size(), previousRun) << "the previous run's entries were replayed";
            EXPECT_TRUE(stayedOpen);
            EXPECT_TRUE(flagKept);
            EXPECT_EQ(status.toStdString(), frmMain::runningRefusal);
            // Afterwards: the whole log is there and can be closed; the status bar's refusal is gone.
            EXPECT_TRUE(log->isVisible());
            EXPECT_EQ(shown(log), entries);
            EXPECT_EQ(entries.back(), helpReferenceLine);
            // the log points to a command the Help menu holds (it named a Help section there is none of)
            {
                const QAction* docs = main.findChild<QAction*>("miHelpContents");
                ASSERT_TRUE(docs);
                const std::string named = "Help > " + docs->text().remove('&').toStdString() + ", " +
                                          docs->shortcut().toString().toStdString();
                EXPECT_NE(std::string(helpReferenceLine).find(named), std::string::npos) << named;
            }
            EXPECT_FALSE(testDesktop().generation.unattendedGeneration);
            EXPECT_NE(main.statusPanel()->text().toStdString(), frmMain::runningRefusal);
            EXPECT_TRUE(fs::exists(out / "definitions.php"));
            ASSERT_TRUE(log->cmdClose->isEnabled());
            log->cmdClose->click();
            EXPECT_FALSE(log->isVisible());
            // Reopened from the Project menu, with the same log.
            QAction* reopen = main.findChild<QAction*>("miProjectShowLog");
            ASSERT_NE(reopen, nullptr);
            ASSERT_TRUE(reopen->isEnabled());
            reopen->trigger();
            EXPECT_TRUE(log->isVisible());
            EXPECT_EQ(shown(log), entries);
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(log, &escape);
            EXPECT_FALSE(log->isVisible()) << "Escape closes the log once the run is over";
            previousRun = entries.size();
        }
        projectSaved = true;
    }
    EXPECT_TRUE(questions.empty());
}

// A run whose output folder dialog is cancelled: the refusal of a command during it leaves the
// status bar when the run ends.
TEST_F(GenerationRunWindowTest, ACancelledRunLeavesNoRefusalInTheStatusBar) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main, writeProject("shop", 1)));
    main.statusPanel()->setText("Ready");
    bool dialogClosed = false;
    runWith(main, [&] {
        main.miFileOpenXML_Click();
        EXPECT_EQ(main.statusPanel()->text().toStdString(), frmMain::runningRefusal);
        // The output folder dialog is cancelled.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                dialogClosed = true;
                modal->close();
            }
        });
    }, false);
    EXPECT_TRUE(dialogClosed);
    EXPECT_EQ(logged().back(), "PHP application generation process cancelled by user.");
    EXPECT_EQ(main.statusPanel()->text(), "Ready");
    frmGenerating* log = logOf(main);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->cmdClose->isEnabled());
    log->cmdClose->click();
    EXPECT_FALSE(log->isVisible());
}

// A table renamed while a run went on kept the schema changes that the run had already written into
// updateDB.php, and the next run sent them again: the run's record reaches the table itself, and its
// rename stays pending for the next run.
TEST_F(GenerationRunWindowTest, ATableRenamedDuringARunLosesTheChangesTheRunSpent) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main, writeProject("shop", 2)));
    db->LastGenDate = "2026-01-01 10:00:00";
    MyTable& table = *db->tableByName("table1");
    table.OriginalName = "table1";
    table.AlterSQL = "ALTER TABLE `%%TABLENAME%%` ADD `extra` INT;;";
    db->SchemaAltered = true;
    const fs::path firstOut = out;

    runWith(main, [&] {
        ProjectEditor* editor = main.editor();
        QTreeWidgetItem* root = editor->tree()->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == "table1") editor->tree()->setCurrentItem(root->child(i));
        EXPECT_TRUE(editor->renameSelected("invoices"));
    });
    ASSERT_EQ(db->tableByName("table1"), nullptr);
    ASSERT_EQ(db->tableByName("invoices"), &table);
    EXPECT_NE(readAll((firstOut / "updateDB.php").string()).find("`extra`"), std::string::npos)
        << "the run wrote the change";
    EXPECT_EQ(table.AlterSQL, "") << "the change the run spent stays with the renamed table";
    EXPECT_EQ(table.OriginalName, "table1") << "the name the server knows after the run";
    EXPECT_TRUE(db->SchemaAltered) << "the rename is still to be applied";

    // The log acts on the run's project: once another project is open, Upload is disabled and the
    // log's folder is still the run's.
    frmGenerating* log = logOf(main);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->cmdUpload->isEnabled());
    projectSaved = true;
    db->SchemaAltered = false;
    ASSERT_TRUE(main.openProjectFile(writeProject("other", 1)));
    db->OutputFolder = (dir / "elsewhere").string();
    EXPECT_FALSE(log->cmdUpload->isEnabled());
    EXPECT_EQ(log->runFolder(), firstOut.string());
    projectSaved = true;
}


// Messages of the desktop, noted instead of shown.
struct NotedMessages : ErrorSink {
    NotedMessages() { setDesktopMessages(this); }
    ~NotedMessages() override { setDesktopMessages(nullptr); }
    void show(const Message& m) override { texts.push_back(m.text); }
    std::vector<std::string> texts;
};

// The output folder deleted in a shell between two runs: the next run (F5, the folder dialog
// answered with Return, which is Continue) makes it again and generates there; the existence of
// a folder was remembered for the session and the run refused the folder for good. A run whose
// folder dialog is cancelled leaves nothing to view or upload.
TEST_F(GenerationRunWindowTest, AFolderDeletedBetweenRunsIsMadeAgainWhenReturnContinues) {
    NotedMessages noted;
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main, writeProject("shop", 1)));
    runWith(main, [] {});
    ASSERT_TRUE(fs::exists(out / "definitions.php"));
    frmGenerating* log = logOf(main);
    ASSERT_NE(log, nullptr);
    log->cmdClose->click();

    // The last folder used is one of the test's own (the proposal goes beside it).
    fs::create_directories(dir / "previous");
    testSettings().saveSetting("LastOutputFolder", (dir / "previous").string());
    fs::remove_all(out);
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        int dialogs = 0;
        std::string shownFolder;
        std::vector<std::string> enabledWhileAsked;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<frmSpecifyOutputFolder*>(QApplication::activeModalWidget());
            if (!dialog) return;
            if (++dialogs > 1) {  // refused: the dialog stayed
                dialog->reject();
                return;
            }
            shownFolder = dialog->Text1->text().toStdString();
            // Nothing is generated yet in this run: the log offers nothing to upload, view or save.
            if (frmGenerating* shown = logOf(main))
                for (QPushButton* b : {shown->cmdUpload, shown->cmdBrowse, shown->cmdSave, shown->cmdPreview})
                    if (b->isEnabled()) enabledWhileAsked.push_back(b->objectName().toStdString());
            if (cancel) {
                dialog->cmdCancel->click();
                return;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(dialog->Text1, &press);
        });
        answer.start(0);
        main.toolbarButtonClick("Generate", false);
        answer.stop();
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(enabledWhileAsked, std::vector<std::string>{});
        log = logOf(main);
        ASSERT_NE(log, nullptr);
        if (cancel) {
            EXPECT_EQ(logged().back(), "PHP application generation process cancelled by user.");
            EXPECT_FALSE(log->cmdUpload->isEnabled());
            EXPECT_FALSE(log->cmdBrowse->isEnabled());
            EXPECT_TRUE(log->cmdClose->isEnabled());
        } else {
            // The deleted folder is not taken as though it were there: a new one beside it is proposed.
            EXPECT_EQ(shownFolder, (dir / "shop").string());
            EXPECT_TRUE(noted.texts.empty()) << noted.texts.front();
            EXPECT_TRUE(fs::exists(fs::path(shownFolder) / "definitions.php"));
            EXPECT_EQ(db->OutputFolder, shownFolder);
            EXPECT_TRUE(log->cmdUpload->isEnabled());
        }
        log->cmdClose->click();
    }
    projectSaved = true;
}

// A run with schema changes into a folder generated before ends with the notice that they are
// applied by uploading the application (the flag was read after the run had spent it).
TEST_F(GenerationRunWindowTest, ARunWithSchemaChangesEndsWithTheNotice) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main, writeProject("shop", 2)));
    const std::string notice = "In order to apply changes you made to fields and tables, you must upload";
    auto noticeShown = [&] {
        frmGenerating* log = logOf(main);
        const std::vector<std::string> lines = shown(log);
        return std::find(lines.begin(), lines.end(), notice) != lines.end();
    };
    runWith(main, [] {});
    EXPECT_FALSE(noticeShown()) << "a first generation";
    ASSERT_TRUE(fs::exists(out / "updateDB.php"));
    logOf(main)->cmdClose->click();

    db->tableByName("table1")->AlterSQL = "ALTER TABLE `%%TABLENAME%%` ADD `extra` INT;;";
    db->SchemaWasAltered();
    runWith(main, [] {});
    EXPECT_TRUE(noticeShown());
    EXPECT_FALSE(db->SchemaAltered) << "the changes were spent";
    logOf(main)->cmdClose->click();

    runWith(main, [] {});
    EXPECT_FALSE(noticeShown()) << "nothing left to apply";
    logOf(main)->cmdClose->click();
    projectSaved = true;
}

// Escape and the window manager's close asked for late in a run, still waiting in the queue when
// the run ends: they are refused as during the run, and the log stays open with the outcome.
TEST_F(GenerationRunWindowTest, ACloseAskedForDuringARunIsNotCarriedOutWhenItEnds) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main, writeProject("shop", 1)));
    struct Case {
        const char* what;
        bool escape, windowClose;
    };
    for (const Case& c : {Case{"Escape", true, false}, Case{"the window manager's close", false, true},
                          Case{"Escape, then the window manager's close", true, true}}) {
        SCOPED_TRACE(c.what);
        bool posted = false;
        QMetaObject::Connection late;
        runWith(main, [&] {
            frmGenerating* log = logOf(main);
            // When the run's last line is shown, no more events are let through before it ends.
            late = QObject::connect(log->txtLog->model(), &QAbstractItemModel::rowsInserted, [&, log] {
                const int last = log->txtLog->topLevelItemCount() - 1;
                if (posted || log->txtLog->topLevelItem(last)->text(0) != helpReferenceLine)
                    return;
                posted = true;
                if (c.escape) QCoreApplication::postEvent(log, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                if (c.windowClose) QCoreApplication::postEvent(log->windowHandle(), new QCloseEvent);
            });
        });
        QObject::disconnect(late);
        EXPECT_TRUE(posted);
        QApplication::processEvents();
        QApplication::processEvents();
        frmGenerating* log = logOf(main);
        EXPECT_TRUE(log->isVisible()) << "the log closed itself after the run";
        ASSERT_TRUE(log->cmdClose->isEnabled());
        log->cmdClose->click();
        EXPECT_FALSE(log->isVisible());
    }
    projectSaved = true;
}
// After the design changed (a field renamed, a field added), the overwrite dialog proposes every
// file that is as the run that wrote it left it, so the pages of the changed tables are written
// again; a file edited by hand since is proposed unticked, says it was edited, and the run names it
// at its end as a kept file it would now write differently. A command-line run into the same folder
// on the saved project writes the very files the dialog had ticked; neither run replaces the edits.
TEST_F(GenerationRunWindowTest, AfterADesignChangeTheDialogTicksEveryFileNotEditedByHand) {
    frmMain main(testDesktop());
    const std::string projectFile = writeProject("overwrite", 2);
    ASSERT_NO_FATAL_FAILURE(start(main, projectFile));
    db->FilesToOverwrite.clear();
    main.toolbarButtonClick("Generate", true);  // into the empty folder: no dialog
    ASSERT_TRUE(fs::exists(out / "table1_view.php"));
    const std::vector<std::string> edited = {"table1_view.php", "templates/table1_templateTV.html"};
    for (const std::string& rel : edited) ASSERT_TRUE(fs::exists(out / rel)) << rel;
    const std::string edit = "\n<!-- edited by hand -->\n";
    for (const std::string& rel : edited) std::ofstream(out / rel, std::ios::app) << edit;

    // Every file's identity on the disk: a file written again is a new file.
    auto identities = [this] {
        std::map<std::string, ino_t> ids;
        for (const auto& e : fs::recursive_directory_iterator(out)) {
            struct stat st {};
            if (e.is_regular_file() && ::stat(e.path().c_str(), &st) == 0)
                ids[fs::relative(e.path(), out).generic_string()] = st.st_ino;
        }
        return ids;
    };
    auto writtenSince = [&](const std::map<std::string, ino_t>& before) {
        std::set<std::string> written;
        for (const auto& [rel, id] : identities())
            if (!before.count(rel) || before.at(rel) != id) written.insert(rel);
        return written;
    };

    std::set<std::string> listed, proposed, markedEdited;
    int dialogs = 0;
    QTimer answer;
    answerDialogs(answer, dialogs, [&](const std::string& name, QListWidgetItem* item) {
        listed.insert(name);
        if (item->checkState() == Qt::Checked) proposed.insert(name);
        if (item->text().contains("edited")) markedEdited.insert(name);
    });
    answer.start(0);
    // The design changes as designs do.
    MyTable* table1 = db->tableByName("table1", false);
    MyTable* table2 = db->tableByName("table2", false);
    ASSERT_TRUE(table1 && table2);
    ASSERT_TRUE(renameField(*db, *table1, *table1->fieldByName("field1", false), "full_name").accepted);
    MyField* added = newField(*db, *table2, testSettings());
    ASSERT_TRUE(added);
    ASSERT_TRUE(renameField(*db, *table2, *added, "phone").accepted);

    auto before = identities();
    main.toolbarButtonClick("Generate", false);
    answer.stop();
    ASSERT_EQ(dialogs, 1);
    EXPECT_EQ(markedEdited, std::set<std::string>(edited.begin(), edited.end()));
    std::set<std::string> notEdited = listed;
    for (const std::string& rel : edited) notEdited.erase(rel);
    EXPECT_EQ(proposed, notEdited) << "every file not edited by hand is ticked";
    // The run ends by naming the kept files that it would now write otherwise.
    const std::vector<std::string> windowLog = logged();
    ASSERT_FALSE(windowLog.empty());
    EXPECT_EQ(windowLog.back(), differingFilesNote({{"table1_view.php", KeptFile::Why::EditedByHand},
                                                    {"templates/table1_templateTV.html", KeptFile::Why::EditedByHand}}));
    EXPECT_NE(readAll((out / "templates/table1_templateDV.html").string()).find("full_name"), std::string::npos);
    EXPECT_NE(readAll((out / "table2_view.php").string()).find("phone"), std::string::npos);
    std::set<std::string> windowWrote = writtenSince(before);
    for (const std::string& rel : proposed) EXPECT_TRUE(windowWrote.count(rel)) << rel;
    for (const std::string& rel : edited) EXPECT_EQ(readAll((out / rel).string()).find(edit) != std::string::npos, true) << rel;
    ASSERT_TRUE(main.miFileSaveXML_Click());

    // The command line, on the saved project, into the same folder.
    before = identities();
    const std::string command = std::string("'") + DRAVONA_PROGRAM + "' --generate '" + projectFile +
                                "' --output '" + out.string() + "' > '" + (dir / "cli.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readAll((dir / "cli.txt").string());
    const std::set<std::string> commandWrote = writtenSince(before);
    std::set<std::string> missing, extra;
    for (const std::string& rel : proposed)
        if (!commandWrote.count(rel)) missing.insert(rel);
    for (const std::string& rel : commandWrote)
        if (listed.count(rel) && !proposed.count(rel)) extra.insert(rel);  // copied resources are always written
    EXPECT_TRUE(missing.empty()) << "ticked in the dialog, kept by the command line: " << *missing.begin();
    EXPECT_TRUE(extra.empty()) << "unticked in the dialog, written by the command line: " << *extra.begin();
    for (const std::string& rel : edited) EXPECT_NE(readAll((out / rel).string()).find(edit), std::string::npos) << rel;
}

// The owner may go back to a page while the overwrite dialog waits (to look at what it says was
// edited, or to put a saved copy back). A file changed after the dialog looked at it, ticked as it
// was, and a file put where the dialog found none, are kept by the run and named at its end: the
// tick covered the file the dialog showed, not the change made since.
TEST_F(GenerationRunWindowTest, AFileChangedWhileTheDialogWaitsIsKept) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main, writeProject("waiting", 2)));
    main.toolbarButtonClick("Generate", true);  // into the empty folder: no dialog
    const std::string edited = "table1_view.php", putBack = "table2_view.php";
    ASSERT_TRUE(fs::exists(out / edited));
    ASSERT_TRUE(fs::remove(out / putBack));
    const std::string edit = "\n<!-- edited while the dialog was open -->\n", mine = "<?php // my own page\n";

    bool ticked = false, proposedNew = false;
    int dialogs = 0;
    QTimer answer;
    answerDialogs(
        answer, dialogs,
        [&](const std::string& name, QListWidgetItem* item) {
            if (name == edited) ticked = item->checkState() == Qt::Checked;
            if (name == putBack) proposedNew = item->checkState() == Qt::Checked;
        },
        [&] {
            if (dialogs == 1) {
                std::ofstream(out / edited, std::ios::app) << edit;
                std::ofstream(out / putBack, std::ios::binary) << mine;
            }
        });
    answer.start(0);
    main.toolbarButtonClick("Generate", false);
    answer.stop();
    ASSERT_EQ(dialogs, 1);
    EXPECT_TRUE(ticked) << "a file as the run left it is proposed for writing";
    EXPECT_TRUE(proposedNew) << "a file not there is written";
    EXPECT_NE(readAll((out / edited).string()).find(edit), std::string::npos);
    EXPECT_EQ(readAll((out / putBack).string()), mine);
    const std::vector<std::string> windowLog = logged();
    ASSERT_FALSE(windowLog.empty());
    EXPECT_EQ(windowLog.back(), differingFilesNote({{edited, KeptFile::Why::ChangedAfterChoice}, {putBack, KeptFile::Why::ChangedAfterChoice}}));
    // ticked, then changed: said so, not called a file edited by hand since the run that wrote it
    EXPECT_EQ(windowLog.back().find("edited by hand"), std::string::npos) << windowLog.back();
    EXPECT_NE(windowLog.back().find(edited + " (changed after it was chosen to be written)"), std::string::npos) << windowLog.back();
    EXPECT_NE(std::find(windowLog.begin(), windowLog.end(), "Generating " + edited + " ... Skipped."), windowLog.end());

    // The next run proposes neither: nothing recorded them as written.
    answer.start(0);
    main.toolbarButtonClick("Generate", false);
    answer.stop();
    ASSERT_EQ(dialogs, 2);
    EXPECT_FALSE(ticked);
    EXPECT_FALSE(proposedNew);
    EXPECT_NE(readAll((out / edited).string()).find(edit), std::string::npos);
    EXPECT_EQ(readAll((out / putBack).string()), mine);
}

// Cancel in the overwrite dialog cancels what was done in it: Skip All, then Cancel, then Save left
// every file listed as one to keep in the saved project, so that the next command-line run kept pages
// that the next design change made stale. The project's lists, the saved file and the folder stay as
// they were, whether the dialog is left by its Cancel button or by Escape.
TEST_F(GenerationRunWindowTest, CancelInTheOverwriteDialogChangesNothing) {
    frmMain main(testDesktop());
    const std::string projectFile = writeProject("cancelled", 2);
    ASSERT_NO_FATAL_FAILURE(start(main, projectFile));
    main.toolbarButtonClick("Generate", true);  // into the empty folder: no dialog
    ASSERT_TRUE(fs::exists(out / "table1_view.php"));
    ASSERT_TRUE(main.miFileSaveXML_Click());
    const std::string keep = db->FilesToKeep, overwrite = db->FilesToOverwrite, saved = readAll(projectFile);
    auto contents = [this] {
        std::map<std::string, std::string> all;
        for (const auto& e : fs::recursive_directory_iterator(out))
            if (e.is_regular_file()) all[fs::relative(e.path(), out).generic_string()] = readAll(e.path().string());
        return all;
    };
    const auto before = contents();

    for (const char* how : {"cmdCancel", "Escape"}) {
        SCOPED_TRACE(how);
        int dialogs = 0, skipped = 0;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* folder = qobject_cast<frmSpecifyOutputFolder*>(QApplication::activeModalWidget())) {
                folder->Text1->setText(QString::fromStdString(out.string()));
                folder->cmdOk->click();
                return;
            }
            auto* list = qobject_cast<frmFilesList*>(QApplication::activeModalWidget());
            if (!list || !list->isVisible()) return;
            ++dialogs;
            list->findChild<QPushButton*>("cmdSkipAllCode")->click();
            list->findChild<QPushButton*>("cmdSkipAllApp")->click();
            for (QListWidget* files : {list->lstCodeFiles, list->lstAppearanceFiles})
                for (int i = 0; i < files->count(); ++i) skipped += files->item(i)->checkState() == Qt::Unchecked;
            if (std::string(how) == "Escape") {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(list, &press);
            } else {
                list->findChild<QPushButton*>(how)->click();
            }
        });
        answer.start(0);
        main.toolbarButtonClick("Generate", false);
        answer.stop();
        ASSERT_EQ(dialogs, 1);
        EXPECT_GT(skipped, 100) << "every file was unticked in the dialog";
        EXPECT_EQ(logged().back(), "PHP application generation process cancelled by user.");
        EXPECT_EQ(db->FilesToKeep, keep);
        EXPECT_EQ(db->FilesToOverwrite, overwrite);
        EXPECT_TRUE(projectSaved) << "nothing to save";
        EXPECT_EQ(contents(), before);
        // Saved now, the project lists what it listed before the dialog.
        ASSERT_TRUE(main.miFileSaveXML_Click());
        EXPECT_EQ(readAll(projectFile), saved);
        logOf(main)->cmdClose->click();
    }

    // The next run proposes every file as the run left it, as before the cancelled dialog.
    std::set<std::string> unticked;
    int dialogs = 0;
    QTimer answer;
    answerDialogs(answer, dialogs, [&](const std::string& name, QListWidgetItem* item) {
        if (item->checkState() != Qt::Checked) unticked.insert(name);
    });
    answer.start(0);
    main.toolbarButtonClick("Generate", false);
    answer.stop();
    ASSERT_EQ(dialogs, 1);
    EXPECT_TRUE(unticked.empty()) << *unticked.begin();
}

// A run from the command line sends the pending changes of the saved project to its application and
// leaves them listed in the file. Closing the project in the designer (File > New) then said that the
// changes were not applied and offered to generate them: it asks nothing of them now, and still asks
// once the project changed after the run.
TEST_F(GenerationRunWindowTest, ChangesSentByACommandLineRunAreNotCalledUnapplied) {
    frmMain main(testDesktop());
    const std::string projectFile = writeProject("sent", 1);
    ASSERT_NO_FATAL_FAILURE(start(main, projectFile));
    main.toolbarButtonClick("Generate", true);  // into the empty folder: no dialog
    ASSERT_TRUE(fs::exists(out / "updateDB.php"));
    MyTable* table1 = db->tableByName("table1", false);
    ASSERT_TRUE(table1);
    ASSERT_TRUE(renameField(*db, *table1, *table1->fieldByName("field1", false), "full_name").accepted);
    ASSERT_TRUE(db->SchemaAltered);
    const auto closeQuestion = [&] {
        questions.clear();
        answers = {QMessageBox::Cancel};
        main.miFileNew_Click();  // Cancel keeps the project open
        return questions.empty() ? std::string() : questions[0];
    };
    ASSERT_TRUE(main.miFileSaveXML_Click());
    EXPECT_NE(closeQuestion().find("those changes will NOT be applied"), std::string::npos) << "not sent yet";

    const std::string command = std::string("'") + DRAVONA_PROGRAM + "' --generate '" + projectFile + "' --output '" +
                                out.string() + "' > '" + (dir / "cli.txt").string() + "' 2>&1";
    const auto commandLineRun = [&] {
        ASSERT_EQ(std::system(command.c_str()), 0) << readAll((dir / "cli.txt").string());
    };
    ASSERT_NO_FATAL_FAILURE(commandLineRun());
    ASSERT_NE(readAll((out / "updateDB.php").string()).find("full_name"), std::string::npos);

    // A change saved since is not sent: closing asks.
    ASSERT_TRUE(renameField(*db, *table1, *table1->fieldByName("field2", false), "phone").accepted);
    ASSERT_TRUE(main.miFileSaveXML_Click());
    EXPECT_NE(closeQuestion().find("those changes will NOT be applied"), std::string::npos) << "saved after the run";
    EXPECT_EQ(db->DBName, "sent");

    // Sent by the command line's run: New asks nothing and makes the new project.
    ASSERT_NO_FATAL_FAILURE(commandLineRun());
    EXPECT_EQ(closeQuestion(), "");
    EXPECT_EQ(db->DBName, "new_app");
}

}  // namespace
}  // namespace dravona
