// The generation run end to end, in process: an unattended run into a temporary folder with a
// small installation folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <optional>

#include "generation/CommandLine.h"
#include "generators/GeneratorTable.h"
#include "generators/pages/DoResources.h"
#include "generation/GenerationRun.h"
#include "generation/OutputFolderChoice.h"
#include "generation/OverwriteChoice.h"
#include "generation/ProjectChanges.h"
#include "generation/RunContext.h"
#include "generation/WrittenFiles.h"
#include "project/OutputFolders.h"
#include "generators/client/DoCommonJS.h"
#include "generators/server/DoUpdateDB.h"
#include "generation_test_support.h"
#include "projectfile_support.h"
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
        struct ReportingUi : GenerationUi {
            explicit ReportingUi(ErrorSink& sink) : sink(sink) {}
            ErrorSink& errors() override { return sink; }
            ErrorSink& sink;
        } ui(sink);
        return generateProject(*db, testGeneration(), ui, install.settings);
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
    // A run from the command line points to no Help: there is none there.
    const size_t lastLine = text.rfind("\r\n---\r\n");
    ASSERT_NE(lastLine, std::string::npos) << text;
    EXPECT_EQ(text.find("\r\n", lastLine + 7), text.size() - 2) << text;
    EXPECT_EQ(text.compare(lastLine + 7, 39, "PHP Application generated successfully "), 0) << text;
    // The run's time comes back for the project; the project itself is left as it was.
    ASSERT_TRUE(r.changes.lastGenDate);
    EXPECT_GE(r.changes.lastGenDate->size(), 17u);
    EXPECT_EQ(db->LastGenDate, "");
}

TEST_F(GenerationRunTest, FailingGeneratorMarksItsOwnEntryAndTheRunSaysSo) {
    auto& table = generatorTable();
    table[1].run = [](RunContext& ctx) {
        ctx.announce("orders_view.php");
        throw std::runtime_error("disk on fire");
    };
    table[2].run = [](RunContext&) { throw std::runtime_error("nothing logged"); };
    table[3].run = [](RunContext& ctx) { ctx.save("after.php", "x\n"); };
    // A later generator sees the file written earlier in the run, before it reaches the folder.
    bool seen = false;
    table[4].run = [&](RunContext& ctx) {
        seen = ctx.exists("after.php") && !fs::exists(out / "after.php");
        ctx.save("after.php", "mine", {Replace::Never, Logging::Silent});
    };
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
    // What the failing run wrote is in place, whole, and its temporary files are gone.
    EXPECT_TRUE(seen);
    EXPECT_EQ(readFile(out / "after.php"), "x\r\n");
    EXPECT_FALSE(fs::exists(out / RunContext::kStagingName));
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
        EXPECT_EQ(ctx.results.counts().failed, 1);
        ASSERT_EQ(ctx.results.failures().size(), 1u);
        EXPECT_EQ(ctx.results.failures()[0].generator, "DoCommonJS");
    }
    ASSERT_FALSE(testGeneration().generationLog.empty());
    EXPECT_EQ(testGeneration().generationLog.last().text.rfind("Generating common.js ... Failed (", 0), 0u) << testGeneration().generationLog.last().text;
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
    EXPECT_EQ(testGeneration().generationLog.last().text, "PHP application generation process stopped: no output folder.");
}

// A run into a folder that another run is writing into stops before it touches anything there:
// the files the other run staged stay for its commit, and nothing of its own is written.
TEST_F(GenerationRunTest, ARunIntoAFolderAnotherRunWritesIntoStopsAndTouchesNothing) {
    {
        const FolderLock other(out.path);
        ASSERT_FALSE(other.busy());
        fs::create_directory(out / RunContext::kStagingName);
        writeFile(out / (std::string(RunContext::kStagingName) + "/1.tmp"), "staged by the other run");
        const RunResult r = run();
        EXPECT_EQ(r.outcome, RunOutcome::FolderBusy);
        EXPECT_EQ(exitStatusFor(r), ExitCancelled);
        EXPECT_EQ(readFile(out / (std::string(RunContext::kStagingName) + "/1.tmp")), "staged by the other run");
        EXPECT_FALSE(fs::exists(out / "defaultLang.php"));
        EXPECT_FALSE(fs::exists(out / "hooks"));
        EXPECT_EQ(testGeneration().generationLog.last().text,
                  "PHP application generation process stopped: another generation is writing into the output folder " +
                      out.path + ". Nothing was written; generate again once it has ended.");
    }
    // Once the other run has ended, the folder is free again.
    testGeneration().generationLog.clear();
    const RunResult r = run();
    EXPECT_EQ(r.outcome, RunOutcome::Completed);
    EXPECT_TRUE(fs::exists(out / "defaultLang.php"));
    EXPECT_FALSE(fs::exists(out / RunContext::kStagingName));
}

