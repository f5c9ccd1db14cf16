// The writer of generated files: the overwrite policy, the project's encoding, atomic writes
// through the run's temporary folder, and the log entries.
#include <sys/resource.h>
#include <sys/stat.h>

#include <fcntl.h>

#include <algorithm>
#include <functional>
#include <csignal>
#include <optional>
#include <thread>
#include <vector>

#include "model/MyDB.h"
#include "project/AtomicFile.h"
#include "project/FileWriter.h"
#include "generation/WrittenFiles.h"
#include "tests/support/TestGeneration.h"
#include "tests/unit/support/UnitTest.h"

using dravona::testing::CapturingSink;

namespace {
class FileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dravona::testing::testGeneration().genFiles.clear();
        dravona::testing::testGeneration().generationLog.clear();
        ctx.emplace(project, dir.path, dravona::testing::testGeneration().genFiles, dravona::testing::testGeneration().generationLog);
        ctx->errorSink = &sink;
    }
    void TearDown() override {
        ctx.reset();
        dravona::testing::testGeneration().genFiles.clear();
        dravona::testing::testGeneration().generationLog.clear();
    }
    SaveOutcome save(const std::string& rel, const std::string& text) { return ctx->save(rel, text); }
    // A file of the output once the run's writes have reached it.
    std::string output(const std::string& rel) {
        if (ctx) ctx->commit();
        return readFile(dir / rel);
    }
    const LogEntry& last() { return dravona::testing::testGeneration().generationLog.last(); }
    TempDir dir;
    CapturingSink sink;
    MyDB project;
    std::optional<RunContext> ctx;
};
}  // namespace

