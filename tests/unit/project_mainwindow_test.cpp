// The main window's rules that need no window: recent-project captions, window placement, the
// update check (against PHP's server), the help-topics reader and the preference limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "project/HelpTopics.h"
#include "project/Preferences.h"
#include "project/RecentFiles.h"
#include "project/Settings.h"
#include "project/UpdateCheck.h"
#include "project/WindowPlacement.h"
#include "project_test_support.h"
#include "support/PhpServer.h"

using namespace dravona;
using dravona::testing::PhpServer;
using dravona::testing::TempDir;
using dravona::testing::WithSettings;

TEST(RecentFiles, MenuCaptionsShortenLongPaths) {
    const std::string forty = "/h/" + std::string(31, 'd') + "/a.vnx";
    ASSERT_EQ(forty.size(), 40u);
    const std::string fortyOne = "/home/someone/projects/abcdef/orders1.vnx";  // file name of 11
    ASSERT_EQ(fortyOne.size(), 41u);
    const std::string longName = "/home/x/" + std::string(36, 'n');
    const std::string noSlash(45, 'a');
    struct Case { std::string path, shown; } cases[] = {
        {forty, forty},
        {fortyOne, fortyOne.substr(0, 25) + ".../orders1.vnx"},
        {longName, std::string(36, 'n')},
        {noSlash, noSlash},
    };
    for (const auto& c : cases) EXPECT_EQ(shortRecentPath(c.path), c.shown) << c.path;
    EXPECT_EQ(shortRecentPath(fortyOne).size(), 40u);
    EXPECT_EQ(recentMenuCaption(11, "/a/b.vnx"), "&12 /a/b.vnx");
    EXPECT_EQ(recentMenuCaption(0, "/a/b.vnx"), "&1 /a/b.vnx");
}

TEST(RecentFiles, StartDialogPathOfFiftyCharacters) {
    const std::string fifty(50, 'p');
    std::string fiftyOne = "0123456789" + std::string(4, '-') + std::string(37, 'e');
    ASSERT_EQ(fiftyOne.size(), 51u);
    EXPECT_EQ(shortStartPath(fifty), fifty);
    EXPECT_EQ(shortStartPath(fiftyOne), "0123456789..." + std::string(37, 'e'));
}

TEST_F(WithSettings, LastProjectIsTheFirstExistingOfTheFirstTen) {
    const std::string real = dir / "real.vnx";
    dravona::testing::writeFile(real, "<x/>");
    settings.saveSetting("recentFile0", dir / "deleted.vnx");
    settings.saveSetting("recentFile1", real);
    int index = -2;
    EXPECT_EQ(lastExistingProject(settings, index), real);
    EXPECT_EQ(index, 1);

    settings.saveSetting("recentFile1", "");
    settings.saveSetting("recentFile10", real);  // beyond the tenth entry: not offered
    EXPECT_EQ(lastExistingProject(settings, index), "");
    EXPECT_EQ(index, -1);
}

TEST(WindowPlacement, StoredRectangleIsCheckedAgainstTheScreens) {
    const std::vector<ScreenRect> one{{0, 0, 1920, 1080}};
    struct Case { const char *left, *top, *width, *height; bool kept; } cases[] = {
        {"960", "540", "800", "600", true},   // both edges exactly at half the screen
        {"961", "540", "800", "600", false},
        {"960", "541", "800", "600", false},
        {"0", "0", "800", "199", false},
        {"0", "0", "249", "600", false},
        {"0", "0", "250", "200", true},
        {"0", "0", "1921", "600", false},
        {"-1", "0", "800", "600", false},
        {"10", "10", "abc", "600", false},    // not a number
        {"10", "10", "800.5", "600", false},
    };
    for (const auto& c : cases) {
        const WindowPlacement p = checkedWindowPlacement("0", c.left, c.top, c.width, c.height, one);
        if (c.kept) {
            EXPECT_EQ(p.left, std::atoi(c.left)) << c.left << "," << c.top << " " << c.width << "x" << c.height;
            EXPECT_EQ(p.height, std::atoi(c.height));
        } else {
            EXPECT_EQ(p.left, 0);
            EXPECT_EQ(p.top, 0);
            EXPECT_EQ(p.width, 1920);
            EXPECT_EQ(p.height, 1040) << c.left << "," << c.top << " " << c.width << "x" << c.height;
        }
    }
}

