// The command line: the parser's rules, and the built program run with no display.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "generation/CommandLine.h"
#include "project_test_support.h"

namespace dravona {
namespace {

using namespace dravona::testing;

TEST(CommandLineParser, Cases) {
    struct Case {
        const char* line;
        std::map<std::string, std::string> args;
    } table[] = {
        {"--open \"/My Projects/shop.vnx\"", {{"open", "/My Projects/shop.vnx"}}},
        {"--open /x.vnx --upload", {{"open", "/x.vnx"}, {"upload", ""}}},
        {"foo --generate a.vnx --output out --log gen.txt", {{"generate", "a.vnx"}, {"output", "out"}, {"log", "gen.txt"}}},
        {"--upload  x", {{"upload", " x"}}},
        {"--open a.vnx --open b.vnx", {{"open", "b.vnx"}}},
        {"--open \"a b.vnx", {{"open", "a b.vnx "}}},
        {"--Open a.vnx", {{"Open", "a.vnx"}}},
        {"-open a.vnx", {}},
    };
    for (const Case& c : table) {
        CommandLineArgs args;
        Process(c.line, args);
        EXPECT_EQ(args.all(), c.args) << c.line;
    }
}

TEST(CommandLineParser, LoneExistingFileIsOpened) {
    TempDir dir;
    const std::string file = dir / "my shop.vnx";
    writeFile(file, "<x/>");
    CommandLineArgs args;
    Process(joinArguments({file}), args);
    EXPECT_EQ(args.value("open"), file);
    CommandLineArgs none;
    Process(joinArguments({dir / "missing.vnx"}), none);
    EXPECT_TRUE(none.empty());
}

// Runs the built program with no display; returns its exit status.
int runDravona(const std::string& arguments, const std::string& configHome) {
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" + configHome + "' '" +
                            std::string(DRAVONA_BINARY) + "' " + arguments + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLineProgram, MissingProjectFileFailsWithoutADisplay) {
    TempDir config, out;
    EXPECT_EQ(runDravona("--generate '" + out.path + "/missing.vnx' --output '" + out.path + "'", config.path),
              ExitUsage);
}

// A whole unattended generation of a project file.
TEST(CommandLineProgram, GeneratesAProjectFileWithoutADisplay) {
    TempDir config, out;
    const std::string vnx = std::string(DRAVONA_FIXTURES) + "/generation/one-table.vnx";
    const std::string logFile = out / "gen.log";
    const int status = runDravona("--generate '" + vnx + "' --output '" + out.path + "/app' --log '" + logFile + "'",
                                  config.path);
    ASSERT_NE(status, ExitUsage) << readFile(logFile);
    const std::string log = readFile(logFile);
    EXPECT_EQ(log.rfind("Generating app from project file " + vnx + "\r\n\r\nError checking: \r\n", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(out / "app/templates/index.html"));
    EXPECT_TRUE(std::filesystem::exists(out / "app/defaultLang.php"));
    EXPECT_NE(log.find("Files failed: "), std::string::npos);
    // Failed files (resource folders the installation lacks) make the status non-zero.
    EXPECT_EQ(status, log.find("Files failed: 0\r\n") != std::string::npos ? ExitSuccess : ExitFilesFailed);
    // A second run into the same folder with the same project keeps what the project keeps.
    EXPECT_EQ(runDravona("--generate '" + vnx + "' --output '" + out.path + "/app' --log '" + logFile + "'", config.path),
              status);
    EXPECT_NE(readFile(logFile).find("Generating defaultLang.php ... Skipped."), std::string::npos);
}

TEST(CommandLineProgram, GeneratesTheExampleProject) {
    TempDir config, out;
    const std::string example = std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx";
    EXPECT_EQ(runDravona("--generate '" + example + "' --output '" + out.path + "/app' --log '" + out.path +
                             "/gen.log'",
                         config.path),
              ExitSuccess)
        << readFile(out / "gen.log");
}

}  // namespace
}  // namespace dravona
