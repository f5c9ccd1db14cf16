// The generation run end to end, in process: an unattended run into a temporary folder with a
// small installation folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "generation/CommandLine.h"
#include "generators/GeneratorTable.h"
#include "generators/pages/DoResources.h"
#include "generation/GenerationRun.h"
#include "generation/OverwriteChoice.h"
#include "generators/client/DoCommonJS.h"
#include "generation_test_support.h"
#include "tests/support/TestProject.h"
#include "tests/support/TestGeneration.h"

namespace dravona {
namespace {

using namespace dravona::testing;
namespace fs = std::filesystem;

class GenerationRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetRunState();
        savedTable = generatorTable();
        // The run's own behaviour, with the two language generators standing for all of them: the
        // others have tests of their own and need a whole installation.
        for (GeneratorEntry& entry : generatorTable())
            if (entry.name != "DoLanguage" && entry.name != "DoDefaultLang") entry.run = nullptr;
        freshProject("shop");
        addGoodTable("orders").tableIcon = "cart.png";
        db->OutputFolder = out.path;
        testGeneration().unattendedGeneration = true;
    }
    void TearDown() override {
        generatorTable() = savedTable;
        resetRunState();
    }
    RunResult run() {
        GenerationUi ui;
        return generateProject(*db, testGeneration(), ui);
    }
    FakeInstallation install;
    TempDir out;
    CapturingSink sink;
    std::vector<GeneratorEntry> savedTable;
};

TEST_F(GenerationRunTest, TableHasEveryGeneratorInOrder) {
    const auto& table = generatorTable();
    ASSERT_EQ(table.size(), 89u);
    EXPECT_EQ(table.front().name, "DoLanguage");
    EXPECT_EQ(table[26].name, "DoDefaultLang");
    EXPECT_EQ(table.back().name, "DoAjaxToggle2FA");
    EXPECT_EQ(resourceFolderNames().size(), 12u);
}

TEST_F(GenerationRunTest, UnattendedRunWritesFoldersResourcesAndLogFile) {
    const std::string logPath = out / "gen.log";
    testGeneration().commandLineArgs.set("generate", "/projects/shop.vnx");
    testGeneration().commandLineArgs.set("log", logPath);
    RunResult r = run();
    ASSERT_EQ(r.outcome, RunOutcome::Completed);
    EXPECT_EQ(r.counts.failed, 0);
    EXPECT_EQ(exitStatusFor(r), ExitSuccess);
    // Internal folders with their guard files.
    for (const char* f : {"admin", "admin/images", "templates", "images", "resources", "resources/table_icons", "hooks",
                          "language"})
        EXPECT_TRUE(fs::is_directory(out / f)) << f;
    for (const char* f : {"admin/images", "templates", "images", "hooks"})
        EXPECT_EQ(readFile(out / (std::string(f) + "/index.html")), "<!-- directory browsing disabled -->") << f;
    // Resource copies, nested files included; only the icons the tables use.
    EXPECT_EQ(readFile(out / "resources/jquery/jquery.txt"), "resource jquery\n");
    EXPECT_TRUE(fs::exists(out / "resources/hotkeys/sub/nested.txt"));
    EXPECT_TRUE(fs::exists(out / "resources/table_icons/cart.png"));
    EXPECT_TRUE(fs::exists(out / "resources/table_icons/license.txt"));
    EXPECT_FALSE(fs::exists(out / "resources/table_icons/unused.png"));
    // The language generators ran.
    EXPECT_TRUE(fs::exists(out / "defaultLang.php"));
    EXPECT_TRUE(fs::exists(out / "language/lang-de.php"));
    // The log file.
    const std::string text = readFile(logPath);
    EXPECT_EQ(text.rfind("Generating app from project file /projects/shop.vnx\r\n\r\nError checking: \r\n"
                         "Finished error checking.\r\nOutput folder: " + out.path + "\r\nCopying csv files ... Done.\r\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("Copying table_icons files ... Done.\r\n"), std::string::npos);
    EXPECT_NE(text.find("Generating defaultLang.php ... Done.\r\n"), std::string::npos);
    // Every file written, whatever the number of generators in the run.
    EXPECT_NE(text.find("---\r\nFiles generated: "), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nFiles skipped: 0\r\nFiles failed: 0\r\n---\r\n"
                        "PHP Application generated successfully on "),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("For help on using the generated PHP application, please refer to\r\n"
                               "the section \"Working with generated applications\" in Help.\r\n"));
    EXPECT_EQ(db->LastGenDate.size() >= 17, true);
}

TEST_F(GenerationRunTest, FailingGeneratorMarksItsOwnEntryAndTheRunSaysSo) {
    auto& table = generatorTable();
    table[1].run = [](RunContext& ctx) {
        ctx.announce("orders_view.php");
        throw std::runtime_error("disk on fire");
    };
    table[2].run = [](RunContext&) { throw std::runtime_error("nothing logged"); };
    table[3].run = [](RunContext& ctx) { ctx.save("after.php", "x"); };
    RunResult r = run();
    ASSERT_EQ(r.outcome, RunOutcome::Completed);
    EXPECT_EQ(r.counts.failed, 2);
    EXPECT_EQ(exitStatusFor(r), ExitFilesFailed);
    const auto texts = logTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Generating orders_view.php ... Failed (Error 0: disk on fire)."),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Running DoDML ... Failed (Error 0: nothing logged)."), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Generating after.php ... Done."), texts.end());  // the run went on
    bool reported = false;
    for (const Message& m : sink.messages)
        reported |= m.text == "Error 0:\r\ndisk on fire\r\nThis error took place while executing DoView.";
    EXPECT_TRUE(reported);
    for (const std::string& t : texts) EXPECT_EQ(t.find("generated successfully"), std::string::npos);
    EXPECT_NE(std::find(texts.begin(), texts.end(), failureLine(2)), texts.end());
}