TEST(WindowPlacement, ASecondScreenKeepsAWindowOnItAndOffEveryScreenIsRefused) {
    const std::vector<ScreenRect> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    WindowPlacement p = checkedWindowPlacement("0", "2000", "100", "800", "600", two);
    EXPECT_EQ(p.left, 2000);
    EXPECT_EQ(p.width, 800);
    p = checkedWindowPlacement("0", "5000", "100", "800", "600", two);
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.height, 1040);
}

TEST(WindowPlacement, StateZeroIsNormalAnythingElseMaximized) {
    const std::vector<ScreenRect> one{{0, 0, 1920, 1080}};
    EXPECT_FALSE(checkedWindowPlacement("0", "0", "0", "800", "600", one).maximized);
    EXPECT_TRUE(checkedWindowPlacement("1", "0", "0", "800", "600", one).maximized);
    EXPECT_TRUE(checkedWindowPlacement("2", "0", "0", "800", "600", one).maximized);
    EXPECT_TRUE(checkedWindowPlacement("x", "0", "0", "800", "600", one).maximized);
}

TEST_F(WithSettings, MaximizingKeepsTheLastNormalRectangle) {
    saveWindowPlacement(settings, false, false, 11, 22, 640, 480);
    saveWindowPlacement(settings, false, true, 0, 0, 1920, 1040);
    saveWindowPlacement(settings, true, false, 0, 0, 10, 10);  // minimized: nothing
    EXPECT_EQ(settings.setting("window.state", retrieveValueOnly), "2");
    EXPECT_EQ(settings.setting("window.left", retrieveValueOnly), "11");
    EXPECT_EQ(settings.setting("window.width", retrieveValueOnly), "640");
    const WindowPlacement p = storedWindowPlacement(settings, {{0, 0, 1920, 1080}});
    EXPECT_TRUE(p.maximized);
    EXPECT_EQ(p.top, 22);
    EXPECT_EQ(p.height, 480);
}

