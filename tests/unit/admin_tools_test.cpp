// The maintenance pages of the administration area: what their generators put into them from the
// project, and that every variant is valid PHP.

#include <ctime>
#include <string>

#include "generators/admin/AdminTools.h"
#include "generators/admin/ToolPages.h"
#include "generators/TextSlots.h"
#include "support/ModelBuilders.h"
#include "tests/unit/support/UnitTest.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

MyField* imageField(MyTable* t, const std::string& name) {
    MyField* f = test::addField(t, name, dtVarChar, 40);
    f->pAllowImageUpload = true;
    return f;
}

// Tables with and without thumbnail fields, and names and folders that need quoting in PHP.
void buildProject() {
    test::freshProject();
    MyTable* plain = test::addKeyedTable("plain");
    MyField* big = imageField(plain, "big");  // a detail-view image without a size has no thumbnail
    big->pDetailImage = true;

    MyTable* docs = test::addKeyedTable("it's docs");
    MyField* photo = imageField(docs, "photo");
    photo->pTableImage = true;
    photo->thumbTVWidth = 40;
    photo->thumbTVHeight = 30;
    MyField* scan = imageField(docs, "scan");  // only the detail view has a thumbnail
    scan->pDetailImage = true;
    scan->thumbDVWidth = 200;
    scan->pUploadDirectory = "up\\loads'x";
    MyField* hidden = imageField(docs, "hidden");  // a size, but the table view shows no image
    hidden->thumbTVWidth = 40;
}

class AdminTools : public ::testing::Test {
protected:
    void SetUp() override { buildProject(); }
    std::string lint(const std::string& name, const std::string& text) { return lintText(name, crLf(text)); }
    TempDir tmp;
};

TEST_F(AdminTools, ThumbnailPageListsTheThumbnailFieldsOfEachTable) {
    const std::string page = pageRebuildThumbnailsText(*db, true);
    EXPECT_TRUE(contains(page,
                         "\t$p = [\n"
                         "\t\t'it\\'s docs' => [\n"
                         "\t\t\t'photo' => '../' . getUploadDir(''),\n"
                         "\t\t\t'scan' => '../' . getUploadDir('up\\\\loads\\'x'),\n"
                         "\t\t],\n"
                         "\t];\n"))
        << page;
    EXPECT_FALSE(contains(page, "'plain'"));
    EXPECT_FALSE(contains(page, "'hidden'"));

    // Without the run's flag the map stays empty, and so does it for a project without thumbnails.
    EXPECT_TRUE(contains(pageRebuildThumbnailsText(*db, false), "\t$p = [\n\t];\n"));
    test::freshProject();
    test::addKey(test::addTable("plain"), "id");
    EXPECT_TRUE(contains(pageRebuildThumbnailsText(*db, true), "\t$p = [\n\t];\n"));
}

TEST_F(AdminTools, ServerStatusPageFollowsItsSwitch) {
    const std::string on = pageServerStatusText(true, "1.2.3", "12/13/26 10:11:12");
    EXPECT_TRUE(contains(on, "\t$dravona_version = '1.2.3';\n\t$generated_ts = '12/13/26 10:11:12';\n"));
    EXPECT_TRUE(contains(on, "phpinfo("));
    EXPECT_TRUE(contains(on, "id=\"export-json\""));

    // Switched off: the administration frame under the page's title and nothing else.
    EXPECT_EQ(pageServerStatusText(false, "1.2.3", "x"), toolPageText({"server status", ""}));
    EXPECT_TRUE(on.starts_with("<?php\n\t$dravona_version = '1.2.3';\n"));
    EXPECT_TRUE(contains(on, "\trequire(__DIR__ . '/incCommon.php');\n\t$GLOBALS['page_title'] = $Translation['server status'];\n"));

    // A time written with quotes or a backslash stays one PHP literal.
    EXPECT_TRUE(contains(pageServerStatusText(true, "1.2.3", "13.12.'26 \\ 10"), "$generated_ts = '13.12.\\'26 \\\\ 10';"));

    std::tm t{};
    t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 13, t.tm_hour = 10, t.tm_min = 11, t.tm_sec = 12, t.tm_isdst = -1;
    EXPECT_EQ(generationTimeText(std::mktime(&t)), "12/13/26 10:11:12");  // the C locale's own format
}

TEST_F(AdminTools, EveryPageIsValidPhp) {
    const std::pair<std::string, std::string> pages[] = {
        {"pageRebuildThumbnails.php", pageRebuildThumbnailsText(*db, true)},
        {"pageRebuildThumbnails-none.php", pageRebuildThumbnailsText(*db, false)},
        {"pageServerStatus.php", pageServerStatusText(true, "1.2.3", "it's 10:11")},
        {"pageServerStatus-off.php", pageServerStatusText(false, "1.2.3", "")},
        {"pageRebuildFields.php", pageRebuildFieldsText()},
        {"pageQueryLogs.php", pageQueryLogsText()},
        {"pageUpdateCalculatedFields.php", pageUpdateCalculatedFieldsText()},
    };
    for (const auto& [name, text] : pages) {
        EXPECT_EQ(lint(name, text), "") << name;
        EXPECT_FALSE(contains(text, "{{")) << name;
        EXPECT_TRUE(contains(text, "\trequire(__DIR__ . '/incCommon.php');\n")) << name;
        EXPECT_TRUE(text.ends_with("\tinclude(__DIR__ . '/incFooter.php');\n")) << name;
    }
    EXPECT_FALSE(contains(pageQueryLogsText(), "page_title"));
}

}  // namespace