// A description is HTML: the generators see its characters above code 127 as references. A caption
// and a detail-view title are text: the generators see them as typed.
TEST_F(GenerationRunTest, HtmlTextsHoldReferencesDuringTheRunCaptionsStayAsTyped) {
    MyTable& t = *db->Tables.Item(1);
    MyField& f = *t.Fields.Item(2);
    f.Caption = "M\xC3\xBCller <b> &amp;";
    f.Description = "M\xC3\xBCller <b>";
    t.Caption = "Caf\xC3\xA9 & co";
    t.DetailViewLabel = "\xC3\x9C <i>";
    std::string caption, description, tableCaption, title;
    generatorTable()[1].run = [&](RunContext& ctx) {
        const MyTable& seen = *ctx.project.Tables.Item(1);
        caption = seen.Fields.Item(2)->Caption;
        description = seen.Fields.Item(2)->Description;
        tableCaption = seen.Caption;
        title = seen.DetailViewLabel;
    };
    run();
    EXPECT_EQ(description, "M&#252;ller <b>");
    EXPECT_EQ(caption, "M\xC3\xBCller <b> &amp;");
    EXPECT_EQ(tableCaption, "Caf\xC3\xA9 & co");
    EXPECT_EQ(title, "\xC3\x9C <i>");
    EXPECT_EQ(f.Description, "M\xC3\xBCller <b>");
}

// The run normalises, prepares and generates a copy of its own. A run with a failing generator, a
// run without one, and a run that a failure ends before its end all leave the open project as it
// was: only a completed run hands back its time for it.
TEST_F(GenerationRunTest, TheRunWorksOnItsOwnCopyAndLeavesTheOpenProjectAsItWas) {
    MyTable& orders = *db->Tables.Item(1);
    orders.Fields.Item(2)->Caption = "M\xC3\xBCller";
    orders.Fields.Item(2)->FilterBy = "id";                 // no lookup: the run's copy drops it
    addField(orders, "notes", dtText, false, 10);           // a TEXT field's length: the copy's is 0
    db->LastGenDate = "2026-01-01 1:00:00";

    struct Ui : GenerationUi {
        bool escape = false;
        void setBusy(bool on) override {
            if (!on && escape) throw std::runtime_error("window gone");
        }
    };
    enum class Case { GeneratorFails, Clean, FailureEndsTheRun };
    for (Case c : {Case::GeneratorFails, Case::Clean, Case::FailureEndsTheRun}) {
        SCOPED_TRACE(static_cast<int>(c));
        const std::string xml = projectToXmlText(*db);
        const auto members = dumpProject(*db);
        const MyDB* seen = nullptr;
        std::string caption, filterBy = "unseen";
        int length = -1;
        generatorTable()[1].run = [&](RunContext& ctx) {
            seen = &ctx.project;
            const MyTable& t = *ctx.project.Tables.Item(1);
            caption = t.Fields.Item(2)->Caption;
            filterBy = t.Fields.Item(2)->FilterBy;
            length = t.fieldByName("notes")->pLength;
            if (c == Case::GeneratorFails) throw std::runtime_error("mid-way");
        };
        Ui ui;
        ui.escape = c == Case::FailureEndsTheRun;
        RunResult r;
        if (c == Case::FailureEndsTheRun) EXPECT_THROW(generateProject(*db, testGeneration(), ui, install.settings), std::runtime_error);
        else r = generateProject(*db, testGeneration(), ui, install.settings);

        EXPECT_NE(seen, nullptr);
        EXPECT_NE(seen, db.get());
        EXPECT_EQ(caption, "M\xC3\xBCller");
        EXPECT_EQ(filterBy, "");
        EXPECT_EQ(length, 0);
        if (c != Case::FailureEndsTheRun) {
            EXPECT_EQ(r.outcome, RunOutcome::Completed);
            EXPECT_EQ(r.counts.failed, c == Case::GeneratorFails ? 1 : 0);
            ASSERT_TRUE(r.changes.lastGenDate);
            EXPECT_NE(*r.changes.lastGenDate, "2026-01-01 1:00:00");
        }
        EXPECT_EQ(projectToXmlText(*db), xml);
        EXPECT_EQ(dumpProject(*db), members);
    }
}