TEST(UpdateCheck, VersionsAreComparedPartByPart) {
    struct Case { const char *a, *b; int result; } cases[] = {
        {"5.10", "5.9", 1}, {"5.9", "5.10", -1}, {"5.100", "5.10", 1}, {"5.1", "5.1.0", 0},
        {"5.1.1", "5.1", 1}, {"26.13", "26.13", 0}, {"6", "5.99", 1}, {"0.1.0", "0.0.9", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(compareVersions(c.a, c.b), c.result) << c.a << " vs " << c.b;
    EXPECT_EQ(leadingVersion("  5.10.2\r\n"), "5.10.2");
    EXPECT_EQ(leadingVersion("5.10."), "5.10");
    EXPECT_EQ(leadingVersion("<html>5.1"), "");
}

TEST(UpdateCheck, AnswersThatAreNoVersionCountAsFailedChecks) {
    EXPECT_EQ(interpretUpdateAnswer(true, 200, "5.11\n", "5.10").kind, UpdateAnswer::Newer);
    EXPECT_EQ(interpretUpdateAnswer(true, 200, "5.10", "5.10").kind, UpdateAnswer::UpToDate);
    EXPECT_EQ(interpretUpdateAnswer(true, 200, "5.9", "5.10").kind, UpdateAnswer::UpToDate);
    EXPECT_EQ(interpretUpdateAnswer(true, 200, "", "5.10").kind, UpdateAnswer::Failed);
    EXPECT_EQ(interpretUpdateAnswer(true, 200, "Service unavailable", "5.10").kind, UpdateAnswer::Failed);
    EXPECT_EQ(interpretUpdateAnswer(true, 404, "9.9 not found", "5.10").kind, UpdateAnswer::Failed);
    EXPECT_EQ(interpretUpdateAnswer(false, 0, "", "5.10").kind, UpdateAnswer::Failed);
}

TEST(UpdateCheck, AutomaticCheckRunsOncePerDayAndOnlyWhenAllowed) {
    TempDir dir;
    ProgramSettings settings(std::string(dir / "dravona-config.xml"));
    EXPECT_TRUE(updateCheckDue(settings, false, "0503"));  // first start: both settings written
    EXPECT_EQ(settings.setting("CheckForUpdates", retrieveValueOnly), "1");
    EXPECT_EQ(settings.setting("LastCheckForUpdates", retrieveValueOnly), "0503");
    EXPECT_FALSE(updateCheckDue(settings, false, "0503"));  // second start of the day
    EXPECT_TRUE(updateCheckDue(settings, true, "0503"));    // asked for: always
    EXPECT_TRUE(updateCheckDue(settings, false, "0603"));
    settings.saveSetting("CheckForUpdates", "0");
    EXPECT_FALSE(updateCheckDue(settings, false, "0703"));
    EXPECT_TRUE(updateCheckDue(settings, true, "0703"));

    recordUpdateCheck(settings, UpdateAnswer{}, "0803");  // a failed check: asked again next time
    EXPECT_EQ(settings.setting("LastCheckForUpdates", retrieveValueOnly), "0503");
    recordUpdateCheck(settings, UpdateAnswer{UpdateAnswer::UpToDate, "0.1"}, "0803");
    EXPECT_EQ(settings.setting("LastCheckForUpdates", retrieveValueOnly), "0803");
}

TEST(UpdateCheck, AgainstTheVersionEndpoint) {
    TempDir dir;
    const std::string log = dir / "query.txt";
    ::setenv("VERSION_LOG", log.c_str(), 1);
    PhpServer server({}, {std::string(DRAVONA_FIXTURES) + "/mainwindow/version-router.php"}, 2);
    ::unsetenv("VERSION_LOG");
    ASSERT_TRUE(server.running());
    struct Case { const char* site; UpdateAnswer::Kind kind; const char* version; } cases[] = {
        {"/newer/", UpdateAnswer::Newer, "0.10.0"},  // 0.10 is newer than 0.1 (and than 0.9)
        {"/equal/", UpdateAnswer::UpToDate, "0.1.0"},
        {"/older/", UpdateAnswer::UpToDate, "0.0.9"},
        {"/empty/", UpdateAnswer::Failed, ""},
        {"/missing/", UpdateAnswer::Failed, ""},
        {"/text/", UpdateAnswer::Failed, ""},
        {"/huge/", UpdateAnswer::Failed, ""},  // no version answer is that long: not read on
    };
    for (const auto& c : cases) {
        const UpdateAnswer a = requestUpdateInfo(server.url(c.site), "0.1.0", 10);
        EXPECT_EQ(a.kind, c.kind) << c.site;
        if (c.kind != UpdateAnswer::Failed) EXPECT_EQ(a.version, c.version) << c.site;
    }
    // The query names the running version and a nonce that changes with every request.
    requestUpdateInfo(server.url("/equal/"), "0.1.0", 10);
    const std::string first = dravona::testing::readFile(log);
    requestUpdateInfo(server.url("/equal/"), "0.1.0", 10);
    const std::string second = dravona::testing::readFile(log);
    EXPECT_EQ(first.rfind("cv=0.1.0&rnd=", 0), 0u) << first;
    EXPECT_NE(first, second);
}

TEST(UpdateCheck, GivesUpAfterItsTimeout) {
    PhpServer server({}, {std::string(DRAVONA_FIXTURES) + "/mainwindow/version-router.php"}, 2);
    ASSERT_TRUE(server.running());
    EXPECT_EQ(requestUpdateInfo(server.url("/slow/"), "0.1.0", 1).kind, UpdateAnswer::Failed);
}

TEST(HelpTopics, RecordsWithQuotesCommasAndParagraphs) {
    const std::string file =
        "intro,\"Welcome\",\"First, second%%Third\"\r\n"
        "para,\"P\",\"%%starts with a break\nand a line feed\"\r\n"
        "intro,\"Second intro\",\"never reached\"\r\n"
        // Unquoted, the text ends at its first comma and the rest is read as the next record.
        "plain,Plain title,cut here, tail1, tail2, tail3\r\n";
    struct Case { const char *id, *title, *text; bool found; } cases[] = {
        {"intro", "Welcome", "First, second\r\n\r\nThird", true},
        {"plain", "Plain title", "cut here", true},
        {"tail1", "tail2", "tail3", true},
        {"para", "P", "\r\n\r\nstarts with a break and a line feed", true},
        {"Intro", "", noHelpTopicText, false},  // ids are compared exactly
        {"nothing", "", noHelpTopicText, false},
    };
    for (const auto& c : cases) {
        const auto t = findHelpTopic(file, c.id);
        ASSERT_TRUE(t) << c.id;
        EXPECT_EQ(t->found, c.found) << c.id;
        EXPECT_EQ(t->title, c.title) << c.id;
        EXPECT_EQ(t->text, c.text) << c.id;
    }
}

TEST(HelpTopics, AMissingTopicEndsWithoutAFallbackAndADamagedFileIsAnError) {
    // A file without any fallback topic: the look-up of an unknown id ends with the fixed text.
    const auto none = findHelpTopic("a,\"A\",\"text\"\r\n", "missing");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->found);
    EXPECT_EQ(none->text, noHelpTopicText);
    EXPECT_TRUE(findHelpTopic("", "x"));
    EXPECT_FALSE(findHelpTopic("a,\"A\"", "x"));  // ends inside a record
    EXPECT_FALSE(readHelpTopic("/nonexistent/con_help", "x"));
}

TEST(HelpTopics, TheInstalledFileReads) {
    const auto t = readHelpTopic(std::string(DRAVONA_INSTALLATION) + "/con_help", "noRename");
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->found);
    EXPECT_FALSE(t->title.empty());
}

