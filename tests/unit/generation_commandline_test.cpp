// The command line: the parser's rules, and the built program run with no display.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "generation/CommandLine.h"
#include "project_test_support.h"

namespace dravona {
namespace {

using namespace dravona::testing;

// Single-dash arguments that are not an option's value are refused (the program says so with the
// usage text); an option's value and a lone file name may begin with a dash.
TEST(CommandLineParser, StrayDashArguments) {
    const TempDir dir;
    writeFile(dir / "-x.vnx", "x");
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    const std::string dashFile = "-x.vnx";
    struct Case {
        std::vector<std::string> argv;
        std::string stray;
    } table[] = {
        {{"-h"}, "-h"},
        {{"-x"}, "-x"},
        {{"--generate", "a.vnx", "-x"}, "-x"},
        {{"-open", "a.vnx"}, "-open"},
        {{"--output", "-out", "--generate", "a.vnx"}, ""},
        {{dashFile}, ""},
        {{"-"}, ""},
        {{}, ""},
    };
    for (const Case& c : table) {
        CommandLineArgs args;
        Process(c.argv, args);
        EXPECT_EQ(firstStrayArgument(c.argv, args), c.stray) << (c.argv.empty() ? "" : c.argv.front());
    }
    std::filesystem::current_path(was);
}

TEST(CommandLineParser, Cases) {
    struct Case {
        std::vector<std::string> argv;
        std::map<std::string, std::string> args;
    } table[] = {
        {{"--open", "/My Projects/shop.vnx"}, {{"open", "/My Projects/shop.vnx"}}},
        {{"--open", "/x.vnx", "--upload"}, {{"open", "/x.vnx"}, {"upload", ""}}},
        {{"foo", "--generate", "a.vnx", "--output", "out", "--log", "gen.txt"},
         {{"generate", "a.vnx"}, {"output", "out"}, {"log", "gen.txt"}}},
        {{"--upload", " x"}, {{"upload", " x"}}},
        {{"--open", "a.vnx", "--open", "b.vnx"}, {{"open", "b.vnx"}}},
        {{"--Open", "a.vnx"}, {{"Open", "a.vnx"}}},
        {{"-open", "a.vnx"}, {}},
        // Each argument is one value, whatever it holds.
        {{"--output", "out/a\"b"}, {{"output", "out/a\"b"}}},
        {{"--output", "\"quoted\""}, {{"output", "\"quoted\""}}},
        {{"--output", "C:\\dir\\", "--log", "a b\\\"c.txt"}, {{"output", "C:\\dir\\"}, {"log", "a b\\\"c.txt"}}},
        {{"--output", "it's  two  blanks "}, {{"output", "it's  two  blanks "}}},
        {{"--output", ""}, {{"output", ""}}},
        {{"--upload", "--log", "l.txt"}, {{"upload", ""}, {"log", "l.txt"}}},
        {{"--log", "l.txt", "stray", "--open", "x.vnx"}, {{"log", "l.txt"}, {"open", "x.vnx"}}},
        {{"--", "x"}, {}},
    };
    for (const Case& c : table) {
        CommandLineArgs args;
        Process(c.argv, args);
        std::string shown;
        for (const std::string& a : c.argv) shown += "[" + a + "]";
        EXPECT_EQ(args.all(), c.args) << shown;
    }
}

TEST(CommandLineParser, LoneExistingFileIsOpened) {
    TempDir dir;
    for (const std::string name : {"my shop.vnx", "odd \"name\".vnx"}) {
        const std::string file = dir / name;
        writeFile(file, "<x/>");
        CommandLineArgs args;
        Process({file}, args);
        EXPECT_EQ(args.value("open"), file);
        EXPECT_EQ(args.size(), 1u);
    }
    // A path that the shell split at its blanks still names the file.
    CommandLineArgs split;
    Process({dir.path + "/my", "shop.vnx"}, split);
    EXPECT_EQ(split.value("open"), dir / "my shop.vnx");
    CommandLineArgs none;
    Process({dir / "missing.vnx"}, none);
    EXPECT_TRUE(none.empty());
    CommandLineArgs nothing;
    Process({}, nothing);
    EXPECT_TRUE(nothing.empty());
}

// Runs the built program with these arguments, exactly as given, with no display; returns its
// exit status. Its standard output and error go to the files named (/dev/null when none).
int runDravonaWith(const std::vector<std::string>& arguments, const std::string& configHome,
                   const std::string& outFile = "/dev/null", const std::string& errFile = "/dev/null") {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        if (var.rfind("DISPLAY=", 0) == 0 || var.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
            var.rfind("XDG_CONFIG_HOME=", 0) == 0)
            continue;
        env.push_back(var);
    }
    env.push_back("XDG_CONFIG_HOME=" + configHome);
    std::vector<std::string> argv{DRAVONA_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto pointers = [](std::vector<std::string>& v) {
        std::vector<char*> p;
        for (std::string& s : v) p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> argp = pointers(argv), envp = pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Output folders whose names hold characters that a shell or another system's quoting rules
// would take away; the program generates into exactly the folder it was given.
TEST(CommandLineProgram, OutputFolderIsUsedExactlyAsGiven) {
    TempDir config, out;
    const std::string vnx = std::string(DRAVONA_FIXTURES) + "/generation/one-table.vnx";
    for (const std::string name : {"a\"b", "two words", "back\\slash\\", "\"quoted\""}) {
        SCOPED_TRACE(name);
        const std::string folder = out / name;
        const int status = runDravonaWith({"--generate", vnx, "--output", folder, "--log", out / "gen.log"}, config.path);
        EXPECT_TRUE(status == ExitSuccess || status == ExitFilesFailed) << status << "\n" << readFile(out / "gen.log");
        EXPECT_TRUE(std::filesystem::exists(folder + "/defaultLang.php"));
    }
    // Nothing went anywhere else.
    std::set<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(out.path)) entries.insert(e.path().filename().string());
    EXPECT_EQ(entries, (std::set<std::string>{"a\"b", "two words", "back\\slash\\", "\"quoted\"", "gen.log"}));
}

// What the command line says, and on which stream: a run that stops before it generates says why on
// standard error only, and what it says names what is missing; a run that generates says nothing
// there and sends its reader to no Help (a command line has none).
TEST(CommandLineProgram, EachRunSaysWhatItDidOnTheRightStream) {
    TempDir config, dir;
    const std::string fixture = readFile(std::string(DRAVONA_FIXTURES) + "/generation/one-table.vnx");
    const std::string anchor = "<charEncoding>UTF-8</charEncoding>";
    ASSERT_NE(fixture.find(anchor), std::string::npos);
    auto project = [&](const std::string& name, const std::string& more) {
        std::string text = fixture;
        text.replace(text.find(anchor), anchor.size(), anchor + "\n  " + more);
        writeFile(dir / name, text);
        return dir / name;
    };
    const std::string plain = project("plain.vnx", "");
    const std::string ownMissing = project("own-missing.vnx", "<outputFolder>" + (dir / "not/there") + "</outputFolder>");
    const std::string failing = project("failing.vnx", "<table><name>empty</name><caption>Empty</caption></table>");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::vector<std::string> out, err;  // texts that stream holds ({}: the stream is empty)
    };
    const std::string noFolder =
        "Dravona: no output folder: none was given with --output and the project names none. Give the folder to "
        "write the application into with --output FOLDER (it is made when missing).";
    const std::vector<Case> cases = {
        {"no --output, the project names no folder", {"--generate", plain}, ExitCancelled, {},
         {noFolder, "PHP application generation process stopped: no output folder."}},
        {"no --output, the project's folder is missing", {"--generate", ownMissing}, ExitCancelled, {},
         {"Dravona: the project's output folder '" + (dir / "not/there") + "' does not exist."}},
        {"a project that fails the check", {"--generate", failing, "--output", dir / "failing-app"}, ExitCheckFailed, {},
         {"Error checking: \nTable 'empty' has no fields."}},
        {"a run that generates", {"--generate", plain, "--output", dir / "app"}, ExitSuccess,
         {"Error checking: no errors.\nOutput folder: ", "PHP Application generated successfully on "}, {}},
    };
    // The first run makes the upload key and says so: that line is not what is looked at here.
    ASSERT_EQ(runDravonaWith({"--version"}, config.path), ExitSuccess);
    ASSERT_EQ(runDravonaWith({"--generate", plain, "--output", dir / "first"}, config.path), ExitSuccess);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int status = runDravonaWith(c.args, config.path, dir / "out.txt", dir / "err.txt");
        const std::string out = readFile(dir / "out.txt"), err = readFile(dir / "err.txt");
        EXPECT_EQ(status, c.status) << out << err;
        for (const auto& [stream, texts] : {std::pair{&out, &c.out}, std::pair{&err, &c.err}}) {
            if (texts->empty()) EXPECT_EQ(*stream, "");
            for (const std::string& text : *texts) EXPECT_NE(stream->find(text), std::string::npos) << text << "\nin\n" << *stream;
        }
        for (const char* never : {"cancelled by user", "no usable output folder", "in Help", "Error checking: \nFinished"})
            EXPECT_EQ((out + err).find(never), std::string::npos) << never << "\nin\n" << out << err;
    }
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
