#include <gtest/gtest.h>
#include <sys/stat.h>

#include <pugixml.hpp>

#include "project/Settings.h"
#include "project_test_support.h"

using namespace dravona;
using namespace dravona::testing;

namespace {
struct AbortCalled {};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { settings.setSettingsAbortHandler([] { throw AbortCalled{}; }); }
    // The names of the root's children, in file order.
    std::vector<std::string> elementNames() {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file(path.c_str()));
        std::vector<std::string> names;
        for (auto e : doc.child("settings").children()) names.push_back(e.name());
        return names;
    }
    TempDir dir;
    std::string path = dir / "config/dravona-config.xml";
    ProgramSettings settings{path};
    CapturingSink sink;
};
}  // namespace

TEST_F(SettingsTest, MissingFileIsCreatedPrivateWithEmptyMigratedNames) {
    EXPECT_EQ(settings.RegisteryGetSetting("No Startup", "0"), "0");
    auto names = elementNames();
    ASSERT_EQ(names.size(), 39u);
    EXPECT_EQ(names.front(), "recentFile0");
    EXPECT_EQ(names[10], "No_Startup");
    EXPECT_EQ(names.back(), "MaxPagesInPageNavDropDown");
    pugi::xml_document doc;
    doc.load_file(path.c_str());
    EXPECT_STREQ(doc.child("settings").child("No_Startup").text().get(), "0");
    EXPECT_STREQ(doc.child("settings").child("thumbTVWidth").text().get(), "");

    struct stat st{};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(SettingsTest, ReadWriteRules) {
    // A stored empty value takes the default; an empty default stores nothing new.
    EXPECT_EQ(settings.RegisteryGetSetting("thumbTVWidth", "50"), "50");
    EXPECT_EQ(settings.RegisteryGetSetting("thumbTVWidth", "70"), "50");
    EXPECT_EQ(settings.RegisteryGetSetting("recentFile3", ""), "");
    // Reading a missing name without a value creates nothing.
    EXPECT_EQ(settings.setting("neverWritten", retrieveValueOnly), "");
    // Names are case-sensitive: a second element.
    settings.saveSetting("uiLang", "german");
    EXPECT_EQ(settings.RegisteryGetSetting("UILANG", "english"), "english");
    EXPECT_EQ(settings.setting("uiLang", retrieveValueOnly), "german");
    auto names = elementNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "neverWritten"), 0);
    EXPECT_EQ(names[names.size() - 2], "uiLang");
    EXPECT_EQ(names.back(), "UILANG");

    // Values survive a fresh start.
    settings.saveSetting("LocalhostDocRoot", "/srv/www & <more>");
    settings.saveSetting("odd", "a]]>b");
    settings.unloadSettings();
    EXPECT_EQ(settings.setting("LocalhostDocRoot", retrieveValueOnly), "/srv/www & <more>");
    EXPECT_EQ(settings.setting("odd", retrieveValueOnly), "a]]>b");
    EXPECT_EQ(settings.setting("uiLang", retrieveValueOnly), "german");
    EXPECT_NE(readFile(path).find("<![CDATA["), std::string::npos);
}

TEST_F(SettingsTest, UnchangedValueDoesNotRewriteTheFile) {
    settings.saveSetting("AutoSave", "1");
    struct stat before{};
    stat(path.c_str(), &before);
    writeFile(path, readFile(path) + "<!-- marker -->");  // a rewrite would drop it
    settings.saveSetting("AutoSave", "1");
    EXPECT_NE(readFile(path).find("marker"), std::string::npos);
    settings.saveSetting("AutoSave", "0");
    EXPECT_EQ(readFile(path).find("marker"), std::string::npos);
}

TEST_F(SettingsTest, TextAroundTheSettingsElementIsIgnored) {
    std::filesystem::create_directories(dir / "config");
    writeFile(path, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<settings><a>1</a><b><![CDATA[x&y]]></b></settings>\r\n");
    EXPECT_EQ(settings.setting("a", retrieveValueOnly), "1");
    EXPECT_EQ(settings.setting("b", retrieveValueOnly), "x&y");
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(SettingsTest, CorruptFilesEndTheProgramAfterTheMessage) {
    struct Case { std::string content, firstLine; } cases[] = {
        {"", "Could not find <settings>...</settings> in the file"},
        {"<settings/>", "Could not find <settings>...</settings> in the file"},
        {"<settings a=\"1\"><x>1</x></settings>", "Could not find <settings>...</settings> in the file"},
        {"<settings><x>1</settings>", "Error loading <settings> content from"},
        {"garbage", "Could not find <settings>...</settings> in the file"},
    };
    std::filesystem::create_directories(dir / "config");
    for (const auto& c : cases) {
        writeFile(path, c.content);
        settings.unloadSettings();
        sink.messages.clear();
        EXPECT_FALSE(settings.loadProgramSettings(sink)) << c.content;
        ASSERT_EQ(sink.messages.size(), 1u) << c.content;
        const auto& m = sink.messages[0];
        EXPECT_EQ(m.icon, MessageIcon::Critical);
        EXPECT_EQ(m.text, "Error -2147219282: " + c.firstLine + "\r\n" + path +
                              "\r\n\r\nThe file might be corrupted. You can fix this issue by deleting the file."
                              "\r\n\r\nDravona will abort now.");
        // An access that comes anyway ends the program too, and the file is left alone.
        EXPECT_THROW(settings.setting("x", "2"), AbortCalled);
        EXPECT_EQ(readFile(path), c.content);
    }
}

TEST_F(SettingsTest, NamesTheFileCannotHoldAreRefused) {
    ASSERT_TRUE(settings.loadProgramSettings(sink));
    settings.saveSetting("fine.name-1", "v");
    for (const char* bad : {"1abc", "a<b", "a/b", "", "xmlThing"}) {
        sink.messages.clear();
        EXPECT_EQ(settings.setting(bad, "v"), "") << bad;
        EXPECT_EQ(sink.messages.size(), 1u) << bad;
    }
    settings.unloadSettings();
    EXPECT_TRUE(settings.loadProgramSettings(sink));
    EXPECT_EQ(settings.setting("fine.name-1", retrieveValueOnly), "v");
}

TEST_F(SettingsTest, FailedWriteKeepsTheOldFileAndTheValueInMemory) {
    settings.saveSetting("a", "1");
    std::string before = readFile(path);
    std::filesystem::permissions(dir / "config", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    settings.saveSetting("a", "2");
    std::filesystem::permissions(dir / "config", std::filesystem::perms::owner_all);
    if (geteuid() != 0) EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(settings.setting("a", retrieveValueOnly), "2");
}