// The writer of updateDB.php spends the pending schema changes it wrote into its file; the open
// project gets that back, and a table whose lines failed keeps its changes queued.
TEST_F(GenerationRunTest, SpentSchemaChangesReachTheOpenProjectFailedTablesStayQueued) {
    addGoodTable("customers");
    db->LastGenDate = "2026-01-01 1:00:00";
    for (MyTable& t : db->Tables) {
        t.AlterSQL = "ALTER TABLE `" + t.name + "` ADD `x` INT;;";
        t.OriginalName = t.name + "_old";
    }
    db->SchemaAltered = true;
    generatorTable()[12].run = [](RunContext& ctx) { clearPendingChanges(ctx.project, {{"customers", "no key"}}); };
    RunResult r = run();
    ASSERT_EQ(r.outcome, RunOutcome::Completed);
    EXPECT_EQ(db->tableByName("orders")->AlterSQL, "ALTER TABLE `orders` ADD `x` INT;;");  // until handed back
    EXPECT_TRUE(applyProjectChanges(r.changes, *db));
    MyTable& orders = *db->tableByName("orders");
    MyTable& customers = *db->tableByName("customers");
    EXPECT_EQ(orders.AlterSQL, "");
    EXPECT_EQ(orders.OriginalName, "orders");
    EXPECT_EQ(customers.AlterSQL, "ALTER TABLE `customers` ADD `x` INT;;");
    EXPECT_EQ(customers.OriginalName, "customers_old");
    EXPECT_TRUE(db->SchemaAltered);

    // The real writer, with nothing failing: everything is spent.
    generatorTable()[12] = savedTable[12];
    ASSERT_EQ(generatorTable()[12].name, "doUpdateDB");
    r = run();
    ASSERT_EQ(r.outcome, RunOutcome::Completed);
    EXPECT_TRUE(applyProjectChanges(r.changes, *db));
    EXPECT_EQ(customers.AlterSQL, "");
    EXPECT_EQ(customers.OriginalName, "customers");
    EXPECT_FALSE(db->SchemaAltered);
    EXPECT_TRUE(fs::exists(out / "updateDB.php"));
}

// The schema changes reach the database only through updateDB.php: when the written file cannot
// take its place in the output folder (here a folder stands there by then), the run fails and the
// changes stay queued in the project for the next run.
TEST_F(GenerationRunTest, SchemaChangesStayQueuedWhenUpdateDBCannotTakeItsPlace) {
    db->LastGenDate = "2026-01-01 1:00:00";
    MyTable& orders = *db->tableByName("orders");
    orders.AlterSQL = "ALTER TABLE `orders` CHANGE `a` `b` INT;;";
    orders.OriginalName = "orders_old";
    db->SchemaAltered = true;
    generatorTable()[12] = savedTable[12];
    ASSERT_EQ(generatorTable()[12].name, "doUpdateDB");
    ASSERT_GT(generatorTable().size(), 13u);
    generatorTable()[13].run = [this](RunContext&) {
        fs::create_directories(out / "updateDB.php/in-the-way");
    };
    RunResult r = run();
    ASSERT_EQ(r.outcome, RunOutcome::Completed);
    EXPECT_GE(r.counts.failed, 1);
    EXPECT_EQ(exitStatusFor(r), ExitFilesFailed);
    applyProjectChanges(r.changes, *db);
    EXPECT_EQ(orders.AlterSQL, "ALTER TABLE `orders` CHANGE `a` `b` INT;;");
    EXPECT_EQ(orders.OriginalName, "orders_old");
    EXPECT_TRUE(db->SchemaAltered);

    // Once the file can be written, the changes are spent.
    fs::remove_all(out / "updateDB.php");
    generatorTable()[13].run = nullptr;
    r = run();
    ASSERT_EQ(r.outcome, RunOutcome::Completed);
    EXPECT_EQ(r.counts.failed, 0);
    applyProjectChanges(r.changes, *db);
    EXPECT_EQ(orders.AlterSQL, "");
    EXPECT_FALSE(db->SchemaAltered);
    EXPECT_NE(readFile(out / "updateDB.php").find("orders"), std::string::npos);
}

// A step of the run's preparation that fails (here taking over the editor's open page) is a
// failure of the run: its log entry says Failed, it counts as failed, and the command line's exit
// status says so.
TEST_F(GenerationRunTest, AFailingPreparationStepIsAFailureOfTheRun) {
    struct Ui : GenerationUi {
        explicit Ui(ErrorSink& sink) : sink(sink) {}
        void commitEditor() override { throw std::runtime_error("page gone"); }
        ErrorSink& errors() override { return sink; }
        ErrorSink& sink;
    } ui(sink);
    const RunResult r = generateProject(*db, testGeneration(), ui, install.settings);
    ASSERT_EQ(r.outcome, RunOutcome::Completed);
    EXPECT_EQ(r.counts.failed, 1);
    EXPECT_EQ(exitStatusFor(r), ExitFilesFailed);
    const auto texts = logTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Taking over the open page ... Failed (Error 0: page gone)."),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Files failed: 1"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), failureLine(1)), texts.end());
    for (const std::string& t : texts) EXPECT_EQ(t.find("generated successfully"), std::string::npos) << t;
    EXPECT_FALSE(sink.messages.empty());
}

