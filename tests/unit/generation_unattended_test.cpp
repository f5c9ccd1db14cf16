// An unattended run that cannot start says why, in the error stream and in the log file asked for,
// and never writes somewhere else than where it was told.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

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

}  // namespace
}  // namespace dravona
