#include <gtest/gtest.h>

#include "project/OutputFolders.h"
#include "project_test_support.h"

using namespace dravona;
using namespace dravona::testing;

namespace {
class OutputFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(src / "res");
        writeFile(src / "res/a.js", "A");
    }
    TempDir src, out;
    CapturingSink sink;
};
}  // namespace

TEST_F(OutputFoldersTest, InternalFolders) {
    makeInternalFolders(out.path, sink);
    for (const char* f : {"admin", "admin/images", "templates", "images", "resources", "resources/table_icons",
                          "hooks", "language"})
        EXPECT_TRUE(std::filesystem::is_directory(out / f)) << f;
    // Making the folders (when the folder is chosen, before the run may be cancelled) writes no
    // file into them; the guards come with the run's files.
    for (const char* f : {"hooks", "admin/images", "templates", "images", "language"})
        EXPECT_FALSE(std::filesystem::exists(out / (std::string(f) + "/index.html"))) << f;
    writeFolderGuards(out.path, sink);
    for (const char* f : {"hooks", "admin/images", "templates", "images", "language"})
        EXPECT_EQ(readFile(out / (std::string(f) + "/index.html")), "<!-- directory browsing disabled -->") << f;
    // A second run: a page the owner put in place of a guard is kept, a missing guard comes back;
    // nothing is shown.
    writeFile(out / "hooks/index.html", "changed");
    writeFile(out / "images/index.html", "<html>our gallery</html>");
    std::filesystem::remove(out / "templates/index.html");
    makeInternalFolders(out.path, sink);
    writeFolderGuards(out.path, sink);
    EXPECT_EQ(readFile(out / "hooks/index.html"), "changed");
    EXPECT_EQ(readFile(out / "images/index.html"), "<html>our gallery</html>");
    EXPECT_EQ(readFile(out / "templates/index.html"), "<!-- directory browsing disabled -->");
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(OutputFoldersTest, FileAndFolderTests) {
    EXPECT_FALSE(fileExists(src / "res"));
    EXPECT_TRUE(fileExists(src / "res/a.js"));
    EXPECT_FALSE(fileExists(""));
    std::string later = out / "later";
    // Asked of the file system each time: a folder made or deleted meanwhile (in a shell, say) is
    // seen at once, however often it was asked about before.
    EXPECT_FALSE(folderExists(later));
    std::filesystem::create_directories(later);
    EXPECT_TRUE(folderExists(later));
    EXPECT_TRUE(folderExists(later, true));
    std::filesystem::remove(later);
    EXPECT_FALSE(folderExists(later));
    std::filesystem::create_directories(later);
    EXPECT_TRUE(folderExists(later));
    EXPECT_FALSE(folderExists(""));
    deleteFile(src / "res/a.js");
    deleteFile(src / "res/none");
    deleteFile(src / "res");
    EXPECT_FALSE(fileExists(src / "res/a.js"));
    EXPECT_TRUE(std::filesystem::is_directory(src / "res"));
}

TEST_F(OutputFoldersTest, PlatformFolders) {
    std::string tmp = getTempFolder();
    ASSERT_FALSE(tmp.empty());
    EXPECT_EQ(tmp.back(), '/');
    EXPECT_EQ(parentFolderOf(src / "res/a.js"), src / "res");
    EXPECT_EQ(parentFolderOf(src / "res/missing.vnx"), "");
    EXPECT_EQ(parentFolderOf(src / "res"), "");
    EXPECT_EQ(parentFolderOf(""), "");
    std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", out.path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (out / "cfg").c_str(), 1);
    EXPECT_EQ(GetDocsFolder(), out.path);
    std::filesystem::create_directories(out / "Documents");
    EXPECT_EQ(GetDocsFolder(), out / "Documents");
    std::filesystem::create_directories(out / "cfg");
    std::filesystem::create_directories(out / "Docs");
    writeFile(out / "cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    EXPECT_EQ(GetDocsFolder(), out / "Docs");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", oldHome.c_str(), 1);
}