// The choices of the two dialogs go into the run's copy and come back as a record of changes,
// also from a run that the overwrite dialog cancels; the open project changes only when the
// record is applied, and applying it again changes nothing.
TEST_F(GenerationRunTest, TheDialogsChoicesComeBackAsChangesForTheProject) {
    testGeneration().unattendedGeneration = false;
    const TempDir chosen;
    writeFile(chosen / "common.js", "x");
    db->OutputFolder.clear();
    db->FilesToKeep = db->FilesToOverwrite = "";
    struct Ui : GenerationUi {
        Ui(ProgramSettings& settings, ErrorSink& sink, std::string folder) : settings(settings), sink(sink), folder(std::move(folder)) {}
        void askOutputFolder(OutputFolderChoice& choice, MyDB& project) override {
            seen = &project;
            choice.text = folder;
            EXPECT_EQ(choice.accept(settings, project, sink), "");
        }
        bool askOverwrite(OverwriteChoice& choice) override {
            choice.setTick("common.js", false);
            return confirm;
        }
        ErrorSink& errors() override { return sink; }
        ProgramSettings& settings;
        ErrorSink& sink;
        std::string folder;
        const MyDB* seen = nullptr;
        bool confirm = false;
    } ui(install.settings, sink, chosen.path);
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        ui.confirm = confirm;
        const RunResult r = generateProject(*db, testGeneration(), ui, install.settings);
        EXPECT_EQ(r.outcome, confirm ? RunOutcome::Completed : RunOutcome::Cancelled);
        EXPECT_NE(ui.seen, db.get());
        EXPECT_EQ(db->OutputFolder, "");
        EXPECT_EQ(db->FilesToKeep, "");
        ASSERT_TRUE(r.changes.outputFolder);
        EXPECT_EQ(*r.changes.outputFolder, chosen.path);
        // a cancelled overwrite dialog records none of the ticks set in it
        if (!confirm) {
            EXPECT_FALSE(r.changes.filesToKeep);
            continue;
        }
        ASSERT_TRUE(r.changes.filesToKeep);
        EXPECT_EQ(*r.changes.filesToKeep, "|common.js|");
        EXPECT_EQ(r.changes.lastGenDate.has_value(), confirm);
        const auto copy = db->clone();
        EXPECT_TRUE(applyProjectChanges(r.changes, *copy));
        EXPECT_EQ(copy->OutputFolder, chosen.path);
        EXPECT_EQ(copy->FilesToKeep, "|common.js|");
        EXPECT_FALSE(applyProjectChanges(r.changes, *copy));
    }
    EXPECT_EQ(readFile(chosen / "common.js"), "x");
}

// Applying a run's record to a project edited while the run went on: changes queued meanwhile stay
// queued, a table deleted meanwhile is passed over, and an empty record changes nothing.
TEST(ProjectChangesTest, SpentChangesLeaveWhatWasQueuedDuringTheRun) {
    auto project = [](const std::string& alter, bool altered) {
        auto db = std::make_unique<MyDB>();
        db->reset();
        db->DBName = "shop";
        MyTable& t = *db->Tables.Add("", "orders");
        t.AlterSQL = alter;
        t.OriginalName = "orders_old";
        db->SchemaAltered = altered;
        return db;
    };
    const auto before = project("A;;", true);
    // The run's copy, with the changes spent.
    const auto after = before->clone();
    after->Tables.Item(1)->AlterSQL = "";
    after->SchemaAltered = false;
    after->Tables.Item(1)->OriginalName = "orders";
    after->LastGenDate = "2026-12-14 20:00:00";
    const ProjectChanges changes = projectChanges(touchedMembers(*before), touchedMembers(*after));
    ASSERT_EQ(changes.tables.size(), 1u);
    ASSERT_TRUE(changes.schemaAltered);

    struct Case {
        const char* what;
        std::string alterNow;
        bool deleteTable;
        std::string alterAfter;
        bool alteredAfter;
    };
    for (const Case& c : {Case{"untouched", "A;;", false, "", false}, Case{"queued more", "A;;B;;", false, "B;;", true},
                          Case{"table deleted", "A;;", true, "", false}}) {
        SCOPED_TRACE(c.what);
        auto now = project(c.alterNow, true);
        if (c.deleteTable) now->Tables.Remove(1);
        EXPECT_TRUE(applyProjectChanges(changes, *now));
        EXPECT_EQ(now->LastGenDate, "2026-12-14 20:00:00");
        EXPECT_EQ(now->SchemaAltered, c.alteredAfter);
        if (!c.deleteTable) {
            EXPECT_EQ(now->Tables.Item(1)->AlterSQL, c.alterAfter);
            EXPECT_EQ(now->Tables.Item(1)->OriginalName, "orders");
        }
    }
    // A table renamed while the run went on is still the table whose changes the run spent: they
    // leave it, it keeps the name the server now knows as its original name, and its rename stays
    // pending. Another table that took its old name is left alone.
    for (bool oldNameTaken : {false, true}) {
        SCOPED_TRACE(oldNameTaken);
        auto live = project("A;;", true);
        live->LastGenDate = "2026-12-14 19:00:00";
        auto liveAfter = live->clone();
        liveAfter->Tables.Item(1)->AlterSQL = "";
        liveAfter->Tables.Item(1)->OriginalName = "orders";
        liveAfter->SchemaAltered = false;
        liveAfter->LastGenDate = after->LastGenDate;
        const ProjectChanges spent = projectChanges(touchedMembers(*live), touchedMembers(*liveAfter));
        MyTable& renamed = *live->Tables.Item(1);
        renamed.name = "orders_new";
        if (oldNameTaken) {
            MyTable& other = *live->Tables.Add("", "orders");
            other.AlterSQL = "A;;";
            other.OriginalName = "orders_old";
        }
        live->SchemaWasAltered();
        EXPECT_TRUE(applyProjectChanges(spent, *live));
        EXPECT_EQ(renamed.AlterSQL, "");
        EXPECT_EQ(renamed.OriginalName, "orders");
        EXPECT_TRUE(live->SchemaAltered) << "the rename is still to be applied";
        if (oldNameTaken) {
            EXPECT_EQ(live->Tables.Item(2)->AlterSQL, "A;;");
            EXPECT_EQ(live->Tables.Item(2)->OriginalName, "orders_old");
        }
    }
    auto same = project("A;;", true);
    EXPECT_FALSE(applyProjectChanges(ProjectChanges{}, *same));
    EXPECT_TRUE(ProjectChanges{}.empty());
}