// A writer that fails part-way (here the script library: a table name that cannot name a script
// function, which only a project that skipped the check can hold) marks its own entry Failed,
// leaves the file it had, and counts as a failed file.
TEST_F(GenerationRunTest, AWriterFailingPartWayKeepsTheOldFileAndCountsAsFailed) {
    addGoodTable("bad-name");
    writeFile(out / "common.js", "the previous script");
    {
        RunContext ctx(*db, out.path, testGeneration().genFiles, testGeneration().generationLog, testRunOptions());
        ctx.overwriteMode = 1;
        EXPECT_FALSE(runGuarded(ctx, "DoCommonJS", DoCommonJS));
    }
    ASSERT_FALSE(testGeneration().generationLog.empty());
    EXPECT_EQ(testGeneration().generationLog.last().text.rfind("Generating common.js ... Failed (", 0), 0u) << testGeneration().generationLog.last().text;
    EXPECT_EQ(testGeneration().generationLog.counts().failed, 1);
    EXPECT_EQ(readFile(out / "common.js"), "the previous script");
    EXPECT_FALSE(fs::exists(out / RunContext::kStagingName));
}

TEST_F(GenerationRunTest, FailedCheckStopsWritesTheLogAndNothingElse) {
    addTable("empty");
    const std::string logPath = out / "gen.log";
    testGeneration().commandLineArgs.set("log", logPath);
    RunResult r = run();
    EXPECT_EQ(r.outcome, RunOutcome::CheckFailed);
    EXPECT_EQ(exitStatusFor(r), ExitCheckFailed);
    EXPECT_EQ(testGeneration().generationTag, "hasErrors");
    EXPECT_FALSE(fs::exists(out / "admin"));
    EXPECT_EQ(readFile(logPath).rfind("Error checking: \r\nTable 'empty' has no fields.\r\n", 0), 0u);
}

TEST_F(GenerationRunTest, MissingOutputFolderCancelsUnattendedRun) {
    db->OutputFolder = out / "missing/deeper";
    RunResult r = run();
    EXPECT_EQ(r.outcome, RunOutcome::Cancelled);
    EXPECT_EQ(exitStatusFor(r), ExitCancelled);
    EXPECT_EQ(testGeneration().generationLog.last().text, "PHP application generation process cancelled by user.");
}

TEST_F(GenerationRunTest, TextsAreReplacedDuringTheRunAndRestoredAfter) {
    MyField& f = *db->Tables.Item(1)->Fields.Item(2);
    f.Caption = "M\xC3\xBCller <b>";
    std::string seen;
    generatorTable()[1].run = [&](RunContext& ctx) { seen = ctx.project.Tables.Item(1)->Fields.Item(2)->Caption; };
    run();
    EXPECT_EQ(seen, "M&#252;ller <b>");
    EXPECT_EQ(f.Caption, "M\xC3\xBCller <b>");
}