TEST_F(FileWriterTest, NewFileIsWrittenWithCrLfAndDone) {
    save("lib.php", "<?php\nline\r\nend\n");
    EXPECT_EQ(output("lib.php"), "<?php\r\nline\r\nend\r\n");
    EXPECT_EQ(last().text, "Generating lib.php ... Done.");
    EXPECT_EQ(last().colour, doneColour);
    EXPECT_FALSE(last().bold);
    EXPECT_TRUE(last().scrolledIntoView);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(FileWriterTest, OverwritePolicy) {
    struct Case {
        const char* name;
        int mode;
        bool listed, overWrite;
        bool replaced;
        const char* suffix;
        size_t messages;
    } cases[] = {
        {"kept by the list", 0, true, false, false, " Skipped.", 0},
        {"replaced by the list", 0, true, true, true, " Done.", 0},
        {"replaced by the mode", 1, true, false, true, " Done.", 0},
        {"mode 1 needs no entry", 1, false, false, true, " Done.", 0},
        {"missing from the list", 0, false, false, false, " Skipped.", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dravona::testing::testGeneration().genFiles.clear();
        sink.messages.clear();
        ctx->overwriteMode = c.mode;
        writeFile(dir / "hooks.php", "mine");
        if (c.listed) dravona::testing::testGeneration().genFiles.add({"hooks.php", c.overWrite});
        save("hooks.php", "generated");
        EXPECT_EQ(output("hooks.php"), c.replaced ? "generated" : "mine");
        EXPECT_EQ(last().text, std::string("Generating hooks.php ...") + c.suffix);
        EXPECT_EQ(last().colour, c.replaced ? doneColour : skippedColour);
        ASSERT_EQ(sink.messages.size(), c.messages);
        if (c.messages) EXPECT_NE(sink.messages[0].text.find("Sub: ConfirmFile\r\n"), std::string::npos);
    }
}

TEST_F(FileWriterTest, ListIsKeyedByExactPath) {
    std::filesystem::create_directories(dir / "templates");
    writeFile(dir / "templates/orders_templateTV.html", "mine");
    dravona::testing::testGeneration().genFiles.add({"index.php", true});
    dravona::testing::testGeneration().genFiles.add({"templates/orders_templateTV.html", true});
    dravona::testing::testGeneration().genFiles.add({"templates/Orders_templateTV.html", false});
    save("templates/orders_templateTV.html", "new");
    EXPECT_EQ(output("templates/orders_templateTV.html"), "new");
    // Letter case counts.
    writeFile(dir / "Index.php", "mine");
    save("Index.php", "new");
    EXPECT_EQ(output("Index.php"), "mine");
    EXPECT_EQ(sink.messages.size(), 1u);
}

TEST_F(FileWriterTest, TextIsWrittenInTheProjectEncoding) {
    const std::string text = "caf\xC3\xA9 \xE2\x82\xAC \xD0\x96 \xF0\x9F\x98\x80";  // é € Ж 😀
    struct Case { const char* encoding; std::string bytes; } cases[] = {
        {"UTF-8", text},
        {"utf-8", text},
        {"iso-8859-1", "caf\xE9 &#8364; &#1046; &#128512;"},
        {"Windows-1252", "caf\xE9 \x80 &#1046; &#128512;"},
        {"Windows-1251", "caf&#233; \x88 \xC6 &#128512;"},
        {"no-such-encoding", "caf\xE9 \x80 &#1046; &#128512;"},
    };
    for (const auto& c : cases) {
        ctx->options.charEncoding = c.encoding;
        save("t.php", text);
        EXPECT_EQ(output("t.php"), c.bytes) << c.encoding;
        EXPECT_EQ(last().text, "Generating t.php ... Done.") << c.encoding;
        ctx->overwriteMode = 1;
    }
}

TEST_F(FileWriterTest, PhpFilesKeepTheirLiteralsInTheEncodingOtherFilesAreConvertedAsTheyStand) {
    // 表 is 95 5C in Shift_JIS: doubled inside a PHP literal only
    const std::string text = "<?php $a = '\xE8\xA1\xA8'; // \xE8\xA1\xA8\n";
    ctx->options.charEncoding = "shift_jis";
    save("t.php", text);
    save("t.js", text);
    save("t.html", text);
    EXPECT_EQ(output("t.php"), "<?php $a = '\x95\\\\'; // \x95\\\r\n");
    EXPECT_EQ(output("t.js"), "<?php $a = '\x95\\'; // \x95\\\r\n");
    EXPECT_EQ(output("t.html"), output("t.js"));
}

TEST_F(FileWriterTest, APhpFileThatPhpWouldMisreadFailsAndIsNotWritten) {
    // in ISO-2022-JP the second byte of 色 is a quote: the literal would end inside the text
    ctx->options.charEncoding = "iso-2022-jp";
    writeFile(dir / "t.php", "old");
    ctx->overwriteMode = 1;
    EXPECT_EQ(save("t.php", "<?php\n$a = '\xE8\x89\xB2';\n"), SaveOutcome::Failed);
    EXPECT_EQ(output("t.php"), "old");
    EXPECT_NE(last().text.find(" Failed (\""), std::string::npos) << last().text;
    EXPECT_NE(last().text.find("ts.Line: 2"), std::string::npos) << last().text;
    EXPECT_EQ(ctx->results.counts().failed, 1);
}

TEST_F(FileWriterTest, StatefulEncodingsEndTheirShiftBeforeAReference) {
    // "日本" then a character outside the encoding: the escape back to ASCII comes before "&#".
    std::string bytes = encodeText("\xE6\x97\xA5\xE6\x9C\xAC\xF0\x9F\x98\x80x", "iso-2022-jp");
    EXPECT_EQ(bytes, "\x1B$BF|K\\\x1B(B&#128512;x");
}

TEST_F(FileWriterTest, WhatStandsInTheOutputIsSeenWhateverTheRunLookedAtBefore) {
    // A link to a file counts as the file: the list keeps it.
    writeFile(dir / "kept.php", "mine");
    std::filesystem::create_symlink(dir / "kept.php", dir / "link.php");
    dravona::testing::testGeneration().genFiles.add({"link.php", false});
    save("link.php", "generated");
    EXPECT_EQ(last().text, "Generating link.php ... Skipped.");
    // A file put in a folder after the run has written there once is seen once the run committed.
    dravona::testing::testGeneration().genFiles.add({"later.php", false});
    save("first.php", "generated");
    ctx->commit();
    writeFile(dir / "later.php", "mine");
    save("later.php", "generated");
    EXPECT_EQ(output("later.php"), "mine");
}

TEST_F(FileWriterTest, UnwritableTargetFailsAndKeepsTheOldFile) {
    // A folder where the file should be: cannot be replaced.
    std::filesystem::create_directories(dir / "admin/x.php");
    save("admin/x.php", "text");
    EXPECT_EQ(last().text.rfind("Generating admin/x.php ... Failed (\"" + (dir / "admin/x.php") + "\" -- Error ", 0), 0u)
        << last().text;
    EXPECT_NE(last().text.find("). ts.Line: "), std::string::npos);
    EXPECT_EQ(last().colour, failedColour);
    EXPECT_TRUE(last().bold);

    // A folder that does not exist.
    save("missing/y.php", "text");
    EXPECT_NE(last().text.find(" Failed (\""), std::string::npos);
    EXPECT_NE(last().text.find("No such file or directory). ts.Line: "), std::string::npos) << last().text;

    // Failures are never reported as skips, in any encoding.
    for (const auto& e : dravona::testing::testGeneration().generationLog.entries()) EXPECT_EQ(e.text.find("Skipped"), std::string::npos);
}

namespace {
// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// While it lives, files of this process cannot grow beyond `bytes` (a write past the limit fails
// with EFBIG instead of raising SIGXFSZ). The limit binds the superuser too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};
}  // namespace

// A replacement that fails keeps the old file whole and leaves no temporary file beside it. Each case
// fails for every user, the superuser too.
TEST_F(FileWriterTest, FailedReplacementKeepsTheOldFileAndLeavesNoTemporaryFile) {
    // Where the file should be, a folder holding a file: the new file cannot take its place.
    std::filesystem::create_directories(dir / "a/x.php");
    writeFile(dir / "a/x.php/inner.txt", "old content");
    dravona::testing::testGeneration().genFiles.add({"a/x.php", true});
    save("a/x.php", "new content");
    EXPECT_NE(last().text.find(" Failed (\""), std::string::npos) << last().text;
    EXPECT_EQ(output("a/x.php/inner.txt"), "old content");
    EXPECT_EQ(namesIn(dir / "a"), std::vector<std::string>{"x.php"});
    EXPECT_EQ(namesIn(dir / "a/x.php"), std::vector<std::string>{"inner.txt"});

    // The new content cannot be written whole (the file size limit stops the write part way).
    std::filesystem::create_directories(dir / "b");
    writeFile(dir / "b/y.php", "old content");
    dravona::testing::testGeneration().genFiles.add({"b/y.php", true});
    {
        // Written while the run goes on: the failure is reported when the run commits its files.
        FileSizeLimit limit(16);
        save("b/y.php", std::string(4096, 'n'));
        EXPECT_EQ(last().text, "Generating b/y.php ... Done.");
        ctx->commit();
    }
    EXPECT_EQ(last().text.rfind("Generating b/y.php ... Failed (\"" + (dir / "b/y.php") + "\" -- Error ", 0), 0u)
        << last().text;
    EXPECT_NE(last().text.find("). ts.Line: 1"), std::string::npos) << last().text;
    EXPECT_EQ(output("b/y.php"), "old content");
    EXPECT_EQ(namesIn(dir / "b"), std::vector<std::string>{"y.php"});
    EXPECT_TRUE(namesIn(dir / ".dravona-run").empty());
}

// A file written at once that cannot be written whole names the line its write stopped in.
TEST_F(FileWriterTest, WriteStoppedPartWayNamesItsLine) {
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\n";
    SaveOptions now;
    now.writeAtOnce = true;
    {
        FileSizeLimit limit(100);  // "line 1\r\n" and the next are 8 bytes, from line 10 on 9
        EXPECT_EQ(ctx->save("c.php", text, now), SaveOutcome::Failed);
    }
    EXPECT_NE(last().text.find("). ts.Line: 13"), std::string::npos) << last().text;
}

TEST_F(FileWriterTest, SilentWritesLogNothingAndOthersCompleteTheCurrentEntry) {
    writeFile(dir / "kept.php", "mine");
    dravona::testing::testGeneration().genFiles.add({"kept.php", false});
    dravona::testing::testGeneration().generationLog.add("Generating something else ...");
    const SaveOptions silent{Replace::ByChoice, Logging::Silent};
    EXPECT_EQ(ctx->save("kept.php", "x", silent), SaveOutcome::Skipped);
    EXPECT_EQ(ctx->save("new.php", "x", silent), SaveOutcome::Written);
    EXPECT_EQ(ctx->save("nofolder/a.php", "x", silent), SaveOutcome::Failed);
    EXPECT_EQ(dravona::testing::testGeneration().generationLog.entries().size(), 1u);
    EXPECT_EQ(last().text, "Generating something else ...");
    EXPECT_EQ(output("kept.php"), "mine");
    EXPECT_EQ(output("new.php"), "x");

    ctx->save("other.php", "x", {Replace::ByChoice, Logging::CurrentEntry});
    EXPECT_EQ(last().text, "Generating something else ... Done.");
    // A file the owner edits is written only while it is missing.
    EXPECT_EQ(ctx->save("kept.php", "x", {Replace::Never, Logging::Silent}), SaveOutcome::Skipped);
    EXPECT_EQ(ctx->save("kept.php", "x", {Replace::Always, Logging::Silent}), SaveOutcome::Written);
}

// Temporary files of a run stay inside one folder of the output, which the run removes; a web
// server never sees a half-written file or a stray copy beside the real one.
TEST_F(FileWriterTest, TemporaryFilesLiveInTheRunsFolderAndGoWithIt) {
    writeFile(dir / ".dravona-run/old.tmp-abc", "left by an interrupted run");
    removeStagingFolder(dir.path);
    EXPECT_FALSE(std::filesystem::exists(dir / ".dravona-run"));

    save("a.php", "x");
    ctx->settle();
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".dravona-run"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / ".dravona-run"), {}), 1);
    ctx->commit();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / ".dravona-run"), {}), 0);
    ctx.reset();
    EXPECT_FALSE(std::filesystem::exists(dir / ".dravona-run"));
    EXPECT_EQ(output("a.php"), "x");
}

