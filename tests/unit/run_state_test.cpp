// The state of generation runs lives in the objects handed to them: two states in one process do
// not see each other's runs, and the generators take the program settings from the run instead of
// reading (or storing) them.
#include <gtest/gtest.h>

#include <filesystem>

#include "generation/GenerationRun.h"
#include "generation/RunSettings.h"
#include "generation/RunState.h"
#include "generation_test_support.h"
#include "generators/server/DoDefinitions.h"
#include "generators/server/DoSettingsManager.h"
#include "generators/tables/DoView.h"
#include "generators/upload/DoFileUploader.h"
#include "project/Settings.h"
#include "tests/support/TestProject.h"

namespace dravona {
namespace {

using namespace dravona::testing;
namespace fs = std::filesystem;

// What a generator saw of its run's context; the context itself is gone once the run ends.
struct SeenContext {
    const GenFileList* files = nullptr;
    const GenerationLog* log = nullptr;
};

// A run whose only generator writes one file and notes the context it was given.
RunResult runWithOneGenerator(ProgramSettings& settings, MyDB& project, GenerationState& state, SeenContext* seen) {
    GenerationUi ui;
    return runGeneration(project, state, ui, settings,
                                   {{"DoOne", [seen](RunContext& ctx) {
                                         seen->files = &ctx.files;
                                         seen->log = &ctx.log;
                                         ctx.save("index.html", "<p>one</p>\n");
                                     }}});
}

TEST(RunState, TwoStatesInOneProcessShareNothing) {
    FakeInstallation install;
    TempDir outA, outB;
    MyDB& project = freshProject("shop");
    addGoodTable("orders");

    GenerationState a, b;
    a.unattendedGeneration = b.unattendedGeneration = true;
    a.commandLineArgs.set("log", outA / "a.log");
    b.tableListChanged = true;

    project.OutputFolder = outA.path;
    SeenContext seenA;
    const RunResult first = runWithOneGenerator(install.settings, project, a, &seenA);
    ASSERT_EQ(first.outcome, RunOutcome::Completed);
    EXPECT_EQ(seenA.files, &a.genFiles);
    EXPECT_EQ(seenA.log, &a.generationLog);
    // The first run filled its own state only.
    EXPECT_FALSE(a.genFiles.empty());
    EXPECT_FALSE(a.generationLog.empty());
    EXPECT_TRUE(fs::exists(outA / "a.log"));
    EXPECT_TRUE(b.genFiles.empty());
    EXPECT_TRUE(b.generationLog.empty());
    EXPECT_TRUE(b.tableListChanged);

    // The second state's run starts from its own flags: its table list changed, so the ten
    // table-list files start ticked even though the first state's list kept them.
    a.genFiles.find("lib.php")->overWrite = false;
    project.OutputFolder = outB.path;
    writeFile(outB / "lib.php", "kept?");
    SeenContext seenB;
    project.FilesToOverwrite = "|";
    const RunResult second = runWithOneGenerator(install.settings, project, b, &seenB);
    ASSERT_EQ(second.outcome, RunOutcome::Completed);
    EXPECT_EQ(seenB.files, &b.genFiles);
    EXPECT_TRUE(b.genFiles.find("lib.php")->overWrite);
    EXPECT_FALSE(a.genFiles.find("lib.php")->overWrite);
    EXPECT_TRUE(second.notFirstGeneration);
    EXPECT_FALSE(first.notFirstGeneration);
    EXPECT_FALSE(b.tableListChanged);  // cleared by its completed run
    EXPECT_FALSE(fs::exists(outB / "a.log"));
    // Each log holds its own run.
    auto holds = [](const GenerationLog& log, const std::string& text) {
        for (const LogEntry& e : log.entries())
            if (e.text == text) return true;
        return false;
    };
    EXPECT_TRUE(holds(a.generationLog, "Output folder: " + outA.path));
    EXPECT_FALSE(holds(a.generationLog, "Output folder: " + outB.path));
    EXPECT_TRUE(holds(b.generationLog, "Output folder: " + outB.path));
}

TEST(RunState, GeneratorsTakeTheRunsSettingsAndStoreNone) {
    FakeInstallation install;
    TempDir out;
    MyDB& project = freshProject("shop");
    addGoodTable("orders");
    // Some settings stored, others missing or empty: a missing one reads as its default.
    install.settings.saveSetting("MaxRecordsForDVPrint", "250");
    install.settings.saveSetting("MaxPagesInPageNavDropDown", "");
    install.settings.saveSetting("secretUploadKey", "k3y-of-the-program");
    install.settings.saveSetting("disable_array_trim", "1");
    const std::string before = readFile(install.settings.settingsFilePath());

    RunOptions options = testRunOptions();
    options.settings = readRunSettings(install.settings);
    options.writeDocComments = docCommentsSetting(install.settings);
    EXPECT_EQ(options.settings.maxRecordsForDVPrint, "250");
    EXPECT_EQ(options.settings.maxPagesInPageNavDropDown, "150");
    EXPECT_EQ(options.settings.maxRecordsForMultiSelection, "1000");
    EXPECT_EQ(options.settings.secretUploadKey, "k3y-of-the-program");
    EXPECT_FALSE(options.settings.trimInput);
    EXPECT_FALSE(options.writeDocComments);

    GenerationState state;
    RunContext ctx(project, out.path, state.genFiles, state.generationLog, options);
    ctx.overwriteMode = 1;
    DoDefinitions(ctx);
    DoSettingsManager(ctx);
    DoFileUploader(ctx);
    // Reading the settings before the run and generating stored nothing.
    EXPECT_EQ(readFile(install.settings.settingsFilePath()), before);

    // What the run was given is what the files say, whatever the settings say meanwhile.
    install.settings.saveSetting("secretUploadKey", "changed-after-the-run-started");
    ctx.options.settings.secretUploadKey = "k3y-of-the-run";
    DoFileUploader(ctx);
    ctx.commit();
    const std::string uploader = readFile(out / "file-uploader.php");
    EXPECT_NE(uploader.find("'k3y-of-the-run'"), std::string::npos);
    EXPECT_EQ(uploader.find("changed-after-the-run-started"), std::string::npos);
    const std::string definitions = readFile(out / "definitions.php");
    EXPECT_NE(definitions.find("250"), std::string::npos);
    // disable_array_trim was 1 when the run started: no trimming of the request.
    EXPECT_EQ(readFile(out / "settings-manager.php").find("trim_request_values($_POST)"), std::string::npos);
}

// The run's normalisation (upload limits) and its check (thumbnail sizes) fill image fields from the
// settings read before the run: a stored setting applies, a missing one gives its default and is
// not written to the settings file.
TEST(RunState, TheNormalisationAndTheCheckTakeTheRunsSettingsAndStoreNone) {
    FakeInstallation install;
    TempDir out;
    MyDB& project = freshProject("shop");
    MyTable& t = addGoodTable("orders");
    MyField& photo = addField(t, "photo", 15, false, 200);
    photo.pAllowImageUpload = photo.pTableImage = photo.pDetailImage = true;
    photo.pUploadDirectory = "images";
    photo.pMaxUploadSize = 0;
    project.OutputFolder = out.path;
    install.settings.saveSetting("defaultFileUploadLimit", "2048");
    install.settings.saveSetting("thumbDVWidth", "300");
    install.settings.saveSetting("thumbTVHeight", "");

    GenerationState state;
    state.unattendedGeneration = true;
    GenerationUi ui;
    std::vector<int> seen;
    const RunResult result = runGeneration(project, state, ui, install.settings, {{"DoLook", [&seen](RunContext& ctx) {
        for (const MyTable& table : ctx.project.Tables)
            for (const MyField& f : table.Fields)
                if (f.name == "photo")
                    seen = {f.pMaxUploadSize, f.thumbTVWidth, f.thumbTVHeight, f.thumbDVWidth, f.thumbDVHeight};
    }}});
    ASSERT_EQ(result.outcome, RunOutcome::Completed);
    EXPECT_EQ(seen, (std::vector<int>{2048 * 1024, 50, 50, 300, 250}));
    // The defaults the run used were not written (the run stores only its accepted output folder).
    for (const char* name : {"thumbTVWidth", "thumbTVHeight", "thumbDVHeight"})
        EXPECT_EQ(install.settings.storedSetting(name).value_or(""), "") << name;
}

// Each run checks and generates with the catalogue of data formats of the state it is handed: two
// states in one process with different catalogues give the same project different column SQL, and
// a state whose catalogue lacks the field's format stops at the check.
TEST(RunState, EachRunTakesTheCatalogueOfDataFormatsOfItsState) {
    FakeInstallation install;
    MyDB& project = freshProject("shop");
    MyTable& t = addGoodTable("orders");
    addField(t, "price", 8).dataFormat = 2;

    auto run = [&](GenerationState& state, const std::string& folder) {
        state.unattendedGeneration = true;
        project.OutputFolder = folder;
        GenerationUi ui;
        return runGeneration(project, state, ui, install.settings, {{"DoView", [](RunContext& ctx) { DoView(ctx); }}});
    };
    GenerationState money, upper, none;
    money.dataFormats = DataFormats{{"UPPER(%%FIELD%%)", "FORMAT(%%FIELD%%, 2)"}};
    upper.dataFormats = DataFormats{{"FORMAT(%%FIELD%%, 2)", "UPPER(%%FIELD%%)"}};
    none.dataFormats = DataFormats{{"FORMAT(%%FIELD%%, 2)"}};
    TempDir outMoney, outUpper, outNone;
    ASSERT_EQ(run(money, outMoney.path).outcome, RunOutcome::Completed);
    ASSERT_EQ(run(upper, outUpper.path).outcome, RunOutcome::Completed);
    EXPECT_EQ(run(none, outNone.path).outcome, RunOutcome::CheckFailed);

    const std::string a = readFile(outMoney / "orders_view.php");
    const std::string b = readFile(outUpper / "orders_view.php");
    EXPECT_NE(a.find("FORMAT(`orders`.`price`, 2)"), std::string::npos) << a;
    EXPECT_EQ(a.find("UPPER(`orders`.`price`)"), std::string::npos);
    EXPECT_NE(b.find("UPPER(`orders`.`price`)"), std::string::npos) << b;
    EXPECT_EQ(b.find("FORMAT(`orders`.`price`, 2)"), std::string::npos);
    EXPECT_FALSE(fs::exists(outNone / "orders_view.php"));
}

// The run lets the user interface it is handed breathe while it writes: the pump belongs to that
// run's interface, not to the process.
TEST(RunState, TheRunPumpsTheEventsOfItsOwnUi) {
    FakeInstallation install;
    TempDir out;
    MyDB& project = freshProject("shop");
    addGoodTable("orders");
    project.OutputFolder = out.path;
    struct CountingUi : GenerationUi {
        int pumped = 0;
        void pumpEvents() override { ++pumped; }
    } watched;
    GenerationState state;
    state.unattendedGeneration = true;
    int pumpedBeforeSecondFile = -1;
    const RunResult result = runGeneration(project, state, watched, install.settings, {{"DoTwo", [&](RunContext& ctx) {
        ctx.save("index.html", "<p>one</p>\n");
        pumpedBeforeSecondFile = watched.pumped;
        ctx.save("lib.php", "<?php\n");
    }}});
    ASSERT_EQ(result.outcome, RunOutcome::Completed);
    EXPECT_GE(pumpedBeforeSecondFile, 1);
    EXPECT_GT(watched.pumped, pumpedBeforeSecondFile);
}

}  // namespace
}  // namespace dravona
