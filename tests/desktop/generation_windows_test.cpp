// The generation's three windows, offscreen: controls found by name, doing what they should.
#include <gtest/gtest.h>

#include "desktop/DesktopHelpers.h"

#include <QApplication>
#include <QScrollBar>

#include "tests/desktop/TestApplication.h"
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "desktop/frmFilesList.h"
#include "desktop/frmGenerating.h"
#include "desktop/frmSpecifyOutputFolder.h"
#include "generation/GenFiles.h"
#include "generation/RunState.h"
#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/Settings.h"
#include "tests/support/TestProject.h"
#include "desktop/DesktopProject.h"

namespace dravona {
namespace {

namespace fs = std::filesystem;

// Qt widgets can only be built once a QApplication exists, so SetUp calls this before any test
// creates a window.
QApplication& app() { return testApplication(); }

// Stands in as the desktop's message sink and keeps the text of each message in order, so a test
// can check what the user would have been told.
class Capture : public ErrorSink {
public:
    Capture() { setDesktopMessages(this); }
    // The sink is registered by raw pointer, so it must be withdrawn before the object dies at the
    // end of the test; otherwise later messages would go to a destroyed object.
    ~Capture() override { setDesktopMessages(nullptr); }
    void show(const Message& m) override { texts.push_back(m.text); }
    std::vector<std::string> texts;
};

// Gives each test a scratch folder with an empty "out" inside, a fresh project with one table, and
// an emptied generation state. The state behind testDesktop() outlives a single test, which is why
// it is cleared here and not just built once.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        // The process id in the name keeps two test runs on the same machine out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("dravona-desktop-" + std::to_string(::getpid()));
        fs::create_directories(dir / "out");
        // Points the settings at a file inside the scratch folder, so that TearDown removes it
        // along with everything else.
        testSettings().setSettingsFilePath((dir / "dravona-config.xml").string());
        db = std::make_unique<MyDB>();
        db->reset();
        db->DBName = "shop";
        db->Tables.Add("", "orders");
        testDesktop().generation.genFiles.clear();
        testDesktop().generation.generationLog.clear();
        testDesktop().generation.unattendedGeneration = false;
    }
    void TearDown() override {
        // The settings let go of their file path before the folder holding it is deleted.
        testSettings().setSettingsFilePath("");
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(WindowsTest, LogWindowShowsEntriesWithTheirLookAndButtons) {
    frmGenerating w(testDesktop());
    // The window is already open when the entries are added, so the rows checked below must come
    // from the window following the log, not from a one-time fill at construction.
    testDesktop().generation.generationLog.add("Generating a.php ...");
    // completeLast extends the newest entry instead of adding one: two add calls and two
    // completions give two rows, the first reading "Generating a.php ... Done."
    testDesktop().generation.generationLog.completeLast(" Done.", logSuccessColor, false, true);
    testDesktop().generation.generationLog.add("Generating b.php ...");
    testDesktop().generation.generationLog.completeLast(" Failed (x).", logErrorColor, true, true);
    auto* tree = w.findChild<QTreeWidget*>("txtLog");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Generating a.php ... Done.");
    EXPECT_EQ(tree->topLevelItem(1)->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_TRUE(tree->topLevelItem(1)->font(0).bold());
    w.setButtons(LogButtons{false, true, true, false, false});
    EXPECT_FALSE(w.findChild<QPushButton*>("cmdBrowse")->isEnabled());
    EXPECT_TRUE(w.findChild<QPushButton*>("cmdSave")->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>("cmdUpload")->isEnabled());
    // Save Log with the command line's log file writes it without a dialog.
    testDesktop().generation.commandLineArgs.set("log", (dir / "log.txt").string());
    w.cmdSave_Click();
    // SetUp does not reset the command line arguments, so the log path has to be dropped here or
    // it would carry over into later tests.
    testDesktop().generation.commandLineArgs.clear();
    // Binary mode keeps the line ends as written, so the comparison really checks for "\r\n" after
    // each entry.
    std::ifstream in(dir / "log.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "Generating a.php ... Done.\r\nGenerating b.php ... Failed (x).\r\n");
    testDesktop().generation.generationLog.clear();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

// Long lines of the log were cut with "..." at the window's edge: they are shown whole, the list
// scrolling sideways to their end.
TEST_F(WindowsTest, LongLogLinesAreShownWholeNotCut) {
    frmGenerating w(testDesktop());
    w.resize(500, 400);
    w.show();
    const std::string folder(300, 'x');
    testDesktop().generation.generationLog.add("Generating a.php ...");
    testDesktop().generation.generationLog.completeLast(" Done.", logSuccessColor, false, true);
    testDesktop().generation.generationLog.add("Could not write /srv/www/" + folder + "/index.php ...");
    // Lets Qt handle the pending show and layout work, so that the viewport width, column width
    // and scroll range measured below are settled.
    QApplication::processEvents();
    auto* tree = w.findChild<QTreeWidget*>("txtLog");
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* item = tree->topLevelItem(1);
    const int needed = tree->fontMetrics().horizontalAdvance(item->text(0));
    // Guards the premise: if the text fitted the viewport, the checks on eliding and scrolling
    // would prove nothing.
    ASSERT_GT(needed, tree->viewport()->width()) << "the line is longer than the window is wide";
    EXPECT_EQ(tree->textElideMode(), Qt::ElideNone);
    EXPECT_GE(tree->columnWidth(0), needed);
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(item->toolTip(0), item->text(0));
    testDesktop().generation.generationLog.clear();
}

TEST_F(WindowsTest, OverwriteDialogRecordsTicksAndCounts) {
    // Puts one file in the output folder before load looks at it, so there is something to ask
    // about and load answers Ask.
    std::ofstream((dir / "out/common.js").string()) << "x";
    // A lone bar is the empty list; names sit between bars, so one entry reads "|common.js|".
    db->FilesToKeep = "|";
    db->FilesToOverwrite = "|";
    OverwriteChoice choice(testDesktop().generation);
    ASSERT_EQ(choice.load(*db, (dir / "out").string()), OverwriteChoice::Load::Ask);
    frmFilesList w(testSettings(), choice);
    auto* code = w.findChild<QListWidget*>("lstCodeFiles");
    auto* appearance = w.findChild<QListWidget*>("lstAppearanceFiles");
    ASSERT_NE(code, nullptr);
    ASSERT_NE(appearance, nullptr);
    EXPECT_EQ(code->count(), 67);
    EXPECT_EQ(appearance->count(), 43);
    auto items = appearance->findItems("common.js", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->checkState(), Qt::Unchecked);  // an existing file starts unticked in a fresh list
    items[0]->setCheckState(Qt::Checked);
    EXPECT_EQ(db->FilesToOverwrite, "|common.js|");
    items[0]->setCheckState(Qt::Unchecked);
    // Unticking moves the name from one list to the other: it enters FilesToKeep, and
    // FilesToOverwrite falls back to "|".
    EXPECT_EQ(db->FilesToKeep, "|common.js|");
    EXPECT_EQ(db->FilesToOverwrite, "|");
    EXPECT_FALSE(testDesktop().generation.genFiles.find("common.js")->overWrite);
    // The counts follow each tick as it is made (by mouse or by the Space key alike).
    EXPECT_EQ(w.findChild<QLabel*>("lblAppCount")->text(), "42 selected, 1 skipped, 43 total.");
    auto* first = code->item(0);
    // The starting state and count are remembered rather than assumed; one Space must change both,
    // and a second must bring the count back.
    const Qt::CheckState was = first->checkState();
    const QString counted = w.findChild<QLabel*>("lblCodeCount")->text();
    code->setCurrentItem(first);
    code->setFocus();
    QTest::keyClick(code, Qt::Key_Space);
    EXPECT_NE(first->checkState(), was);
    EXPECT_NE(w.findChild<QLabel*>("lblCodeCount")->text(), counted);
    EXPECT_EQ(w.findChild<QLabel*>("lblCodeCount")->text().toStdString(), choice.counterText(true));
    QTest::keyClick(code, Qt::Key_Space);
    EXPECT_EQ(w.findChild<QLabel*>("lblCodeCount")->text(), counted);
    // A full recount must agree with the count kept tick by tick: 43 files less the unticked
    // common.js leaves 42.
    w.updateFileCounters();
    EXPECT_EQ(w.findChild<QLabel*>("lblAppCount")->text(), "42 selected, 1 skipped, 43 total.");
    w.findChild<QPushButton*>("cmdSkipAllCode")->click();
    EXPECT_EQ(w.findChild<QLabel*>("lblCodeCount")->text(), "0 selected, 67 skipped, 67 total.");
    EXPECT_FALSE(w.findChild<QPushButton*>("cmdSkipAllCode")->isEnabled());
    // The choice stands as cancelled until OK is clicked, so leaving the dialog any other way does
    // not start the run.
    EXPECT_TRUE(choice.cancelGeneration);
    w.findChild<QPushButton*>("cmdOk")->click();
    EXPECT_FALSE(choice.cancelGeneration);
}

TEST_F(WindowsTest, OutputFolderDialogRefusesAndAccepts) {
    // Declared before the dialog, so it is in place for the first refusal and is destroyed after
    // the window.
    Capture capture;
    OutputFolderChoice choice;
    choice.load(testSettings(), *db);
    frmSpecifyOutputFolder w(testSettings(), choice, *db, "");
    // Return is Continue; the folder browser is a click away.
    EXPECT_TRUE(w.cmdOk->isDefault());
    EXPECT_FALSE(w.cmdBrowse->isDefault());
    EXPECT_FALSE(w.cmdBrowse->autoDefault());
    auto* text = w.findChild<QLineEdit*>("Text1");
    ASSERT_NE(text, nullptr);
    text->setText("");
    EXPECT_FALSE(w.cmdOk_Click());
    ASSERT_EQ(capture.texts.size(), 1u);
    EXPECT_EQ(capture.texts[0], "Invalid folder");
    // Refused because the parent "missing" does not exist either; "new" below is accepted, its
    // parent being the scratch folder.
    text->setText(QString::fromStdString((dir / "missing/two").string()));
    EXPECT_FALSE(w.cmdOk_Click());
    const std::string target = (dir / "new").string();
    text->setText(QString::fromStdString(target));
    EXPECT_TRUE(w.cmdOk_Click());
    EXPECT_EQ(choice.folder(), target);
    EXPECT_EQ(db->OutputFolder, target);
    // Choosing the folder writes nothing into it: the run makes its folders and their guards, once
    // it goes on past the overwrite dialog.
    EXPECT_FALSE(fs::exists(target + "/templates"));
    EXPECT_FALSE(fs::exists(target + "/test-write.txt"));
    w.updateFolderButtons();
    EXPECT_FALSE(w.findChild<QPushButton*>("cmdSameAsVNX")->isEnabled());  // no project file
    // Cancel empties the choice even after a folder was accepted, so the caller sees no folder.
    w.findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_EQ(choice.folder(), "");
}

}  // namespace
}  // namespace dravona
