/*
 * Covers path conversion, the upload log in an output folder and the reading of language packs.
 * The log test is one sequence on a single file in a temporary folder, so each expected text
 * depends on the calls before it.
 */
#include <gtest/gtest.h>

#include "project/UploadKey.h"
#include "project/UploadLog.h"
#include "project_test_support.h"

using namespace dravona;
using dravona::testing::readFile;
using dravona::testing::TempDir;

TEST(ProjectUploadLog, ToUnixPath) {
    // With trim, outer blanks and slashes go, so "  /srv/www/shop/ " ends as "srv/www/shop";
    // without it a closing slash stays.
    struct Case { const char* in; const char* sep; bool trim; const char* out; } cases[] = {
        {"C:/Apps/Shop/", "\\", true, "c:\\Apps\\Shop"},
        {"c:\\Apps", "/", false, "c:/Apps"},
        {"  /srv/www/shop/ ", "/", true, "srv/www/shop"},
        {"\t/srv/", "/", false, "\t/srv/"},  // only blanks are trimmed
        {"a\\b/c", "|", false, "a|b|c"},
    };
    for (auto c : cases) EXPECT_EQ(toUnixPath(c.in, c.sep, c.trim), c.out) << c.in;
}

TEST(ProjectUploadLog, LogFileInTheOutputFolder) {
    TempDir dir;
    const std::string folder = dir.path + "/";
    std::string key = newSecretUploadKey();
    logUpload(folder, "first", true);
    // False starts the file over, so "first" is gone; true adds to what is there.
    logUpload(folder, "started", false);
    EXPECT_EQ(readFile(dir / "upload.log"), "started\r\n");
    // The key is masked though the log call is not told that it is secret: newSecretUploadKey
    // makes it known.
    logUpload(folder, "key " + key + " accepted", true);
    EXPECT_EQ(readFile(dir / "upload.log"), "started\r\nkey ******** accepted\r\n");
    appendLine(dir / "missing-folder/x.log", "lost", true);  // ignored
    forgetSecrets();
    // Without a folder there is no log: not a file at the root of the file system.
    const std::string line = "no folder for " + dir.path;
    for (const std::string& none : {std::string(), std::string("  ")}) logUpload(none, line, true);
    // The line holds the temporary folder's path, so an /upload.log from elsewhere cannot match by
    // chance.
    EXPECT_EQ(readFile("/upload.log").find(line), std::string::npos);
}

TEST(ProjectUploadLog, AppLanguagesFromPacks) {
    auto list = readAppLanguages(std::string(DRAVONA_FIXTURES) + "/project/installation/files/language");
    EXPECT_EQ(list, (AppLanguages{{"de", "Deutsch"}, {"en", "English"}, {"es", "espa\xC3\xB1ol"},
                                  {"fr", "fran\xC3\xA7" "ais"}}));
    EXPECT_EQ(readAppLanguages("/no/such/folder"), (AppLanguages{{"en", "English"}}));
    EXPECT_EQ(languageCodeByName("english"), "en");
    EXPECT_EQ(languageCodeByName("Klingon"), "en");
}