TEST_F(FileWriterTest, CopiesFollowTheSamePolicy) {
    TempDir src;
    writeFile(src / "a.js", "A");
    writeFile(src / "b.css", "B");
    auto copy = [&](const std::string& from, const std::string& rel) {
        dravona::testing::testGeneration().generationLog.add("Copying something ...");
        return ctx->copy(from, rel, {Replace::ByChoice, Logging::CurrentEntry});
    };
    copy(src / "a.js", "a.js");
    EXPECT_EQ(output("a.js"), "A");
    EXPECT_EQ(last().text, "Copying something ... Done.");

    writeFile(dir / "a.js", "mine");
    dravona::testing::testGeneration().genFiles.add({"a.js", false});
    copy(src / "a.js", "a.js");
    EXPECT_EQ(output("a.js"), "mine");
    EXPECT_EQ(last().text, "Copying something ... Skipped.");
    dravona::testing::testGeneration().genFiles.add({"a.js", true});
    copy(src / "a.js", "a.js");
    EXPECT_EQ(output("a.js"), "A");

    // Existing and not listed: kept, and the slip is reported.
    writeFile(dir / "b.css", "mine");
    copy(src / "b.css", "b.css");
    EXPECT_EQ(output("b.css"), "mine");
    EXPECT_EQ(sink.messages.size(), 1u);
    ctx->overwriteMode = 1;
    copy(src / "b.css", "b.css");
    EXPECT_EQ(output("b.css"), "B");

    // A missing source fails.
    EXPECT_EQ(copy(src / "none.js", "none.js"), SaveOutcome::Failed);
    EXPECT_NE(last().text.find("Copying something ... Failed ("), std::string::npos) << last().text;
    EXPECT_TRUE(last().bold);
}