// A table deleted while the run went on, and a new one made at the same address: the new table is
// another table and gets nothing of the deleted one's spent changes (no rename it never had, no
// statements cleared), whatever its name. Tables made meanwhile in a copy of the project, and
// fields, are told apart the same way.
TEST(ProjectChangesTest, ATableMadeDuringTheRunTakesNothingFromADeletedOneAtItsAddress) {
    for (bool sameName : {false, true}) {
        SCOPED_TRACE(sameName);
        auto live = std::make_unique<MyDB>();
        live->reset();
        live->DBName = "shop";
        MyTable& orders = *live->Tables.Add("", "orders");
        orders.AlterSQL = "ALTER TABLE `orders` ADD `x` INT;;";
        orders.OriginalName = "orders_old";
        live->Tables.Add("", "customers");
        live->SchemaAltered = true;

        auto runCopy = live->clone();
        EXPECT_EQ(runCopy->id, live->id);
        EXPECT_EQ(runCopy->Tables.Item(1)->id, orders.id);
        EXPECT_EQ(runCopy->Tables.Item(1)->Fields.Count(), orders.Fields.Count());
        const RunTouchedMembers before = touchedMembers(*live);
        runCopy->Tables.Item(1)->AlterSQL = "";
        runCopy->Tables.Item(1)->OriginalName = "orders";
        runCopy->SchemaAltered = false;
        const ProjectChanges changes = projectChanges(before, touchedMembers(*runCopy));
        ASSERT_EQ(changes.tables.size(), 1u);

        // Meanwhile: `orders` is deleted and a new table is built in the very storage it had.
        std::unique_ptr<MyTable> deleted = live->Tables.Take(1);
        MyTable* const address = deleted.get();
        const ObjectId deletedId = deleted->id;
        deleted->~MyTable();
        MyTable* made = new (address) MyTable();
        deleted.release();
        made->name = sameName ? "orders" : "table1";
        made->OriginalName = made->name;
        made->AlterSQL = "ALTER TABLE `" + made->name + "` ADD `y` INT;;";
        live->Tables.AddTable(std::unique_ptr<MyTable>(made));
        ASSERT_EQ(live->Tables.Item(2), address) << "the new table is where the deleted one was";
        EXPECT_NE(made->id, deletedId);

        applyProjectChanges(changes, *live);
        EXPECT_EQ(made->name, sameName ? "orders" : "table1");
        EXPECT_EQ(made->OriginalName, made->name) << "no rename it never had";
        EXPECT_EQ(made->AlterSQL, "ALTER TABLE `" + made->name + "` ADD `y` INT;;");
        EXPECT_TRUE(live->SchemaAltered) << "its statements are still to be applied";
    }

    // Every new table and field has an identity of its own; a copy keeps them.
    MyDB a;
    a.reset();
    MyTable& t1 = *a.Tables.Add("", "t1");
    MyTable& t2 = *a.Tables.Add("", "t2");
    EXPECT_NE(t1.id, t2.id);
    MyField& f1 = *t1.Fields.Add({.name = "id"});
    MyField& f2 = *t1.Fields.Add({.name = "id2"});
    EXPECT_NE(f1.id, f2.id);
    auto copy = a.clone();
    EXPECT_EQ(copy->Tables.Item(1)->Fields.Item(2)->id, f2.id);
    MyDB b;
    EXPECT_NE(b.id, a.id);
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

// The proposal of the overwrite dialog, which a run from the command line follows too: a file as
// the run that wrote it left it is written again; a file edited by hand since, one that no run
// recorded writing, and one the project keeps are kept; the project's list of files to overwrite
// wins over all but an edit by hand. Ticks left as proposed are not recorded in the project, so
// the next run proposes afresh from what it finds.
TEST_F(GenerationRunTest, TheOverwriteProposalWritesAgainWhatNobodyChanged) {
    struct Case {
        const char* file;
        bool recorded, edited;
        const char *keep, *overwrite;
        bool ticked;
        const char* says;
    };
    const Case cases[] = {
        {"common.js", true, false, "", "", true, "It is as the generation that wrote it left it."},
        {"lib.php", true, true, "", "", false, "It was edited since the generation that wrote it."},
        {"header.php", false, false, "", "", false, "No generation recorded writing it as it is"},
        {"footer.php", true, false, "FOOTER.PHP", "", false, "It is as the generation that wrote it left it."},
        {"home.php", true, true, "", "home.php", false, "It was edited since the generation that wrote it."},
        {"index.php", false, false, "", "index.php", true, "No generation recorded writing it as it is"},
    };
    const TempDir records;
    GenFileList wrote;
    for (const Case& c : cases) {
        writeFile(out / c.file, "as generated");
        if (c.recorded) wrote.add(GenFile{c.file, true});
    }
    ASSERT_TRUE(WrittenFiles(records.path, out.path).recordRun(wrote));
    std::string keep = "|", overwrite = "|";
    for (const Case& c : cases) {
        if (c.edited) writeFile(out / c.file, "as generated, then edited");
        if (*c.keep) keep += std::string(c.keep) + "|";
        if (*c.overwrite) overwrite += std::string(c.overwrite) + "|";
    }
    db->FilesToKeep = keep;
    db->FilesToOverwrite = overwrite;
    for (const bool unattended : {false, true}) {
        SCOPED_TRACE(unattended ? "command line" : "dialog");
        testGeneration().unattendedGeneration = unattended;
        OverwriteChoice choice(testGeneration());
        choice.recordFolder = records.path;
        EXPECT_EQ(choice.load(*db, out.path), unattended ? OverwriteChoice::Load::AcceptedUnattended : OverwriteChoice::Load::Ask);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            EXPECT_EQ(choice.ticked(c.file), c.ticked);
            EXPECT_EQ(choice.editedByHand(c.file), c.edited);
            EXPECT_NE(choice.statusText(c.file).find(c.says), std::string::npos) << choice.statusText(c.file);
        }
        EXPECT_TRUE(choice.ticked("login.php")) << "a file not there yet is written";
        if (!unattended) choice.ok();
        EXPECT_FALSE(choice.cancelGeneration);
        EXPECT_EQ(db->FilesToKeep, keep);
        EXPECT_EQ(db->FilesToOverwrite, overwrite);
    }
}

