// The uploader's file list: which files it reads, which it leaves out and why, how it merges the
// server's checksum listing and counts the changed files, and the small rules of the upload
// window (progress, version answers, where the key may travel).

#include "generators/upload/AppDirs.h"
#include "project/MD5.h"
#include "project/Settings.h"
#include "base/TextEscaping.h"
#include "upload/FilesList.h"
#include "upload/UploadApp.h"
#include "tests/unit/support/UnitTest.h"

namespace dravona {
namespace {

using dravona::testing::CapturingSink;

TEST(UploadAppDirs, FixedFoldersThenTheLanguagesInTheirOrder) {
    const auto dirs = appDirsFor({{"de", "Deutsch"}, {"en", "English"}});
    ASSERT_EQ(dirs.size(), 7u + 24u + 1u + 2u);
    EXPECT_EQ(dirs.front(), "");
    EXPECT_EQ(dirs[6], "resources");
    EXPECT_EQ(dirs[30], "resources/timepicker");
    EXPECT_EQ(std::vector<std::string>(dirs.end() - 3, dirs.end()),
              (std::vector<std::string>{"language", "language/de", "language/en"}));
    // Every folder but the root has its parent in the list.
    for (const std::string& d : dirs) {
        if (d.empty()) continue;
        const size_t slash = d.rfind('/');
        const std::string parent = slash == std::string::npos ? "" : d.substr(0, slash);
        EXPECT_NE(std::find(dirs.begin(), dirs.end(), parent), dirs.end()) << d;
    }
    EXPECT_EQ(uploadExclusions().size(), 10u);
}

// An application folder without a language's folder does not name it among its folders, so the
// uploader on the server makes no empty language/en; a language folder it holds is named.
TEST(UploadAppDirs, OnlyTheLanguageFoldersTheApplicationHolds) {
    const TempDir app;
    fs::create_directories(app / "language/de");
    const auto dirs = appDirsIn(app.path, {{"de", "Deutsch"}, {"en", "English"}});
    EXPECT_NE(std::find(dirs.begin(), dirs.end(), "language"), dirs.end());
    EXPECT_NE(std::find(dirs.begin(), dirs.end(), "language/de"), dirs.end());
    EXPECT_EQ(std::find(dirs.begin(), dirs.end(), "language/en"), dirs.end());
    EXPECT_NE(std::find(dirs.begin(), dirs.end(), "admin/images"), dirs.end());
}

// Fills a list over `folder` with the given relative paths (no files needed).
void fill(FilesList& list, const std::string& folder, const std::vector<std::string>& paths) {
    list.appFolder = folder;
    for (const std::string& p : paths) list.Add(fs::path(p).filename().string(), folder + "/" + p, "0");
}

TEST(UploadFilesList, AddSplitsFolderAndName) {
    FilesList list;
    list.appFolder = "/srv/app";
    AppFile* a = list.Add("view.php", "/srv/app/admin/images/view.php", "abc");
    AppFile* b = list.Add("index.php", "/srv/app/index.php", "def");
    EXPECT_EQ(a->FolderName, "admin/images/");
    EXPECT_EQ(a->FilePath(), "admin/images/view.php");
    EXPECT_EQ(a->UploadStatus, "Pending");
    EXPECT_EQ(b->FolderName, "");
    EXPECT_EQ(b->FilePath(), "index.php");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Add("x.php", "/srv/app/x.php", "1"), nullptr);
}

TEST(UploadFilesList, ExclusionsAndTheirReasons) {
    const std::string folder = "/srv/app";
    struct Case {
        const char* path;
        const char* reason;
    } cases[] = {
        {"index.php", ""},
        {"admin/backups/db.sql.gz", "excluded folder, admin/backups"},
        {"plugins/x/a.php", "excluded folder, plugins/x"},
        {"Thumbs.db", "excluded file"},
        {"DESKTOP.INI", "excluded file"},
        {"admin/Thumbs.db", ""},  // only a path at the root can match
        {"a.zip", "excluded file type"},
        {"a.ZIP", ""},
        {"upload.log", "excluded file type"},
        {"md5s.123456.tmp", "excluded file type"},
        {"resources/lib/old.bak", "excluded file type"},
        {"language/en/language.php", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FilesList list;
        fill(list, folder, {c.path});
        std::string reason = "left over";
        EXPECT_EQ(list.IsExcluded(*list.items()[0], reason), std::string(c.reason) != "");
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(UploadFilesList, LocalScanReadsTheApplicationTreesOnly) {
    TempDir dir;
    const std::string app = dir / "app";
    for (const char* d : {"admin/backups", "hooks", "resources/lib", "plugins/p", "other", "language/en"})
        fs::create_directories(app + "/" + d);
    writeFile(app + "/index.php", "<?php echo 1;");
    writeFile(app + "/config.php", "secret");
    writeFile(app + "/admin/.htaccess", "deny");
    writeFile(app + "/admin/backups/b.sql", "dump");
    writeFile(app + "/hooks/__global.php", "<?php");
    writeFile(app + "/resources/lib/A.php", "A");
    writeFile(app + "/plugins/p/x.php", "plugin");
    writeFile(app + "/other/y.txt", "other");
    writeFile(app + "/language/en/language.php", "en");
    FilesList list;
    list.appFolder = app;
    list.logFolder = app;
    ASSERT_TRUE(list.GetLocalMd5Sums());
    std::vector<std::string> paths;
    for (const auto& f : list.items()) paths.push_back(f->FilePath());
    // Root files first, then admin, hooks, images, resources, templates, language; files named
    // like an exclusion never enter; plugins and other folders are not read. The scan's own log is
    // read too (an upload leaves it out by its type).
    EXPECT_EQ(paths, (std::vector<std::string>{"index.php", "upload.log", "admin/backups/b.sql", "hooks/__global.php",
                                               "resources/lib/A.php", "language/en/language.php"}));
    EXPECT_EQ(list.items()[0]->LocalMd5Sum, asciiLower(md5Hex("<?php echo 1;")));
    const std::string log = readFile(app + "/upload.log");
    EXPECT_NE(log.find("Finished computing hashes of 6 files."), std::string::npos) << log;
}

TEST(UploadFilesList, LocalScanOfAMissingFolderSaysSo) {
    TempDir dir;
    CapturingSink sink;
    FilesList list;
    list.errorSink = &sink;
    list.appFolder = dir / "not-generated";
    EXPECT_FALSE(list.GetLocalMd5Sums());
    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].text.find("not-generated"), std::string::npos);
}

TEST(UploadFilesList, MergeMatchesPathsWithoutLetterCaseAndCountsChanges) {
    TempDir dir;
    fs::create_directories(dir / "templates");
    FilesList list;
    list.appFolder = dir.path;
    list.logFolder = dir.path;
    list.Add("index.php", dir / "index.php", "aaaa");
    list.Add("Lib.php", dir / "Lib.php", "bbbb");
    list.Add("new.php", dir / "new.php", "cccc");
    list.Add("a.zip", dir / "a.zip", "dddd");
    list.Add("t.html", dir / "templates/t.html", "eeee");
    list.UpdateFromRemote("index.php: AAAA\nlib.php: 1111\nlib.php: bbbb\ntemplates: DIR\nTemplates/T.html: eeee\n"
                          "a.zip: 9999\nbad line");
    auto& items = list.items();
    EXPECT_EQ(items[0]->RemoteMd5Sum, "aaaa");  // values lowered
    EXPECT_EQ(items[1]->RemoteMd5Sum, "1111");  // first value of a path counts
    EXPECT_EQ(items[2]->RemoteMd5Sum, "");      // the server lacks it
    EXPECT_EQ(items[4]->RemoteMd5Sum, "eeee");
    // Lib.php differs, new.php is new; a.zip is excluded; the others match.
    EXPECT_EQ(list.Changed(), 2);

    FilesList empty;
    empty.appFolder = dir.path;
    empty.logFolder = dir.path;
    empty.Add("index.php", dir / "index.php", "aaaa");
    empty.UpdateFromRemote("No files found!");
    EXPECT_EQ(empty.items()[0]->RemoteMd5Sum, "");
    EXPECT_EQ(empty.Changed(), 1);
    const std::string log = readFile(dir / "upload.log");
    EXPECT_NE(log.find("Queued for uploading? Yes"), std::string::npos);
    EXPECT_NE(log.find("Excluded from uploads? Yes, excluded file type"), std::string::npos);
}

TEST(UploadFilesList, ProgressIsThreeCharactersRoundedHalfToEven) {
    struct Case {
        int settled, count;
        const char* text;
    } cases[] = {
        {1, 8, " 12"}, {3, 8, " 38"}, {1, 3, " 33"}, {9, 10, " 90"}, {0, 0, "100"},
        {0, 5, "  0"}, {1, 200, "  0"}, {5, 200, "  2"}, {7, 200, "  4"}, {10, 10, "100"},
    };
    for (const Case& c : cases) EXPECT_EQ(progressText(c.settled, c.count), c.text) << c.settled << "/" << c.count;
}

TEST(UploadFilesList, MaintenanceSwitchSettingReadsFalse) {
    for (const char* v : {"false", "False", "FALSE", "0", "0.0", " 0 "}) EXPECT_TRUE(settingReadsFalse(v)) << v;
    for (const char* v : {"", "True", "1", "no", "0x"}) EXPECT_FALSE(settingReadsFalse(v)) << v;
}

TEST(UploadFilesList, EmptyListPassEndsWithItsEvent) {
    TempDir dir;
    ProgramSettings settings(dir / "dravona-config.xml");
    settings.saveSetting("dontSetMaintenanceModeOnAppUpload", "");  // present and empty: the switch is left alone
    FilesList list;
    list.appFolder = dir.path;
    list.logFolder = dir.path;
    list.uploaderUrl = "http://127.0.0.1:9/file-uploader.php";
    std::vector<std::string> entries;
    bool done = false;
    list.EntryAdded = [&](const std::string& text, EntryKind) { entries.push_back(text); };
    list.UploadsDone = [&] { done = true; };
    EXPECT_EQ(list.ProgressPercent(), "100");
    EXPECT_EQ(list.Changed(), 0);
    list.Upload(settings, false);
    EXPECT_TRUE(done);
    EXPECT_TRUE(entries.empty());
}

TEST(UploadWindowRules, VersionAnswers) {
    struct Case {
        const char* answer;
        bool accepted;
    } cases[] = {
        {"26.11", true}, {"26.2", true}, {"26.10", false}, {"25.99", false}, {"27", false},
        {"026.110", false}, {"", false}, {"26.11\n", false}, {"Access denied!", false},
    };
    for (const Case& c : cases) EXPECT_EQ(uploaderVersionAccepted(c.answer, "26.11"), c.accepted) << c.answer;
    EXPECT_TRUE(uploaderVersionAccepted("0.1", "0.1"));
    EXPECT_FALSE(uploaderVersionAccepted("0.0", "0.1"));
}

TEST(UploadWindowRules, TheKeyTravelsOverHttpsOrToThisMachineOnly) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.com/app/file-uploader.php", true},
        {"http://example.com/app/file-uploader.php", false},
        {"http://localhost:8080/file-uploader.php", true},
        {"http://LOCALHOST/file-uploader.php", true},
        {"http://127.0.0.1:81/a", true},
        {"http://[::1]:81/a", true},
        {"http://127.0.0.2/a", true},
        {"http://[::ffff:127.0.0.1]/a", true},
        {"http://0.0.0.0:81/a", false},
        {"http://192.0.2.2/a", false},
        {"http://[::2]/a", false},
        {"http:///a", false},
        {"http://localhost.example.com/a", false},
        {"http://127.0.0.1.example.com/a", false},
        {"http://localhost@example.com/a", false},
        {"HTTPS://example.com/", false},
        {"ftp://localhost/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(keyMayTravelTo(c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace dravona