namespace {
struct RecordingListener : GenerationLogListener {
    std::vector<std::string> events;
    void entryAdded(size_t i, const LogEntry& e) override { events.push_back("add " + std::to_string(i) + " " + e.text); }
    void entryChanged(size_t i, const LogEntry& e) override { events.push_back("change " + std::to_string(i) + " " + e.text); }
    void cleared() override { events.push_back("clear"); }
};
}  // namespace

TEST_F(FileWriterTest, LogListenerSeesEveryChange) {
    RecordingListener listener;
    dravona::testing::testGeneration().generationLog.setListener(&listener);
    save("a.php", "x");
    dravona::testing::testGeneration().generationLog.clear();
    dravona::testing::testGeneration().generationLog.completeLast(" Done.", doneColour, false, true);  // nothing to complete
    dravona::testing::testGeneration().generationLog.setListener(nullptr);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"add 0 Generating a.php ...",
                                                         "change 0 Generating a.php ... Done.", "clear"}));
}

// The run's writes reach the output together, when the run commits them: until then the output
// holds its old files, and a file written twice is published once, with its last content.
TEST_F(FileWriterTest, WritesReachTheOutputWhenTheRunCommits) {
    writeFile(dir / "old.php", "old");
    ctx->overwriteMode = 1;
    save("old.php", "first");
    save("old.php", "second");
    save("new.php", "n");
    EXPECT_EQ(readFile(dir / "old.php"), "old");
    EXPECT_FALSE(std::filesystem::exists(dir / "new.php"));
    // A write the policy would skip for an existing file is skipped for one written earlier too.
    EXPECT_EQ(ctx->save("new.php", "again", {Replace::Never, Logging::Silent}), SaveOutcome::Skipped);
    EXPECT_TRUE(ctx->exists("new.php"));

    EXPECT_EQ(ctx->commit(), 0u);
    EXPECT_EQ(readFile(dir / "old.php"), "second");
    EXPECT_EQ(readFile(dir / "new.php"), "n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / ".dravona-run"), {}), 0);
    EXPECT_EQ(ctx->commit(), 0u);  // nothing left to publish
}

// A file that cannot take its place when the run commits keeps the old one and fails in the log.
TEST_F(FileWriterTest, AFileThatCannotTakeItsPlaceAtTheCommitFails) {
    ctx->overwriteMode = 1;
    save("a.php", "x");
    save("b.php", "y");
    // Between the write and the commit, a folder with content takes the first file's place.
    std::filesystem::create_directories(dir / "a.php/inside");
    EXPECT_EQ(ctx->commit(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a.php/inside"));
    EXPECT_EQ(readFile(dir / "b.php"), "y");
    EXPECT_EQ(last().text.rfind("Generating a.php ... Failed (\"" + (dir / "a.php") + "\" -- Error ", 0), 0u)
        << last().text;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / ".dravona-run"), {}), 0);
}