// The record of a run holds what the run wrote: a ticked file that it did not write after all (its
// generator wrote nothing, or the commit kept it) keeps what an earlier run recorded, so an owner's
// edit there is never taken for generated.
TEST_F(GenerationRunTest, TheRecordOfARunHoldsOnlyTheFilesItWrote) {
    const TempDir records;
    writeFile(out / "a.php", "generated");
    writeFile(out / "b.php", "generated");
    GenFileList first;
    first.add(GenFile{"a.php", true});
    first.add(GenFile{"b.php", true});
    ASSERT_TRUE(WrittenFiles(records.path, out.path).recordRun(first));

    writeFile(out / "a.php", "written by this run");
    writeFile(out / "b.php", "generated, then edited by the owner");
    WrittenFiles written(records.path, out.path);
    written.load();
    const std::string wrote = (out / "a.php");
    ASSERT_TRUE(written.recordRun(first, "", [&](const std::string& path) -> std::optional<WrittenFile> {
        if (path != wrote) return std::nullopt;
        return writtenFileState(path);
    }));

    WrittenFiles again(records.path, out.path);
    again.load();
    EXPECT_EQ(again.stateOf("a.php"), WrittenFiles::Since::AsWritten);
    EXPECT_EQ(again.stateOf("b.php"), WrittenFiles::Since::Edited) << "the owner's edit is not recorded as written";
}

