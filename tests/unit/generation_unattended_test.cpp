// An unattended run that cannot start says why, in the error stream and in the log file asked for,
// and never writes somewhere else than where it was told.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "generation/CommandLine.h"
#include "generation/GenerationRun.h"
#include "project_test_support.h"

namespace dravona {
namespace {

using dravona::testing::readFile;
using dravona::testing::TempDir;
using dravona::testing::writeFile;
namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string errors;
    std::string output;
};

// Runs the built program with no display, in `dir`, with its settings below `config` and, when
// `cache` is given, its cache below `cache` (paths relative to `dir`); its output and error streams
// are kept.
Outcome runIn(const TempDir& dir, const std::string& arguments, const std::string& config = "config",
              const std::string& cache = "") {
    const std::string err = dir / "stderr.txt", out = dir / "stdout.txt";
    const std::string cacheHome = cache.empty() ? "" : " XDG_CACHE_HOME='" + dir.path + "/" + cache + "'";
    const std::string cmd = "cd '" + dir.path + "' && env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" + dir.path +
                            "/" + config + "'" + cacheHome + " '" + std::string(DRAVONA_BINARY) + "' " + arguments + " >'" + out +
                            "' 2>'" + err + "'";
    const int status = std::system(cmd.c_str());
    Outcome o;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.errors = readFile(err);
    o.output = readFile(out);
    return o;
}

// The last line of a text.
std::string lastLine(const std::string& text) {
    std::string t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t.substr(t.find_last_of('\n') + 1);
}

const std::string kExample = std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx";

TEST(UnattendedRun, UnusableOutputFoldersFailAndNameThePath) {
    TempDir dir;
    writeFile(dir / "afile", "x");
    // (a folder on a share that is not mounted now)
    fs::create_symlink("missing-target", dir / "dangling");
    // The project's saved output folder exists, so a fallback to it would succeed.
    struct Case {
        const char* output;
        const char* reason;
    } cases[] = {
        {"afile", "it is a file, not a folder"},
        {"afile/sub/app", "the folder cannot be made"},
        {"dangling", "it is a link whose target 'missing-target' does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const Outcome o = runIn(dir, "--generate '" + kExample + "' --output '" + c.output + "' --log gen.log");
        EXPECT_EQ(o.status, ExitFolderUnusable);
        EXPECT_NE(o.errors.find(std::string("the output folder '") + c.output + "' cannot be used: " + c.reason),
                  std::string::npos)
            << o.errors;
        const std::string log = readFile(dir / "gen.log");
        EXPECT_NE(log.find(std::string("'") + c.output + "' cannot be used"), std::string::npos) << log;
        EXPECT_EQ(log.find("Copying"), std::string::npos) << log;
    }
}

// What cannot be written is named with the system's reason: the log file, a file of a resource
// folder, a hook stub (a file stands where a folder goes).
TEST(UnattendedRun, WritesThatFailNameThePathAndTheReason) {
    TempDir dir;
    fs::create_directories(dir / "app/resources/jquery");
    writeFile(dir / "app/hooks", "a file where the hooks folder goes");
    writeFile(dir / "app/resources/jquery/js", "a file where a folder goes");
    const Outcome o = runIn(dir, "--generate '" + kExample + "' --output app --log nodir/x.log");
    EXPECT_NE(o.status, ExitSuccess);
    EXPECT_NE(o.errors.find("could not write the log file 'nodir/x.log' (No such file or directory)."),
              std::string::npos) << o.errors;
    const std::string app = "app";  // as given
    struct Case {
        const char* what;
        std::string line;    // the start of the log line
        std::string reason;  // what the line then says of the path and why
    } cases[] = {
        {"resource file", "Copying jquery files ... Failed (" + app + "/resources/jquery/js", ": Not a directory)."},
        {"hook stub", "Generating hooks (no overwriting) ... Failed (Error 0: Could not write " + app + "/hooks/",
         ".php (Not a directory))."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t at = o.output.find(c.line);
        ASSERT_NE(at, std::string::npos) << o.output;
        const std::string line = o.output.substr(at, o.output.find('\n', at) - at);
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
}

TEST(UnattendedRun, AMissingNestedOutputFolderIsMade) {
    TempDir dir;
    const Outcome o = runIn(dir, "--generate '" + kExample + "' --output 'new/nested/app'");
    EXPECT_EQ(o.status, ExitSuccess) << o.errors;
    EXPECT_TRUE(fs::exists(dir / "new/nested/app/lib.php"));
    EXPECT_FALSE(fs::exists(dir / "new/nested/app/.dravona-run"));
}

TEST(UnattendedRun, AProjectThatCannotBeOpenedStillWritesTheLog) {
    TempDir dir;
    fs::create_directories(dir / "folder.vnx");
    writeFile(dir / "broken.vnx", "<not a project");
    struct Case {
        const char* project;
        const char* says;
    } cases[] = {
        {"folder.vnx", "It is a folder, not a project file."},
        {"missing.vnx", "File not found."},
        {"broken.vnx", "Invalid or corrupted file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        fs::remove(dir / "gen.log");
        const Outcome o = runIn(dir, std::string("--generate '") + c.project + "' --output app --log gen.log");
        EXPECT_EQ(o.status, ExitUsage);
        EXPECT_NE(o.errors.find(c.says), std::string::npos) << o.errors;
        const std::string log = readFile(dir / "gen.log");
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(dir / "app/lib.php"));
    }
}

// A log file that is the project file itself (a slip of the shell's completion), by its own name or
// through a link, is refused before anything is written: the project stays as it was.
TEST(UnattendedRun, ALogFileThatIsTheProjectIsRefusedAndTheProjectKept) {
    TempDir dir;
    fs::copy_file(kExample, dir / "shop.vnx");
    fs::create_symlink("shop.vnx", dir / "link.vnx");
    const std::string project = readFile(dir / "shop.vnx");
    for (const char* log : {"shop.vnx", "link.vnx", "./shop.vnx"}) {
        SCOPED_TRACE(log);
        const Outcome o = runIn(dir, std::string("--generate shop.vnx --output app --log ") + log);
        EXPECT_EQ(o.status, ExitUsage);
        EXPECT_NE(o.errors.find(std::string("the log file '") + log + "' is the project file 'shop.vnx'"), std::string::npos)
            << o.errors;
        EXPECT_EQ(readFile(dir / "shop.vnx"), project);
        EXPECT_TRUE(fs::is_symlink(dir / "link.vnx"));
        EXPECT_FALSE(fs::exists(dir / "app"));
    }
    const Outcome o = runIn(dir, "--open shop.vnx --output . --upload https://example.com/app/ --log shop.vnx");
    EXPECT_EQ(o.status, ExitUsage);
    EXPECT_EQ(readFile(dir / "shop.vnx"), project);
}

// A run into a folder that holds the application writes again what the last run wrote and nobody
// changed since, so a changed project reaches every page; it keeps a file edited by hand, a file
// that no run recorded writing, and says so at its end, naming each kept file that it would now
// write differently.
TEST(UnattendedRun, ARunWritesAgainWhatNobodyChangedAndNamesWhatItKept) {
    TempDir dir;
    auto generate = [&](const std::string& project) {
        return runIn(dir, "--generate '" + project + "' --output app --log run.log", "config", "cache");
    };
    auto skipped = [](const Outcome& o) {
        const size_t at = o.output.find("Files skipped: ");
        return at == std::string::npos ? -1 : std::stoi(o.output.substr(at + 15));
    };
    const Outcome first = generate(kExample);
    ASSERT_EQ(first.status, ExitSuccess) << first.errors;
    EXPECT_EQ(first.output.find("kept unchanged"), std::string::npos) << lastLine(first.output);
    EXPECT_EQ(skipped(first), 0);

    // The project changed (a caption), and the owner edited a hook and a generated file.
    std::string changed = readFile(kExample);
    const std::string caption = "<caption><![CDATA[Contact name]]></caption>";
    ASSERT_NE(changed.find(caption), std::string::npos);
    changed.replace(changed.find(caption), caption.size(), "<caption><![CDATA[Contact person]]></caption>");
    writeFile(dir / "changed.vnx", changed);
    writeFile(dir / "app/hooks/orders.php", "<?php // my own code");
    writeFile(dir / "app/incCommon.php", "<?php // my own common code");
    const Outcome second = generate(dir / "changed.vnx");
    ASSERT_EQ(second.status, ExitSuccess) << second.errors;
    EXPECT_EQ(skipped(second), 1) << second.output.substr(second.output.size() - 800);
    EXPECT_NE(readFile(dir / "app/customers_view.php").find("Contact person"), std::string::npos);
    EXPECT_EQ(readFile(dir / "app/hooks/orders.php"), "<?php // my own code");
    EXPECT_EQ(readFile(dir / "app/incCommon.php"), "<?php // my own common code");
    const std::string edited = "1 existing file in the output folder was kept unchanged (marked Skipped above) "
                               "because it was edited by hand since the run that wrote it: incCommon.php. To have "
                               "it written again, delete it before generating, or tick it in the overwrite dialog of "
                               "a Generate in the designer.";
    // the changed caption leaves incCommon.php's generated part as the last run wrote it: the kept
    // file is not one the run would write otherwise
    EXPECT_EQ(second.output.find("would now be written differently"), std::string::npos)
        << second.output.substr(second.output.size() - 800);
    EXPECT_EQ(lastLine(second.output), edited);
    EXPECT_EQ(lastLine(readFile(dir / "run.log")), edited);
    EXPECT_EQ(second.output.find("were kept unchanged (marked Skipped above): no run"), std::string::npos);

    // Without the record of the runs (a cache emptied, a folder copied from elsewhere) every
    // existing file is kept; those the original project would write otherwise are named.
    fs::remove_all(dir / "cache");
    const Outcome third = generate(kExample);
    ASSERT_EQ(third.status, ExitSuccess) << third.errors;
    const int kept = skipped(third);
    EXPECT_GT(kept, 100);
    EXPECT_NE(third.output.find(keptFilesNote(kept) + "\n"), std::string::npos) << third.output.substr(third.output.size() - 800);
    const std::string last = lastLine(third.output);
    EXPECT_NE(last.find(" files kept unchanged would now be written differently, so the application may not work as "
                        "the project now describes it: "), std::string::npos) << last;
    EXPECT_NE(last.find("incCommon.php (no record of how it was written)"), std::string::npos) << last;
    EXPECT_NE(last.find("customers_view.php (no record of how it was written)"), std::string::npos) << last;
    EXPECT_EQ(last.find("lib.php"), std::string::npos) << "a file that holds what the run writes is not named";
    EXPECT_NE(readFile(dir / "app/customers_view.php").find("Contact person"), std::string::npos);
}

// A project that hides the sign-in has its sign-up pages left unwritten: the run counts them as
// skipped, but they are no files it kept, and its end says nothing of kept files, on a first run
// into an empty folder and on a run over the application it wrote.
TEST(UnattendedRun, SignUpPagesLeftUnwrittenAreNoKeptFiles) {
    TempDir dir;
    std::string project = readFile(kExample);
    const std::string shown = "<hideLogin>False</hideLogin>";
    ASSERT_NE(project.find(shown), std::string::npos);
    project.replace(project.find(shown), shown.size(), "<hideLogin>True</hideLogin>");
    writeFile(dir / "hidden.vnx", project);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const Outcome o = runIn(dir, "--generate hidden.vnx --output app --log run.log", "config", "cache");
        ASSERT_EQ(o.status, ExitSuccess) << o.errors;
        EXPECT_NE(o.output.find("Generating membership_signup.php ... Skipped."), std::string::npos);
        EXPECT_NE(o.output.find("Files skipped: 2"), std::string::npos) << o.output.substr(o.output.size() - 800);
        EXPECT_EQ(o.output.find("kept unchanged"), std::string::npos) << o.output.substr(o.output.size() - 800);
        EXPECT_FALSE(fs::exists(dir / "app/membership_signup.php"));
    }
}

// --open with --upload finds the application where --generate wrote it: in the folder given with
// --output, else in the project's own output folder; without either it says so before any request.
TEST(UnattendedRun, AnUploadWithoutAnApplicationFolderSaysWhereToGiveIt) {
    TempDir dir;
    fs::copy_file(kExample, dir / "orders.vnx");  // it names no output folder
    struct Case {
        const char* options;
        const char* says;
    } cases[] = {
        {"", "Dravona: the project names no output folder: give the folder of the generated application with "
             "--output, as --generate PROJECT.vnx --output FOLDER wrote it."},
        {"--output nowhere", "Dravona: the output folder 'nowhere' cannot be uploaded: there is no such folder. Give "
                             "the folder that --generate wrote the application into."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const Outcome o = runIn(dir, std::string("--open orders.vnx ") + c.options + " --upload https://example.invalid/app/");
        EXPECT_EQ(o.status, ExitUsage);
        EXPECT_NE(o.errors.find(c.says), std::string::npos) << o.errors;
        EXPECT_EQ(o.output.find("Uploading"), std::string::npos) << o.output;
        EXPECT_FALSE(fs::exists(dir / "nowhere"));
    }
}

// Settings that cannot be stored (a file stands where their folder would be): no key is claimed or
// kept, the run fails, and the generated file-uploader.php does not change from run to run. From
// --open --upload nothing claims a generated script either.
TEST(UnattendedRun, AnUploadKeyThatCannotBeStoredIsNotClaimed) {
    TempDir dir;
    writeFile(dir / "config-file", "not a folder");
    std::string script;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const Outcome o = runIn(dir, "--generate '" + kExample + "' --output app", "config-file");
        EXPECT_EQ(o.status, ExitFilesFailed);
        EXPECT_EQ(o.output.find("stored"), std::string::npos) << o.output.substr(0, 400);
        EXPECT_EQ(o.output.find("made a new secret upload key"), std::string::npos);
        EXPECT_NE(o.errors.find("Dravona: no secret upload key could be stored: the folder " + dir.path +
                                "/config-file/dravona cannot be made (Not a directory).\nThe generated "
                                "'file-uploader.php' accepts no upload until a key is stored"),
                  std::string::npos)
            << o.errors;
        const std::string now = readFile(dir / "app/file-uploader.php");
        EXPECT_NE(now.find("define('UPLOAD_KEY', '');"), std::string::npos);
        if (run == 1) script = now;
        else EXPECT_EQ(now, script);
    }
    // A fresh configuration that can be stored: --open --upload makes the key, and says that no
    // generated script carries it yet.
    const Outcome open = runIn(dir, "--open '" + kExample + "' --output app --upload https://127.0.0.1:1/app/", "fresh");
    EXPECT_NE(open.output.find("Dravona: made a new secret upload key and stored it in " + dir.path +
                               "/fresh/dravona/dravona-config.xml.\nNo 'file-uploader.php' carries it yet"),
              std::string::npos)
        << open.output;
    EXPECT_EQ(open.output.find("The generated 'file-uploader.php' carries it"), std::string::npos);
}

// Runs killed at any moment never leave a generated or copied file cut short: every file of the
// output is, byte for byte, what a whole run writes (the service worker carries the time of its run,
// so only its length is compared, and a folder's guard page may stand where the language packs
// put theirs), and the next run clears the temporary folder.
TEST(UnattendedRun, ARunKilledMidWayLeavesNoFileCutShort) {
    TempDir dir;
    ASSERT_EQ(runIn(dir, "--generate '" + kExample + "' --output whole").status, ExitSuccess);
    std::map<std::string, std::string> whole;
    for (const auto& e : fs::recursive_directory_iterator(dir / "whole"))
        if (e.is_regular_file()) whole[fs::relative(e.path(), dir / "whole").generic_string()] = readFile(e.path());

    fs::copy(dir / "whole", dir / "app", fs::copy_options::recursive);
    for (const char* delay : {"0.05", "0.1", "0.2", "0.3", "0.5", "0.8"}) {
        SCOPED_TRACE(delay);
        // The output keeps its files while the killed run rewrites them. (--foreground: timeout kills
        // the run alone and waits for it to end; otherwise it kills its whole group, itself with it, and
        // may return while the run still holds the output folder.)
        const std::string cmd = "cd '" + dir.path + "' && XDG_CONFIG_HOME='" + dir.path + "/config' timeout --foreground -s KILL " +
                                delay + " '" + std::string(DRAVONA_BINARY) + "' --generate '" + kExample +
                                "' --output app >/dev/null 2>&1";
        (void)std::system(cmd.c_str());
        for (const auto& [rel, text] : whole) {
            ASSERT_TRUE(fs::exists(dir / ("app/" + rel))) << rel;
            const std::string now = readFile(dir / ("app/" + rel));
            // The folder guards are written whole before the language packs replace them.
            const bool guard = now == "<!-- directory browsing disabled -->" && rel.ends_with("index.html");
            if (rel == "service-worker.js") EXPECT_EQ(now.size(), text.size()) << rel;
            else if (!guard) EXPECT_EQ(now, text) << rel;
        }
    }
    ASSERT_EQ(runIn(dir, "--generate '" + kExample + "' --output app").status, ExitSuccess);
    EXPECT_FALSE(fs::exists(dir / "app/.dravona-run"));
}

}  // namespace
}  // namespace dravona