// The choice covers the file it saw: a file changed after its replacement was staged and before the
// run's final rename (an edit saved while the run goes on, one that kept the size and put the time
// back, a file as the last run wrote it whose content alone changed) is kept as edited by hand and
// counted as skipped; a file left as it was is replaced.
TEST_F(FileWriterTest, AFileChangedBetweenStagingAndTheFinalRenameIsKept) {
    const std::string seen = "<?php // as the last run wrote it\n";
    const auto keepTime = [&](const std::string& path, const std::string& bytes) {
        struct stat before{};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        writeFile(path, bytes);
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;  // between staging and the commit
        bool kept;
    };
    const Case cases[] = {
        {"left as it was", [](const std::string&) {}, false},
        {"edited and saved", [&](const std::string& path) { writeFile(path, seen + "// mine\n"); }, true},
        {"edited with its size and time kept", [&](const std::string& path) { keepTime(path, "<?php // as the owner wants it!!!\n"); }, true},
    };
    static_assert(sizeof("<?php // as the last run wrote it\n") == sizeof("<?php // as the owner wants it!!!\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& genFiles = dravona::testing::testGeneration().genFiles;
        genFiles.clear();
        ctx.emplace(project, dir.path, genFiles, dravona::testing::testGeneration().generationLog);
        const std::string path = dir / "page.php";
        writeFile(path, seen);
        struct stat st{};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        GenFile f{"page.php", true};
        f.fileSize = st.st_size;
        f.fileDate = st.st_mtime;
        f.fileModifiedNs = statModifiedNs(st);
        f.lookedAt = true;
        f.asWritten = true;
        f.chosenDigest = writtenFileDigest(path);
        genFiles.add(f);

        ASSERT_EQ(save("page.php", "generated now"), SaveOutcome::Written);
        const std::string before = readFile(path);
        c.change(path);
        const std::string owners = readFile(path);
        EXPECT_EQ(ctx->commit(), 0u);
        if (!c.kept) {
            EXPECT_EQ(readFile(path), "generated now");
            EXPECT_EQ(ctx->results.counts().generated, 1);
            continue;
        }
        EXPECT_NE(owners, before);
        EXPECT_EQ(readFile(path), owners) << "the owner's change stays";
        const GenFile* after = genFiles.find("page.php");
        ASSERT_NE(after, nullptr);
        EXPECT_FALSE(after->overWrite) << "nothing records it as written by the run";
        EXPECT_TRUE(after->editedByHand);
        EXPECT_FALSE(after->asWritten);
        EXPECT_EQ(ctx->results.counts().generated, 0);
        EXPECT_EQ(ctx->results.counts().skipped, 1);
        EXPECT_EQ(ctx->results.keptDiffering(), std::vector<std::string>{"page.php"});
        EXPECT_EQ(last().text, "Generating page.php ... Skipped (changed since the overwrite choice: kept as it is now).");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / ".dravona-run"), {}), 0);
    }
}

