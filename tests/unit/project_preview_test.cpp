#include <gtest/gtest.h>

#include "project/AppPreview.h"
#include "project/EncodingFonts.h"
#include "project/Settings.h"
#include "project_test_support.h"

using namespace dravona;

using PreviewTest = dravona::testing::WithSettings;

TEST_F(PreviewTest, UrlOfTheOutputFolder) {
    struct Case { const char* root; const char* base; const char* out; std::optional<std::string> url; } cases[] = {
        {"/srv/www", "http://localhost", "/srv/www/shop", "http://localhost/shop/"},
        {"/srv/www/", "http://localhost/", "/srv/www/shop/", "http://localhost/shop/"},
        {" /srv/www ", " http://localhost:8080/apps ", "/srv/www/a/my shop", "http://localhost:8080/apps/a/my%20shop/"},
        {"/srv/www", "http://localhost", "/srv/www", "http://localhost/"},
        {"/srv/www", "http://localhost", "/srv/www-old/shop", std::nullopt},  // whole folder names only
        {"/srv/www", "http://localhost", "/home/srv/www/shop", std::nullopt},
        {"/srv/www", "", "/srv/www/shop", std::nullopt},
        {"", "http://localhost", "/srv/www/shop", std::nullopt},
        {"/srv/www", "http://localhost", "", std::nullopt},
    };
    for (const auto& c : cases) {
        settings.saveSetting("LocalhostDocRoot", c.root);
        settings.saveSetting("LocalhostBaseURL", c.base);
        EXPECT_EQ(appPreviewUrl(settings, c.out), c.url) << c.root << " | " << c.out;
    }
    settings.saveSetting("LocalhostBaseURL", "");
    settings.saveSetting("LocalhostDocRoot", "/srv/www");
    EXPECT_TRUE(isOutputUnderDocRoot(settings, "/srv/www/shop"));   // the preview is offered, the URL is missing
    EXPECT_FALSE(isOutputUnderDocRoot(settings, "/srv/WWW/shop"));  // file names keep their case here
}

TEST_F(PreviewTest, CommandStates) {
    settings.saveSetting("LocalhostDocRoot", dir.path);
    std::string out = dir / "app";
    auto c = appPreviewCommands(settings, true, out, 3, 2);
    EXPECT_FALSE(c.viewAppFiles);  // the folder does not exist
    EXPECT_FALSE(c.upload);
    EXPECT_TRUE(c.previewApp);
    EXPECT_TRUE(c.tableCopyAsMarkdown);
    EXPECT_TRUE(c.projectCopyAsMarkdown);
    std::filesystem::create_directories(out);
    c = appPreviewCommands(settings, true, dir.path, 0, 0);
    EXPECT_TRUE(c.viewAppFiles);
    EXPECT_FALSE(c.tableCopyAsMarkdown);
    EXPECT_FALSE(c.projectCopyAsMarkdown);
    auto closed = appPreviewCommands(settings, false, dir.path, 5, 5, AppPreviewCommands{true, true, true, true, false});
    EXPECT_FALSE(closed.viewAppFiles || closed.upload || closed.previewApp);
    EXPECT_TRUE(closed.tableCopyAsMarkdown);  // the markdown items keep their state
    EXPECT_FALSE(closed.projectCopyAsMarkdown);
}

TEST(ProjectEncodingFonts, Table) {
    struct Case { const char* enc; const char* font; int charset; } cases[] = {
        {"shift_jis", "MS UI Gothic", 128}, {"Windows-1255", "David", 177}, {"Windows-874", "Angsana New", 222},
        {"UTF-8", "Lucida Sans Unicode", 0}, {"utf-8", "Arial", 0},          {"iso-8859-1", "Arial", 0},
        {"big5", "MingLiu", 136},
    };
    for (auto c : cases) {
        EXPECT_EQ(fontForCharset(c.enc), c.font) << c.enc;
        EXPECT_EQ(charsetNumberForEncoding(c.enc), c.charset) << c.enc;
    }
}