// A run that keeps a file it would now write otherwise ends by naming it, with why it was kept,
// in the designer as on the command line; a kept file that holds just what the run would write,
// and a file written again, are not named.
TEST_F(GenerationRunTest, ARunNamesTheKeptFilesItWouldWriteDifferently) {
    const std::string file = "defaultLang.php";
    struct Ui : GenerationUi {
        Ui(ProgramSettings& settings, ErrorSink& sink, std::string folder) : settings(settings), sink(sink), folder(std::move(folder)) {}
        void askOutputFolder(OutputFolderChoice& choice, MyDB& project) override {
            choice.text = folder;
            EXPECT_EQ(choice.accept(settings, project, sink), "");
        }
        bool askOverwrite(OverwriteChoice&) override { return true; }  // OK, as proposed
        ErrorSink& errors() override { return sink; }
        ProgramSettings& settings;
        ErrorSink& sink;
        std::string folder;
    } ui(install.settings, sink, out.path);
    const std::string recordPath = WrittenFiles(writtenFilesFolder(), out.path).recordPath();
    ASSERT_EQ(run().outcome, RunOutcome::Completed);
    const std::string generated = readFile(out / file);
    ASSERT_FALSE(generated.empty());
    using Why = KeptFile::Why;
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool written;
        std::optional<Why> named;
    };
    const Case cases[] = {
        {"as the last run left it", [] {}, true, std::nullopt},
        // the run writes its generated part as the last run did: the page fits as it did
        {"edited by hand, its generated part as before", [&] { writeFile(out / file, generated + "// mine\n"); }, false, std::nullopt},
        {"edited, and holding what the run writes",
         [&] {
             writeFile(out / file, generated);
             fs::last_write_time(out / file, fs::last_write_time(out / file) + std::chrono::seconds(5));
         },
         false, std::nullopt},
        {"with no record of the run that wrote it",
         [&] {
             fs::remove(recordPath);
             writeFile(out / file, "<?php // from elsewhere");
         },
         false, Why::NoRecord},
        {"kept by the project, with no record",
         [&] {
             fs::remove(recordPath);
             writeFile(out / file, "<?php // from elsewhere");
             db->FilesToKeep = "|" + file + "|";
         },
         false, Why::ProjectKeepsIt},
    };
    for (const bool unattended : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(unattended ? "command line, " : "designer, ") + c.what);
            // Each case starts from a file the last run wrote.
            db->FilesToKeep = db->FilesToOverwrite = "|";
            fs::remove(out / file);
            testGeneration().unattendedGeneration = true;
            ASSERT_EQ(run().outcome, RunOutcome::Completed);
            c.prepare();
            const std::string before = readFile(out / file);
            // As after a start of the program: no tick carried over from the run before.
            testGeneration().genFiles.clear();
            testGeneration().unattendedGeneration = unattended;
            const RunResult r = unattended ? run() : generateProject(*db, testGeneration(), ui, install.settings);
            ASSERT_EQ(r.outcome, RunOutcome::Completed);
            EXPECT_EQ(r.counts.skipped, c.written ? 0 : 1);
            EXPECT_EQ(readFile(out / file), c.written ? generated : before);
            const std::vector<std::string> texts = logTexts();
            if (c.named) {
                EXPECT_EQ(texts.back(), differingFilesNote({{file, *c.named}}));
            } else {
                for (const std::string& line : texts) EXPECT_EQ(line.find("would now be written differently"), std::string::npos) << line;
            }
            EXPECT_EQ(exitStatusFor(r), ExitSuccess);
        }
    }
}

// An edit that leaves a file its size and puts its time back (an editor or a copy that keeps
// times, touch -r) is an edit all the same: the run keeps the file and names it. Only a file whose
// content is what the run wrote is written again, and one just as the run left it still is.
TEST_F(GenerationRunTest, AnEditThatKeepsTheSizeAndTimeIsKept) {
    const std::string file = "defaultLang.php";
    ASSERT_EQ(run().outcome, RunOutcome::Completed);
    const std::string generated = readFile(out / file);
    ASSERT_GT(generated.size(), 10u);
    const std::string recordPath = WrittenFiles(writtenFilesFolder(), out.path).recordPath();
    struct Case {
        const char* what;
        std::function<std::string(std::string)> edit;  // the generated bytes to what the owner leaves
        bool written;
    };
    const Case cases[] = {
        {"as the last run left it", [](std::string b) { return b; }, true},
        {"one letter changed", [](std::string b) { b[b.size() / 2] = b[b.size() / 2] == 'x' ? 'y' : 'x'; return b; }, false},
        {"line ends changed, same length",
         [](std::string b) {
             const size_t crlf = b.find("\r\n");
             if (crlf != std::string::npos) b.replace(crlf, 2, "\n\n");
             return b;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(out / file);
        ASSERT_EQ(run().outcome, RunOutcome::Completed);
        const fs::file_time_type when = fs::last_write_time(out / file);
        const std::string mine = c.edit(readFile(out / file));
        ASSERT_EQ(mine.size(), generated.size());
        writeFile(out / file, mine);
        fs::last_write_time(out / file, when);
        testGeneration().generationLog.clear();
        const RunResult r = run();
        ASSERT_EQ(r.outcome, RunOutcome::Completed);
        EXPECT_EQ(readFile(out / file), mine);
        EXPECT_EQ(r.counts.skipped, c.written ? 0 : 1);
        const std::vector<std::string> texts = logTexts();
        // the design is as before: the kept file is not one the run would write otherwise
        for (const std::string& line : texts) EXPECT_EQ(line.find("would now be written differently"), std::string::npos) << line;
    }
    // A record kept before the digests were (size, time and path on a line) still tells a file as
    // it was written from one changed since; a line that cannot be read tells nothing.
    fs::remove(out / file);
    ASSERT_EQ(run().outcome, RunOutcome::Completed);
    const WrittenFile state = writtenFileState(out / file);
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "a damaged line" : "a line without a digest");
        writeFile(recordPath, (damaged ? "x\t" : std::to_string(state.size) + "\t") + std::to_string(state.modifiedNs) +
                                  "\t" + file + "\n");
        WrittenFiles written(writtenFilesFolder(), out.path);
        written.load();
        EXPECT_EQ(written.stateOf(file), damaged ? WrittenFiles::Since::Unknown : WrittenFiles::Since::AsWritten);
    }
}