TEST_F(WithSettings, PreferencesKeepTheirDefaultsAndLimits) {
    Preferences p = loadPreferences(settings, "32");
    EXPECT_TRUE(p.checkForUpdates);
    EXPECT_TRUE(p.showStartup);
    EXPECT_EQ(p.defaultFieldDataType, 14);
    EXPECT_EQ(p.defaultFieldLength, "40");
    EXPECT_EQ(p.defaultEncoding, 2);
    EXPECT_EQ(p.maxPages, "150");
    EXPECT_EQ(p.toolbarIconsSize, "32");
    EXPECT_TRUE(p.separateDV);
    EXPECT_FALSE(p.noArrayTrim);
    EXPECT_EQ(settings.setting("separateDV", retrieveValueOnly), "1");
    EXPECT_EQ(settings.setting("disable_array_trim", retrieveValueOnly), "");  // read without storing

    struct Case { const char *typed, *stored; } pages[] = {{"5", "10"}, {"abc", "10"}, {"10", "10"}, {"250", "250"}};
    for (const auto& c : pages) {
        p.maxPages = c.typed;
        storePreferences(settings, p);
        EXPECT_EQ(p.maxPages, c.stored) << c.typed;
        EXPECT_EQ(settings.setting("MaxPagesInPageNavDropDown", retrieveValueOnly), c.stored) << c.typed;
    }
    p.defaultFieldLength = "abc";
    p.showStartup = false;
    p.toolbarIconsSize = "48";  // neither option: the stored size stays
    storePreferences(settings, p);
    EXPECT_EQ(settings.setting("DefaultFieldLength", retrieveValueOnly), "0");
    EXPECT_EQ(settings.setting("No Startup", retrieveValueOnly), "1");
    EXPECT_EQ(settings.setting("toolbarIconsSize", retrieveValueOnly), "32");
    p.defaultFieldLength = "25.5";
    storePreferences(settings, p);
    EXPECT_EQ(settings.setting("DefaultFieldLength", retrieveValueOnly), "25.5");
}