namespace {
// A staging folder and an output folder with one subfolder, for files staged directly (written at
// once, or by the writer thread, as the parameter says).
class StagedFilesTest : public ::testing::TestWithParam<StagedFiles::Write> {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "stage");
        std::filesystem::create_directories(dir / "out/sub");
    }
    TempDir dir;
};
}  // namespace

// Files staged directly: nothing changes before the commit, and a staged file that is dropped
// leaves no temporary file.
TEST_P(StagedFilesTest, CommitPublishesAndDiscardLeavesNothing) {
    {
        StagedFiles staged;
        ASSERT_TRUE(staged.stage(dir / "out/sub/a.txt", "A", 0644, dir / "stage", false, GetParam()).ok());
        EXPECT_EQ(staged.stage(dir / "out/missing/b.txt", "B", 0644, dir / "stage", false, GetParam()).error, ENOENT);
        EXPECT_EQ(staged.stage(dir / "out/sub", "C", 0644, dir / "stage", false, GetParam()).error, EISDIR);
        EXPECT_EQ(staged.size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(dir / "out/sub/a.txt"));
        EXPECT_TRUE(staged.commit().empty());
        EXPECT_EQ(readFile(dir / "out/sub/a.txt"), "A");
        EXPECT_EQ(std::filesystem::status(dir / "out/sub/a.txt").permissions() & std::filesystem::perms::owner_write,
                  std::filesystem::perms::owner_write);

        ASSERT_TRUE(staged.stage(dir / "out/sub/a.txt", "changed", 0644, dir / "stage", false, GetParam()).ok());
    }  // dropped without a commit
    EXPECT_EQ(readFile(dir / "out/sub/a.txt"), "A");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "stage"), {}), 0);
}

// What is written after the renames (a run's record of its files) sees every file in its place,
// and is told which file system the last flush covers; with nothing staged, no flush follows.
TEST_F(StagedFilesTest, WorkBeforeTheLastFlushSeesTheFilesInPlace) {
    StagedFiles staged;
    ASSERT_TRUE(staged.stage(dir / "out/a.txt", "A", 0644, dir / "stage").ok());
    std::vector<std::string> calls;
    staged.commit([&](const std::string& flushed) { calls.push_back(flushed + "|" + readFile(dir / "out/a.txt")); });
    EXPECT_EQ(calls, std::vector<std::string>{(dir / "stage") + "|A"});
    calls.clear();
    staged.commit([&](const std::string& flushed) { calls.push_back(flushed); });
    EXPECT_EQ(calls, std::vector<std::string>{""});
}