// The output folder dialog proposes the project's own folder when it exists; otherwise a folder
// named after the project inside the documents folder (here the home folder itself, as on a system
// without a documents folder) or beside the last output folder: never a folder that holds other
// things, such as the home folder.
TEST(OutputFolderProposal, ANewProjectGetsAFolderOfItsOwn) {
    FakeInstallation install;
    const TempDir home;
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    setenv("HOME", home.path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    auto db = std::make_unique<MyDB>();
    db->reset();
    db->DBName = "new_app";
    OutputFolderChoice choice;
    choice.load(install.settings, *db);
    EXPECT_EQ(choice.text, home / "new_app");

    fs::create_directories(home / "work/shop-app");
    install.settings.saveSetting("LastOutputFolder", home / "work/shop-app");
    db->DBName = "my shop/../x";
    choice.load(install.settings, *db);
    EXPECT_EQ(choice.text, home / "work/my_shop_.._x");
    EXPECT_EQ(proposedFolderName(".."), "dravona-app");
    EXPECT_EQ(proposedFolderName(""), "dravona-app");

    db->OutputFolder = home / "work/shop-app";
    choice.load(install.settings, *db);
    EXPECT_EQ(choice.text, home / "work/shop-app");
    EXPECT_TRUE(choice.confirmsItself(*db));

    setenv("HOME", oldHome.c_str(), 1);
    if (oldConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

TEST(GenerationLogTest, CountsAndColours) {
    GenerationLog log;
    UpdateGenerationStats(log, GenerationCounts{3, 1, 2});
    std::vector<std::string> texts;
    for (const LogEntry& e : log.entries()) texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"---", "Files generated: 3", "Files skipped: 1", "Files failed: 2"}));
    const auto& e = log.entries();
    EXPECT_EQ(e[1].colour, logSuccessColor);
    EXPECT_EQ(e[2].colour, logWarningColor);
    EXPECT_EQ(e[3].colour, logErrorColor);
    EXPECT_TRUE(e[3].bold);
    GenerationLog clean;
    UpdateGenerationStats(clean, GenerationCounts{1, 0, 0});
    EXPECT_EQ(clean.entries()[2].colour, logSuccessColor);
    EXPECT_EQ(clean.entries()[3].colour, logSuccessColor);
}

// The summary counts what the generators reported, whatever the entries read like: a note that
// happens to read " Failed " or end in " Done." counts as nothing, a table's failure inside a
// file that is written counts as one failure beside that file, and a generator's failure as one.
TEST_F(GenerationRunTest, CountsComeFromWhatTheGeneratorsReportNotFromTheLogText) {
    auto& table = generatorTable();
    table[1].run = [](RunContext& ctx) {
        ctx.log.add("Note: copying x ... Failed before, now Done.");
        ctx.log.add("Note: a setting Failed to read");
        ctx.save("one.php", "x");
        ctx.tableFailed("one.php", "orders", "no key");
    };
    table[2].run = [](RunContext& ctx) {
        ctx.save("two.php", "x");
        throw std::runtime_error("broken after its file");
    };
    RunResult r = run();
    ASSERT_EQ(r.outcome, RunOutcome::Completed);
    EXPECT_EQ(r.counts.failed, 2);
    const auto texts = logTexts();
    auto at = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t); };
    EXPECT_NE(at("Generating one.php for table orders ... Failed (no key)"), texts.end());
    EXPECT_NE(at("Running DoDML ... Failed (Error 0: broken after its file)."), texts.end());
    EXPECT_NE(at("Files failed: 2"), texts.end());
    EXPECT_NE(at(failureLine(2)), texts.end());
    // Resource folders, the two language files and one.php, two.php.
    const auto generated = std::find_if(texts.begin(), texts.end(),
                                        [](const std::string& t) { return t.rfind("Files generated: ", 0) == 0; });
    ASSERT_NE(generated, texts.end());
    EXPECT_EQ(*generated, "Files generated: " + std::to_string(r.counts.generated));
    EXPECT_EQ(r.counts.generated, static_cast<int>(resourceFolderNames().size()) + 2 + 2);
}

}  // namespace
}  // namespace dravona
