// An unattended run that cannot start says why, in the error stream and in the log file asked for,
// and never writes somewhere else than where it was told.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "generation/CommandLine.h"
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
};

// Runs the built program with no display, in `dir`; its error stream is kept.
Outcome runIn(const TempDir& dir, const std::string& arguments) {
    const std::string err = dir / "stderr.txt";
    const std::string cmd = "cd '" + dir.path + "' && env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" + dir.path +
                            "/config' '" + std::string(DRAVONA_BINARY) + "' " + arguments + " >/dev/null 2>'" + err + "'";
    const int status = std::system(cmd.c_str());
    Outcome o;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.errors = readFile(err);
    return o;
}

const std::string kExample = std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx";

TEST(UnattendedRun, UnusableOutputFoldersFailAndNameThePath) {
    TempDir dir;
    writeFile(dir / "afile", "x");
    // The project's saved output folder exists, so a fallback to it would succeed.
    struct Case {
        const char* output;
        const char* reason;
    } cases[] = {
        {"afile", "it is a file, not a folder"},
        {"afile/sub/app", "the folder cannot be made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const Outcome o = runIn(dir, "--generate '" + kExample + "' --output '" + c.output + "' --log gen.log");
        EXPECT_EQ(o.status, ExitCancelled);
        EXPECT_NE(o.errors.find(std::string("the output folder '") + c.output + "' cannot be used: " + c.reason),
                  std::string::npos)
            << o.errors;
        const std::string log = readFile(dir / "gen.log");
        EXPECT_NE(log.find(std::string("'") + c.output + "' cannot be used"), std::string::npos) << log;
        EXPECT_EQ(log.find("Copying"), std::string::npos) << log;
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
        // The output keeps its files while the killed run rewrites them.
        const std::string cmd = "cd '" + dir.path + "' && XDG_CONFIG_HOME='" + dir.path + "/config' timeout -s KILL " +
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