// A copy staged directly: the source's bytes and permissions (the owner may read and write), nothing
// in the target before the commit; what cannot be copied fails at once and leaves nothing behind.
TEST_P(StagedFilesTest, CopiesKeepBytesAndPermissions) {
    std::filesystem::create_directories(dir / "src/folder");
    std::string bytes(300000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    writeFile(dir / "src/data.bin", bytes);
    ::chmod((dir / "src/data.bin").c_str(), 0555);
    writeFile(dir / "src/empty.txt", "");
    writeFile(dir / "out/sub/old.txt", "old");
    {
        StagedFiles staged;
        ASSERT_TRUE(staged.stageCopy(dir / "out/sub/data.bin", dir / "src/data.bin", dir / "stage", false, GetParam()).ok());
        ASSERT_TRUE(staged.stageCopy(dir / "out/sub/old.txt", dir / "src/empty.txt", dir / "stage", false, GetParam()).ok());
        EXPECT_EQ(staged.stageCopy(dir / "out/sub/x", dir / "src/none", dir / "stage", false, GetParam()).error, ENOENT);
        EXPECT_EQ(staged.stageCopy(dir / "out/sub/x", dir / "src/folder", dir / "stage", false, GetParam()).error, EISDIR);
        EXPECT_EQ(staged.stageCopy(dir / "out/missing/x", dir / "src/empty.txt", dir / "stage", false, GetParam()).error, ENOENT);
        EXPECT_EQ(staged.stageCopy(dir / "out/sub", dir / "src/empty.txt", dir / "stage", false, GetParam()).error, EISDIR);
        EXPECT_EQ(staged.size(), 2u);
        EXPECT_FALSE(std::filesystem::exists(dir / "out/sub/data.bin"));
        EXPECT_EQ(readFile(dir / "out/sub/old.txt"), "old");
        EXPECT_TRUE(staged.commit().empty());
    }
    EXPECT_EQ(readFile(dir / "out/sub/data.bin"), bytes);
    EXPECT_EQ(readFile(dir / "out/sub/old.txt"), "");
    struct stat st{};
    ASSERT_EQ(::stat((dir / "out/sub/data.bin").c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0755 & ~mask);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "stage"), {}), 0);
}

// Contents written by the writer thread: the last of two for one path is published; one that
// cannot be written whole is reported by the commit, with the line its writing reached, and its
// target stays as it was; the others are published all the same.
TEST_F(StagedFilesTest, ContentsWrittenLaterAreReportedAtTheCommit) {
    writeFile(dir / "out/sub/kept.txt", "old");
    StagedFiles staged;
    const auto later = StagedFiles::Write::Later;
    ASSERT_TRUE(staged.stage(dir / "out/sub/a.txt", "first", 0644, dir / "stage", false, later).ok());
    ASSERT_TRUE(staged.stage(dir / "out/sub/a.txt", "second", 0644, dir / "stage", false, later).ok());
    EXPECT_EQ(staged.size(), 1u);
    std::vector<StagedFiles::Failure> failures;
    {
        FileSizeLimit limit(16);
        ASSERT_TRUE(staged.stage(dir / "out/sub/kept.txt", "line 1\nline 2\nline 3\nline 4\n", 0644, dir / "stage",
                                 false, later).ok());
        failures = staged.commit();
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, dir / "out/sub/kept.txt");
    EXPECT_EQ(failures[0].error, EFBIG);
    EXPECT_EQ(failures[0].line, 3u);  // 16 bytes: two whole lines, then part of the third
    EXPECT_EQ(readFile(dir / "out/sub/kept.txt"), "old");
    EXPECT_EQ(readFile(dir / "out/sub/a.txt"), "second");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "stage"), {}), 0);
}

