// The whole road of an upload: the program generates an application, its file-uploader.php is put
// on a PHP server by hand, and `dravona --open <project> --upload <address>` sends the application,
// then only what changed, and refuses to go on with a wrong key.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "generation/CommandLine.h"
#include "support/PhpServer.h"
#include "tests/unit/support/UnitTest.h"

namespace dravona {
namespace {

using dravona::testing::PhpServer;

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

class UploadEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "config/dravona");
        useKey("00112233445566778899AABBCCDDEEFF");
        std::string vnx = readFile(std::string(DRAVONA_FIXTURES) + "/generation/one-table.vnx");
        const std::string anchor = "<version>5.0</version>";
        vnx.replace(vnx.find(anchor), anchor.size(), anchor + "\n  <outputFolder>" + out + "</outputFolder>");
        writeFile(dir / "project.vnx", vnx);
    }

    void useKey(const std::string& key) {
        const std::string settings = dir / "config/dravona/dravona-config.xml";
        writeFile(settings, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings>\n  <secretUploadKey>" + key +
                                "</secretUploadKey>\n  <No_Startup>1</No_Startup>\n</settings>\n");
        ::chmod(settings.c_str(), 0600);
    }

    ProgramRun dravona(const std::string& arguments) {
        const std::string cmd = "cd '" + dir.path + "' && env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" +
                                dir.path + "/config' '" + std::string(DRAVONA_BINARY) + "' " + arguments + " >'" +
                                dir.path + "/stdout.txt' 2>'" + dir.path + "/stderr.txt'";
        const int status = std::system(cmd.c_str());
        ProgramRun r;
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readFile(dir / "stdout.txt");
        r.err = readFile(dir / "stderr.txt");
        return r;
    }

    // The entries of files sent in an upload's output ("  path (new)" / "  path (updated)").
    static std::vector<std::string> sentFiles(const std::string& output) {
        std::vector<std::string> sent;
        static const std::regex line("^  (.+) \\((new|updated)\\)$");
        std::smatch m;
        std::istringstream in(output);
        for (std::string l; std::getline(in, l);)
            if (std::regex_match(l, m, line)) sent.push_back(m[1].str() + " " + m[2].str());
        return sent;
    }

    TempDir dir;
    const std::string out = dir / "out";
    const std::string server = dir / "server";
};

TEST_F(UploadEndToEnd, SendsTheApplicationThenOnlyWhatChanged) {
    const ProgramRun generated = dravona("--generate project.vnx --output '" + out + "'");
    ASSERT_EQ(generated.status, ExitSuccess) << generated.err;
    ASSERT_TRUE(fs::exists(out + "/file-uploader.php"));
    EXPECT_NE(readFile(out + "/file-uploader.php").find("00112233445566778899AABBCCDDEEFF"), std::string::npos);

    // The user puts the script on the server by hand.
    fs::create_directories(server);
    fs::copy_file(out + "/file-uploader.php", server + "/file-uploader.php");
    PhpServer php({}, {"-t", server}, 0, "localhost");
    ASSERT_TRUE(php.running());
    const std::string url = php.url("/");

    const ProgramRun first = dravona("--open project.vnx --upload '" + url + "'");
    ASSERT_EQ(first.status, ExitSuccess) << first.out << first.err;
    EXPECT_NE(first.out.find(" files changed; uploading them:\n"), std::string::npos) << first.out;
    // The window's own texts stay in the window.
    for (const char* windowText : {"changed files detected", "Click here", "Uploading  to"})
        EXPECT_EQ(first.out.find(windowText), std::string::npos) << windowText;
    EXPECT_NE(first.out.find("Maintenance mode: On"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("Maintenance mode: Off"), std::string::npos) << first.out;
    EXPECT_FALSE(fs::exists(server + "/admin/.maintenance"));
    // Every file of the application's trees arrived as it is.
    int compared = 0;
    for (const char* rel : {"index.php", "notes_view.php", "lib.php", "admin/incFunctions.php", "hooks/notes.php",
                            "templates/notes_templateTV.html", "resources/lib/Request.php"}) {
        SCOPED_TRACE(rel);
        ASSERT_TRUE(fs::exists(out + "/" + rel));
        EXPECT_EQ(readFile(server + "/" + rel), readFile(out + "/" + rel));
        ++compared;
    }
    EXPECT_EQ(compared, 7);
    EXPECT_EQ(readFile(server + "/file-uploader.php"), readFile(out + "/file-uploader.php"));
    EXPECT_FALSE(fs::exists(server + "/upload.log"));

    // The second time only the changed and the new file go up.
    writeFile(out + "/hooks/notes.php", readFile(out + "/hooks/notes.php") + "\n// changed\n");
    writeFile(out + "/images/new.txt", "new");
    const ProgramRun second = dravona("--open project.vnx --upload '" + url + "'");
    ASSERT_EQ(second.status, ExitSuccess) << second.out << second.err;
    EXPECT_EQ(sentFiles(second.out), (std::vector<std::string>{"hooks/notes.php updated", "images/new.txt new"}))
        << second.out;
    EXPECT_NE(second.out.find("Uploaded: 2, Skipped: "), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("\n2 files changed; uploading them:\n"), std::string::npos) << second.out;
    EXPECT_EQ(readFile(server + "/images/new.txt"), "new");
    EXPECT_EQ(readFile(server + "/hooks/notes.php"), readFile(out + "/hooks/notes.php"));

    const ProgramRun third = dravona("--open project.vnx --upload '" + url + "'");
    EXPECT_EQ(third.status, ExitSuccess) << third.out << third.err;
    EXPECT_NE(third.out.find("All files at " + url + " are up-to-date"), std::string::npos) << third.out;
    EXPECT_TRUE(sentFiles(third.out).empty());

    // The log tells the course and never holds the key.
    const std::string log = readFile(out + "/upload.log");
    EXPECT_NE(log.find("'file-uploader.php' is configured with the correct secret upload key: Ok"), std::string::npos);
    EXPECT_EQ(log.find("00112233445566778899AABBCCDDEEFF"), std::string::npos);

    // Another key: the checks fail, nothing is sent, and the exit status says so.
    useKey("FFEEDDCCBBAA99887766554433221100");
    writeFile(out + "/images/other.txt", "other");
    const ProgramRun refused = dravona("--open project.vnx --upload '" + url + "'");
    EXPECT_EQ(refused.status, ExitFilesFailed);
    EXPECT_NE(refused.err.find("Your server is not configured with the correct secret key"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("Dravona: the upload stopped at the failed check above; no file was sent."),
              std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("errors below"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("obsolete"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(server + "/images/other.txt"));
}

TEST_F(UploadEndToEnd, WithoutAnAddressTheUploadFails) {
    const ProgramRun noUrl = dravona("--open project.vnx --upload");
    EXPECT_EQ(noUrl.status, ExitFilesFailed);
    EXPECT_NE(noUrl.err.find("the project has no Application URL (project properties > Security settings): give the "
                             "application's address with --upload URL."),
              std::string::npos) << noUrl.err;
}

}  // namespace
}  // namespace dravona