TEST_F(GenerationRunTest, SecondRunSkipsKeptFilesAndOverwritesOthers) {
    ASSERT_EQ(run().outcome, RunOutcome::Completed);
    writeFile(out / "defaultLang.php", "hand edited");
    // The project keeps defaultLang.php; other choices are recorded too.
    db->FilesToKeep = "|defaultLang.php|";
    db->FilesToOverwrite = "|";
    testGeneration().generationLog.clear();
    RunResult r = run();
    ASSERT_EQ(r.outcome, RunOutcome::Completed);
    EXPECT_TRUE(r.notFirstGeneration);
    EXPECT_EQ(readFile(out / "defaultLang.php"), "hand edited");
    const auto texts = logTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Generating defaultLang.php ... Skipped."), texts.end());
    EXPECT_EQ(r.counts.skipped, 1);
    EXPECT_EQ(exitStatusFor(r), ExitSuccess);
}

TEST_F(GenerationRunTest, CarriedOverChoicesFollowThePathNotThePosition) {
    // First list: one table; the user keeps orders_view.php.
    writeFile(out / "orders_view.php", "mine");
    writeFile(out / "lib.php", "generated");
    getGenFilesStatus(testGeneration().genFiles, *db, out.path, false);
    testGeneration().genFiles.find("orders_view.php")->overWrite = false;
    testGeneration().genFiles.find("lib.php")->overWrite = true;
    // A table added in front moves every file of "orders" ten places on.
    db->Tables.Add("", "aaa");
    getGenFilesStatus(testGeneration().genFiles, *db, out.path, false);
    ASSERT_NE(testGeneration().genFiles.find("orders_view.php"), nullptr);
    EXPECT_FALSE(testGeneration().genFiles.find("orders_view.php")->overWrite);
    EXPECT_TRUE(testGeneration().genFiles.find("lib.php")->overWrite);
    EXPECT_TRUE(testGeneration().genFiles.find("aaa_view.php")->overWrite);  // not on disk
    EXPECT_EQ(testGeneration().genFiles.size(), 120u);
    EXPECT_TRUE(testGeneration().genFiles.find("file-uploader.php")->overWrite);
}

TEST_F(GenerationRunTest, OverwriteChoiceRecordsTicksInTheProjectLists) {
    writeFile(out / "common.js", "x");
    db->FilesToKeep = "|";
    db->FilesToOverwrite = "";
    testGeneration().unattendedGeneration = true;
    OverwriteChoice choice(testGeneration());
    // An unattended run whose project never recorded choices cannot decide alone.
    EXPECT_EQ(choice.load(*db, out.path), OverwriteChoice::Load::Ask);
    choice.setTick("common.js", false);
    EXPECT_EQ(db->FilesToKeep, "|common.js|");
    choice.setTick("common.js", true);
    EXPECT_EQ(db->FilesToKeep, "|");
    EXPECT_EQ(db->FilesToOverwrite, "|common.js|");
    choice.setAll(true, false);
    EXPECT_EQ(choice.counterText(true), "0 selected, 67 skipped, 67 total.");
    EXPECT_TRUE(choice.counterHighlighted(true));
    EXPECT_FALSE(choice.skipAllEnabled(true));
    EXPECT_TRUE(listRecords(db->FilesToKeep, "LIB.PHP"));
}

TEST(GenerationLogTest, CountsAndColours) {
    GenerationLog log;
    log.add("Generating a.php ... Done.");
    log.add("Generating b.php ... Skipped.");
    log.add("Generating c.php ... Failed (\"x\" -- Error 13: denied). ts.Line: 1");
    log.add("Copying x ... Failed but Done.");
    log.add("Finished error checking.");
    GenerationCounts c = UpdateGenerationStats(log);
    EXPECT_EQ(c.generated, 1);
    EXPECT_EQ(c.skipped, 1);
    EXPECT_EQ(c.failed, 2);
    const auto& e = log.entries();
    EXPECT_EQ(e[e.size() - 2].colour, logWarningColor);
    EXPECT_EQ(e.back().colour, logErrorColor);
    EXPECT_TRUE(e.back().bold);
}

}  // namespace
}  // namespace dravona