// Many copies staged for later hold only a few files open while they wait for the writer: a
// process allowed few open files still stages and publishes them all.
TEST_F(StagedFilesTest, CopiesWaitingForTheWriterKeepFewFilesOpen) {
    std::filesystem::create_directories(dir / "src");
    const int count = 400;
    for (int i = 0; i < count; ++i) writeFile(dir / ("src/" + std::to_string(i)), std::string(50000, 'a' + i % 26));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const auto open = std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(open + 100);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    int refused = 0;
    std::vector<StagedFiles::Failure> failures;
    {
        StagedFiles staged;
        for (int i = 0; i < count; ++i)
            if (!staged.stageCopy(dir / ("out/sub/" + std::to_string(i)), dir / ("src/" + std::to_string(i)), dir / "stage",
                                  false, StagedFiles::Write::Later).ok())
                ++refused;
        failures = staged.commit();
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(readFile(dir / "out/sub/399"), std::string(50000, 'a' + 399 % 26));
}

// A flush that fails fails the files it was to make durable, whichever flush it was: one the
// writer thread started while contents were still coming (a failure of the disk found there is
// not lost by the time the commit flushes), the commit's flush before the renames (no target
// changes), or its flush after them (the files stand in place, but each is reported).
TEST_F(StagedFilesTest, AFailedFlushFailsTheFilesItWasToMakeDurable) {
    struct Case {
        const char* name;
        std::size_t failingFlush;  // the number of the flush that fails, from 1
        bool bigContents;          // enough bytes for the writer thread to flush before the commit
        bool published;            // the files stand in their places after the commit
    };
    const Case cases[] = {
        {"the writer thread's early flush", 1, true, false},
        {"the flush before the renames", 1, false, false},
        {"the flush after the renames", 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / "out/sub/a.txt", "old a");
        std::remove((dir / "out/sub/b.txt").c_str());
        const std::string a = c.bigContents ? std::string(std::size_t{20} << 20, 'a') : "new a";
        const std::string b = "new b";
        std::vector<bool> flushes;  // every flush: whether the caller's thread ran it
        std::vector<StagedFiles::Failure> failures;
        {
            StagedFiles staged;
            const std::thread::id caller = std::this_thread::get_id();
            staged.setFlush([&](int folder) {
                EXPECT_GE(folder, 0);
                flushes.push_back(std::this_thread::get_id() == caller);
                return flushes.size() == c.failingFlush ? EIO : 0;
            });
            ASSERT_TRUE(staged.stage(dir / "out/sub/a.txt", a, 0644, dir / "stage", false, StagedFiles::Write::Later).ok());
            ASSERT_TRUE(staged.stage(dir / "out/sub/b.txt", b, 0644, dir / "stage", true, StagedFiles::Write::Now).ok());
            failures = staged.commit();
        }
        // No flush follows the failed one; the writer thread flushed on its own only when it had
        // much to write.
        ASSERT_EQ(flushes.size(), c.failingFlush);
        EXPECT_EQ(flushes[0], !c.bigContents);
        ASSERT_EQ(failures.size(), 2u);
        EXPECT_EQ(failures[0].path, dir / "out/sub/a.txt");
        EXPECT_EQ(failures[1].path, dir / "out/sub/b.txt");
        for (const StagedFiles::Failure& f : failures) EXPECT_EQ(f.error, EIO);
        EXPECT_EQ(readFile(dir / "out/sub/a.txt"), c.published ? a : "old a");
        EXPECT_EQ(std::filesystem::exists(dir / "out/sub/b.txt"), c.published);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "stage"), {}), 0);
    }
}

// The run says which files a failed flush left uncertain, and counts them as failed.
TEST_F(FileWriterTest, AFailedFlushFailsTheRunsFiles) {
    ctx->overwriteMode = 1;
    writeFile(dir / "a.php", "old");
    save("a.php", "new");
    ctx->setFlush([](int) { return EIO; });
    EXPECT_EQ(ctx->commit(), 1u);
    EXPECT_EQ(readFile(dir / "a.php"), "old");
    EXPECT_EQ(last().text.rfind("Generating a.php ... Failed (\"" + (dir / "a.php") + "\" -- Error " + std::to_string(EIO), 0), 0u)
        << last().text;
}

INSTANTIATE_TEST_SUITE_P(NowAndLater, StagedFilesTest,
                         ::testing::Values(StagedFiles::Write::Now, StagedFiles::Write::Later),
                         [](const auto& info) { return info.param == StagedFiles::Write::Now ? "Now" : "Later"; });
