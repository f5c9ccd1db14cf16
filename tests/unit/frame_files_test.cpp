// The page frame, hook stubs, resource copies and web-app files that every generated application gets.

#include <algorithm>
#include <optional>
#include <regex>
#include <set>

#include "generators/pages/DoDataListPhp.h"
#include "generators/pages/DoHeaderFooter.h"
#include "generators/pages/DoHooks.h"
#include "generators/pages/DoIndexHtml.h"
#include "generators/pages/DoLink.h"
#include "generators/pages/DoManifestJson.h"
#include "generators/pages/DoPWAOffline.h"
#include "generators/pages/DoResources.h"
#include "generators/pages/DoServiceWorker.h"
#include "generators/pages/DoThumbnail.h"
#include "project/OutputFolders.h"
#include "project/Paths.h"
#include "support/ModelBuilders.h"
#include "tests/support/TestGeneration.h"
#include "tests/unit/support/UnitTest.h"

using dravona::testing::CapturingSink;

namespace {

// A project with what the frame files look at: image fields with and without thumbnails, upload and
// web-link fields with defaults that need escaping, a web-link lookup, and names to quote.
void buildProject() {
    test::freshProject();
    MyTable* sites = test::addKeyedTable("sites");
    test::addWebLink(sites, "url");

    MyTable* docs = test::addTable("docs");
    MyField* photo = test::addField(docs, "photo", dtVarChar, 40);
    photo->pAllowImageUpload = true;
    photo->pTableImage = true;
    photo->thumbTVWidth = 0;
    photo->thumbTVHeight = 50;
    test::addWebLink(docs, "site")->pDefault = "http://example.com/it's\\here";
    test::addKey(docs, "id");
    test::addLookup(docs, "ref", "sites", "id", "url")->pLinkBehavior = 2;
    MyField* ro = test::addField(docs, "ro", dtVarChar, 10);
    ro->pReadOnly = true;
    MyField* full = test::addField(docs, "full", dtVarChar, 40);
    full->pDetailImage = true;  // no size: no thumbnail
}

class FrameFiles : public ::testing::Test {
protected:
    void SetUp() override {
        buildProject();
        dravona::testing::testGeneration().genFiles.clear();
        dravona::testing::testGeneration().generationLog.clear();
    }
    void TearDown() override {
        ctx_.reset();
        dravona::testing::testGeneration().generationLog.clear();
        setInstallationFolder("");
    }
    // A run context on the output folder that replaces every file, with the installation folder
    // the test set last.
    RunContext& ctx(int overwriteMode = 1) {
        ctx_.reset();
        RunOptions options;
        options.installationFolder = installationFolder();
        ctx_.emplace(*db, out.path, dravona::testing::testGeneration().genFiles, dravona::testing::testGeneration().generationLog, options);
        ctx_->overwriteMode = overwriteMode;
        ctx_->errorSink = &sink;
        return *ctx_;
    }
    std::optional<RunContext> ctx_;
    // Publishes what the run wrote so far: the output holds it once the run commits.
    void publish() {
        if (ctx_) ctx_->commit();
    }
    std::string readFile(const std::string& path) {
        publish();
        return dravona::testing::readFile(path);
    }
    std::string lint(const std::string& name, const std::string& text) { return lintText(name, crLf(text)); }
    TempDir out, tmp;
    CapturingSink sink;
};

}  // namespace

TEST_F(FrameFiles, EveryPhpFilePassesLintAndTheWorkerPassesNodeCheck) {
    std::vector<std::pair<std::string, std::string>> files{
        {"header-pwa.php", headerPhpText("UTF-8", true)},
        {"header-plain.php", headerPhpText("", false)},
        {"footer.php", footerPhpText()},
        {"thumbnail.php", thumbnailPhpText(*db, true)},
        {"thumbnail-none.php", thumbnailPhpText(*db, false)},
        {"link.php", linkPhpText(*db)},
        {"manifest-on.php", manifestJsonText(true)},
        {"manifest-off.php", manifestJsonText(false)},
        {"pwa-offline.php", pwaOfflineText()},
    };
    for (bool docs : {false, true})
        for (auto& [name, text] : hookStubs(*db, docs)) files.emplace_back((docs ? "doc-" : "") + name, text);
    for (const auto& [name, text] : files) EXPECT_EQ(lint(name, text), "") << name;

    std::tm t{};
    t.tm_year = 124, t.tm_mon = 0, t.tm_mday = 2, t.tm_hour = 3, t.tm_min = 4, t.tm_sec = 5;
    writeFile(tmp / "service-worker.js", crLf(serviceWorkerText(t)));
    auto check = runCommand("node --check " + shellQuote(tmp / "service-worker.js"));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(serviceWorkerText(t).find("CACHE_PREFIX + 'v20240102030405'; // vYYYYMMDDHHMMSS"), std::string::npos);
}

TEST_F(FrameFiles, HeaderFollowsEncodingAndWebAppSwitch) {
    struct Case {
        std::string encoding;
        bool pwa;
        bool charset;
    } cases[] = {{"", false, false}, {"us-ascii", true, false}, {"US-ASCII", false, true},
                 {"UTF-8", true, true}, {"utf-8", false, true},  {"windows-1252", true, true}};
    for (const Case& c : cases) {
        const std::string h = headerPhpText(c.encoding, c.pwa);
        SCOPED_TRACE(c.encoding + (c.pwa ? " pwa" : ""));
        EXPECT_EQ(h.find("\t<head>\n\t\t<meta charset=\"<?php echo datalist_db_encoding; ?>\">\n") != std::string::npos,
                  c.charset);
        EXPECT_EQ(h.find("manifest.json.php") != std::string::npos, c.pwa);
        EXPECT_EQ(h.find("navigator.serviceWorker.register") != std::string::npos, c.pwa);
        // without the web app, a service worker left from an earlier version is taken away
        EXPECT_EQ(h.find("navigator.serviceWorker.getRegistrations()") != std::string::npos, !c.pwa);
        EXPECT_EQ(h.find("r.unregister()") != std::string::npos, !c.pwa);
        EXPECT_EQ(h.find("{{"), std::string::npos);
        EXPECT_TRUE(h.ends_with("<!-- Add header template below here .. -->\n\n"));
    }
    EXPECT_TRUE(footerPhpText().ends_with("\t</body>\n</html>"));
    EXPECT_EQ(indexHtmlText().substr(indexHtmlText().size() - 7), "</html>");
}

// The header and footer run through PHP with stand-ins for the include chain: the page is framed,
// Dravona.config is valid JSON and the scripts load in their order; the setup wizard's variant
// leaves out the web-app parts, the translation script and the hook files.
TEST_F(FrameFiles, HeaderAndFooterRenderAPage) {
    for (bool setup : {false, true}) {
        SCOPED_TRACE(setup ? "setup" : "user page");
        TempDir app;
        writeFile(app / "header.php", crLf(headerPhpText("UTF-8", true)));
        writeFile(app / "footer.php", crLf(footerPhpText()));
        fs::create_directories(app / "hooks");
        writeFile(app / "hooks/header-extras.php", "<i id=\"header-extras\"></i>");
        writeFile(app / "hooks/footer-extras.php", "<i id=\"footer-extras\"></i>");
        auto r = runCommand("php -d display_errors=1 -d error_reporting=-1 " +
                            shellQuote(DRAVONA_FIXTURES "/frame/render-frame.php") + " " + shellQuote(app.path) +
                            (setup ? " setup" : ""));
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string& page = r.output;
        EXPECT_EQ(page.find("Warning"), std::string::npos) << page;
        EXPECT_EQ(page.find("Notice"), std::string::npos) << page;

        std::smatch m;
        ASSERT_TRUE(std::regex_search(page, m, std::regex("Dravona\\.config = (\\{[^\\n]*\\})")));
        EXPECT_NE(m[1].str().find("\"imgFolder\":\"images\\/\""), std::string::npos) << m[1];
        EXPECT_NE(m[1].str().find("\"appTitle\":\"Test \\\"App\\\" <\\/script>\""), std::string::npos) << m[1];
        // before setup the administrator's settings have no map key: the page gets an empty one
        EXPECT_NE(m[1].str().find(setup ? "\"googleAPIKey\":\"\"" : "\"googleAPIKey\":\"key<1>\""), std::string::npos) << m[1];

        const std::vector<std::string> order{"jquery-3.7.1.min.js", "moment-with-locales", "jquery.mark",
                                             "bootstrap.min.js",    "select2.min.js",      "bootstrap-timepicker.min.js",
                                             "datepicker.packed.js", "bootstrap-datetimepicker.min.js",
                                             "jquery.hotkeys",      "nicEdit.js",          "Dravona.config",
                                             "<script id=\"post-form-script\"></script>",
                                             "common.js?",          "shortcuts.js?"};
        size_t at = 0;
        for (const auto& s : order) {
            size_t pos = page.find(s, at);
            EXPECT_NE(pos, std::string::npos) << s << " after position " << at;
            if (pos != std::string::npos) at = pos;
        }
        EXPECT_NE(page.find("class=\"users-area container theme-bootstrap theme-compact theme-3d theme-rtl\""),
                  std::string::npos);
        EXPECT_LT(page.find("bootstrap.css?1.0"), page.find("bootstrap-theme.css"));
        EXPECT_LT(page.find("<div class=\"main-content\">"), page.find("page-content"));
        EXPECT_LT(page.find("page-content"), page.find("</div> <!-- /div class=\"main-content\" -->"));
        EXPECT_TRUE(page.ends_with("</html>"));
        EXPECT_EQ(page.find("manifest.json.php") != std::string::npos, !setup);
        EXPECT_EQ(page.find("serviceWorker.register") != std::string::npos, !setup);
        EXPECT_EQ(page.find("lang.js.php?ar123") != std::string::npos, !setup);
        EXPECT_EQ(page.find("id=\"header-extras\"") != std::string::npos, !setup);
        EXPECT_EQ(page.find("id=\"footer-extras\"") != std::string::npos, !setup);
    }
}

TEST_F(FrameFiles, ThumbnailAndLinkListTheirFields) {
    const std::string thumb = thumbnailPhpText(*db, true);
    EXPECT_NE(thumb.find("\t$p = [\n\t\t'docs' => [\n\t\t\t'photo' => getUploadDir(''),\n\t\t],\n\t];\n"),
              std::string::npos);
    EXPECT_NE(thumbnailPhpText(*db, false).find("\t$p = [\n\t];\n"), std::string::npos);

    const std::string link = linkPhpText(*db);
    EXPECT_NE(link.find("\t\t'sites' => [\n\t\t\t'url' => '',\n\t\t\t'primary key' => 'id'\n\t\t],\n"),
              std::string::npos) << link;
    EXPECT_NE(link.find("\t\t'docs' => [\n\t\t\t'photo' => getUploadDir(''),\n\t\t\t'site' => '',\n"
                        "\t\t\t'ref' => 'Lookup: sites::id::url',\n\t\t\t'primary key' => 'id'\n\t\t],\n"),
              std::string::npos) << link;
    EXPECT_NE(link.find("\t$dL = [\n\t\t'docs' => [\n\t\t\t'site' => 'http://example.com/it\\'s\\\\here',\n\t\t],\n\t];"),
              std::string::npos) << link;

    // A web-link lookup whose parent field is an upload names that field too (link.php sends the
    // file from its folder); one whose parent field is neither has no entry of its own.
    MyTable* sites = getTableByName(*db, "sites");
    test::addLookup(sites, "leaflet", "docs", "id", "photo")->pLinkBehavior = 2;
    test::addLookup(sites, "plain", "docs", "id", "ro")->pLinkBehavior = 2;
    EXPECT_NE(linkPhpText(*db).find("\t\t'sites' => [\n\t\t\t'url' => '',\n\t\t\t'leaflet' => 'Lookup: docs::id::photo',\n"
                                    "\t\t\t'plain' => '',\n\t\t\t'primary key' => 'id'\n\t\t],\n"),
              std::string::npos) << linkPhpText(*db);

    // Without served fields both lists are empty.
    test::freshProject();
    test::addKey(test::addTable("plain"), "id");
    const std::string empty = linkPhpText(*db);
    EXPECT_NE(empty.find("\t$p = [\n\t];\n"), std::string::npos);
    EXPECT_NE(empty.find("\t$dL = [\n\t];\n"), std::string::npos);
}

TEST_F(FrameFiles, HookStubsAreWrittenOnlyWhenMissing) {
    fs::create_directories(out / "hooks");
    writeFile(out / "hooks/__global.php", "<?php // the owner's code\n");
    writeFile(out / "hooks/docs.php", "<?php // edited\n");
    db->Tables.Add("evil", "../escape");  // a name that is no file name gets no stub

    EXPECT_EQ(writeMissingHookStubs(ctx()), 5);
    publish();
    for (const char* f : {"header-extras.php", "footer-extras.php", "links-home.php", "links-navmenu.php", "sites.php"})
        EXPECT_TRUE(fs::exists(out / (std::string("hooks/") + f))) << f;
    EXPECT_EQ(fs::file_size(out / "hooks/header-extras.php"), 0u);
    EXPECT_EQ(readFile(out / "hooks/__global.php"), "<?php // the owner's code\n");
    EXPECT_EQ(readFile(out / "hooks/docs.php"), "<?php // edited\n");
    EXPECT_FALSE(fs::exists(out / "escape.php"));
    EXPECT_TRUE(readFile(out / "hooks/sites.php").starts_with("<?php\r\n\t// For help on using hooks"));

    // A second generation, with documentation blocks asked for now, touches nothing.
    writeFile(out / "hooks/sites.php", "<?php // sites edited\n");
    RunContext& withDocs = ctx();
    withDocs.options.writeDocComments = true;
    EXPECT_EQ(writeMissingHookStubs(withDocs), 0);
    EXPECT_EQ(readFile(out / "hooks/sites.php"), "<?php // sites edited\n");

    // The wrapper logs one entry for the work.
    fs::remove(out / "hooks/links-home.php");
    DoHooks(ctx());
    publish();
    EXPECT_TRUE(fs::exists(out / "hooks/links-home.php"));
    ASSERT_FALSE(dravona::testing::testGeneration().generationLog.empty());
    EXPECT_EQ(dravona::testing::testGeneration().generationLog.last().text, std::string(kHooksLogEntryStart) + " Done.");
    EXPECT_TRUE(sink.messages.empty());

    // A stub the same run wrote already counts as there, before it reaches the folder.
    fs::remove(out / "hooks/sites.php");
    RunContext& same = ctx();
    same.save("hooks/sites.php", "<?php // written earlier in the run\n", {Replace::Always, Logging::Silent});
    EXPECT_EQ(writeMissingHookStubs(same), 0);
    EXPECT_EQ(readFile(out / "hooks/sites.php"), "<?php // written earlier in the run\r\n");
}

// A hook reached through a link is the owner's even while the link leads nowhere (a shared folder
// not mounted now): no stub takes its place.
TEST_F(FrameFiles, AHookLinkWhoseTargetIsMissingIsKept) {
    fs::create_directories(out / "hooks");
    const std::string missing = out / "unmounted/links-home.php";
    fs::create_symlink(missing, out / "hooks/links-home.php");
    writeMissingHookStubs(ctx());
    publish();
    EXPECT_TRUE(fs::is_symlink(out / "hooks/links-home.php"));
    EXPECT_EQ(fs::read_symlink(out / "hooks/links-home.php"), missing);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(fs::exists(out / "hooks/links-navmenu.php"));  // the others are written
}

TEST_F(FrameFiles, TableHookStubShapeAndFieldLists) {
    test::freshProject();
    MyTable* t = test::addTable("orders");
    MyField* key = test::addKey(t, "id");
    key->pReadOnly = true;
    MyField* hidden = test::addField(t, "secret", dtVarChar, 10);
    hidden->pHideInDetailView = true;
    test::addField(t, "name", dtVarChar, 10);

    const std::string plain = tableHooksText(*t, false);
    EXPECT_NE(plain.find("\t\treturn $query;\n\t}\n\tfunction orders_batch_actions(&$args) {\n"), std::string::npos);
    EXPECT_TRUE(plain.ends_with("\t\treturn [];\n\t}\n"));
    for (const char* fn : {"_init", "_header", "_footer", "_before_insert", "_after_insert", "_before_update",
                           "_after_update", "_before_delete", "_after_delete", "_dv", "_csv", "_batch_actions"})
        EXPECT_NE(plain.find(std::string("\tfunction orders") + fn + "("), std::string::npos) << fn;

    const std::string docs = tableHooksText(*t, true);
    EXPECT_TRUE(docs.starts_with("<?php\n\n\t/**\n\t * @file\n"));
    EXPECT_NE(docs.find("\t}\n\t/**\n\t * Called when displaying the table view"), std::string::npos);
    struct {
        const char* after;
        const char* list;
    } lists[] = {{"to be inserted into the new record.", "\t *     $data['name']\n"},
                 {"that were inserted into the new record.", "\t *     $data['secret'], $data['name']\n"},
                 {" * Called before executing the update query.", "\t *     $data['name']\n"},
                 {"before executing the ownership update query.", "\t *     $data['id'], $data['secret'], $data['name']\n"}};
    for (const auto& l : lists) {
        size_t at = docs.find(l.after);
        ASSERT_NE(at, std::string::npos) << l.after;
        size_t pos = docs.find("For this table, the array items are:\n", at);
        ASSERT_NE(pos, std::string::npos);
        pos = docs.find('\n', pos) + 1;
        EXPECT_EQ(docs.substr(pos, std::string(l.list).size()), l.list) << l.after;
    }
    const std::string global = globalHooksText(true);
    EXPECT_TRUE(global.starts_with("<?php\n\t/**\n\t * @file\n"));
    EXPECT_NE(global.find("\t * @return none\n\t */\n\tfunction sendmail_handler(&$pm) {"), std::string::npos);
}

// A fake installation shows which table icons travel with the application.
TEST_F(FrameFiles, ResourceCopiesAndTableIcons) {
    TempDir inst;
    const std::string icons = inst / "files/resources/table_icons";
    fs::create_directories(icons);
    fs::create_directories(inst / "files/resources/lib/sub");
    for (const char* f : {"a.png", "b.png", "administrator.png", "index.html", "license.txt"})
        writeFile(icons + "/" + f, f);
    writeFile(inst / "files/resources/lib/Request.php", "new");
    writeFile(inst / "files/resources/lib/sub/x.php", "x");
    writeFile(inst / "files/resources/lib/secret.txt", "secret");
    fs::create_directories(inst / "files/resources/table_icons/sub");
    writeFile(inst / "files/resources/table_icons/sub/c.png", "c");
    setInstallationFolder(inst.path);

    test::freshProject();
    for (const char* icon : {"a.png", "a.png", "", "missing.png", "../lib/secret.txt", "sub/c.png", "/etc/passwd"})
        test::addTable(std::string("t") + std::to_string(db->Tables.Count()))->tableIcon = icon;

    DoResources(ctx(), "table_icons");
    publish();
    EXPECT_EQ(dravona::testing::testGeneration().generationLog.last().text, "Copying table_icons files ... Done.");
    std::set<std::string> copied;
    for (const auto& e : fs::recursive_directory_iterator(out / "resources/table_icons"))
        copied.insert(fs::relative(e.path(), out / "resources/table_icons").generic_string());
    EXPECT_EQ(copied, (std::set<std::string>{"a.png", "administrator.png", "index.html", "license.txt"}));

    // Any other folder is copied whole, over what is there; files only in the output stay.
    fs::create_directories(out / "resources/lib");
    writeFile(out / "resources/lib/Request.php", "old");
    writeFile(out / "resources/lib/mine.php", "mine");
    DoResources(ctx(2), "lib");  // the copies do not follow the overwrite mode
    EXPECT_EQ(dravona::testing::testGeneration().generationLog.last().text, "Copying lib files ... Done.");
    EXPECT_EQ(readFile(out / "resources/lib/Request.php"), "new");
    EXPECT_EQ(readFile(out / "resources/lib/sub/x.php"), "x");
    EXPECT_EQ(readFile(out / "resources/lib/mine.php"), "mine");

    EXPECT_THROW(DoResources(ctx(), "moment"), std::runtime_error);
    EXPECT_TRUE(isInstalledTableIcon(icons, "b.png"));
    for (const char* bad : {"", ".", "..", "sub", "sub/c.png", "..\\a.png", "nothere.png"})
        EXPECT_FALSE(isInstalledTableIcon(icons, bad)) << bad;
}

TEST_F(FrameFiles, ThemeCheckAndStaticCopies) {
    TempDir inst;
    fs::create_directories(inst / "files/resources/initializr/css");
    writeFile(inst / "files/resources/initializr/css/cosmo.css", "x");
    for (const std::string& name : frameStaticFiles()) writeFile(inst / ("files/" + name), name);
    writeFile(inst / "files/toolTips.js", "tips");
    writeFile(inst / "files/helpBg.gif", "bg");
    writeFile(inst / "files/stop_icon.gif", "stop");
    writeFile(inst / "files/blank.gif", "blank");
    setInstallationFolder(inst.path);
    makeInternalFolders(out.path, sink);
    EXPECT_EQ(checkedThemeFile(inst / "files", "cosmo.css"), "cosmo.css");
    for (const char* bad : {"missing.css", "../css/cosmo.css", ""})
        EXPECT_EQ(checkedThemeFile(inst / "files", bad), "bootstrap.css") << bad;

    db->themeFile = "gone.css";
    DoHeaderFooter(ctx());
    EXPECT_EQ(db->themeFile, "bootstrap.css");
    EXPECT_EQ(readFile(out / "photo.gif"), "photo.gif");
    EXPECT_EQ(readFile(out / "admin/toolTips.js"), "tips");
    EXPECT_EQ(readFile(out / "admin/images/helpBg.gif"), "bg");
    EXPECT_EQ(readFile(out / "admin/images/stop_icon.gif"), "stop");
    EXPECT_EQ(readFile(out / "images/blank.gif"), "blank");
    EXPECT_FALSE(fs::exists(fs::path(out.path) / RunContext::kStagingName / "blank.gif"));
    EXPECT_TRUE(fs::exists(out / "header.php"));
    EXPECT_TRUE(readFile(out / "footer.php").ends_with("</html>"));
    std::vector<std::string> log;
    for (const auto& e : dravona::testing::testGeneration().generationLog.entries()) log.push_back(e.text);
    std::vector<std::string> expected;
    for (const std::string& name : frameStaticFiles()) expected.push_back("Copying " + name + "...  Done.");
    for (const char* line : {"Copying admin/toolTips.js ... Done.",
                                             "Copying admin/images/helpBg.gif ... Done.",
                                             "Copying icons to admin/images ... Done.",
                             "Creating header.php and footer.php in output folder ... Done."})
        expected.push_back(line);
    EXPECT_EQ(log, expected);
}

// The manifest run by PHP: JSON when the project allows the web app, [] when not.
TEST_F(FrameFiles, ManifestAnswers) {
    TempDir app;
    // the stand-in of the include chain: the title, and JSON as the library writes it
    writeFile(app / "lib.php", "<?php define('APP_TITLE', 'Inventory Management');\n"
                               "require '" DRAVONA_SOURCE_DIR "/installation/files/resources/lib/Charset.php';\n"
                               "function json_utf8($v, $f = 0) { return json_encode($v, $f); }\n");
    writeFile(app / "on.php", crLf(manifestJsonText(true)));
    writeFile(app / "off.php", crLf(manifestJsonText(false)));
    auto off = runCommand("php " + shellQuote(app / "off.php"));
    EXPECT_EQ(off.output, "[]");
    auto on = runCommand("php -r " +
                         shellQuote("ob_start(); include $argv[1]; $j = json_decode(ob_get_clean(), true);"
                                    "echo $j['name'], '|', $j['short_name'], '|', $j['start_url'], '|', count($j['icons']),"
                                    "'|', $j['icons'][5]['src'], '|', $j['icons'][0]['sizes'], '|', implode(',', array_keys($j));") +
                         " " + shellQuote(app / "on.php"));
    EXPECT_EQ(on.output, "Inventory Management|Inventory Ma|./index.php|6|./resources/images/app-icon-512.png|72x72|"
                         "name,short_name,start_url,display,background_color,theme_color,icons");
}

// The manifest's short name is the title's first 12 characters, never a letter cut in two, in
// an application in UTF-8 and in one in another encoding; the answer is JSON in UTF-8 either way.
TEST_F(FrameFiles, ManifestShortNameIsCutByCharacters) {
    struct Case {
        const char* encoding;
        std::string title;  // UTF-8: the application holds it in its encoding
        std::string shortName;
    };
    const Case cases[] = {
        {"UTF-8", "Bücherei Müllerstraße", "Bücherei Mül"},
        {"UTF-8", "Inventory Management", "Inventory Ma"},
        {"UTF-8", "Straßenbahnö", "Straßenbahnö"},
        {"UTF-8", "Книги", "Книги"},
        {"UTF-8", "図書館管理システムの中央図書館", "図書館管理システムの中央"},
        {"windows-1252", "Bücherei Müllerstraße", "Bücherei Mül"},
        {"windows-1251", "Библиотека Пушкина", "Библиотека П"},
        {"EUC-JP", "図書館管理システムの中央図書館", "図書館管理システムの中央"},
    };
    const auto hex = [](const std::string& text) {
        std::string out;
        for (unsigned char ch : text) out += "0123456789abcdef"[ch >> 4], out += "0123456789abcdef"[ch & 15];
        return out;
    };
    TempDir app;
    writeFile(app / "on.php", crLf(manifestJsonText(true)));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + " " + c.title);
        // the stand-in of the include chain: the title in the application's encoding and the
        // application's own library of encodings
        writeFile(app / "lib.php", "<?php define('datalist_db_encoding', '" + std::string(c.encoding) + "');\n"
                                   "require '" DRAVONA_SOURCE_DIR "/installation/files/resources/lib/Charset.php';\n"
                                   "define('APP_TITLE', iconv('UTF-8', Charset::converterName(), hex2bin('" + hex(c.title) + "')));\n"
                                   "function json_utf8($v, $f = 0) { return Charset::json($v, $f); }\n");
        auto on = runCommand("php -r " +
                             shellQuote("ob_start(); include $argv[1]; $t = ob_get_clean(); $j = json_decode($t, true);"
                                        "echo $j === null ? 'not JSON: ' . $t : $j['name'] . '|' . $j['short_name'];") +
                             " " + shellQuote(app / "on.php"));
        EXPECT_EQ(on.output, c.title + "|" + c.shortName);
    }
}

TEST_F(FrameFiles, WrappersWriteTheirFiles) {
    makeInternalFolders(out.path, sink);
    db->allowPWA = false;
    RunContext& run = ctx();
    run.options.appUsesThumbnails = true;
    DoIndexHtml(run);
    DoManifestJson(run);
    DoPWAOffline(run);
    DoServiceWorker(run);
    DoThumbnail(run);
    DoLink(run);
    DoHooksReadme(run);
    publish();
    for (const char* f : {"index.html", "manifest.json.php", "pwa-offline.php", "service-worker.js", "thumbnail.php",
                          "link.php", "hooks/README.html"})
        EXPECT_TRUE(fs::exists(out / f)) << f;
    EXPECT_EQ(dravona::testing::testGeneration().generationLog.entries()[0].text, "Generating index.html ... Done.");
    EXPECT_EQ(dravona::testing::testGeneration().generationLog.last().text, "Generating hooks/README.html ... Done.");
    EXPECT_NE(readFile(out / "manifest.json.php").find("// PWA disabled"), std::string::npos);
    EXPECT_NE(readFile(out / "hooks/README.html").find("<a href=\"https://dravona.example/help/hooks\">Hooks Documentation</a>"),
              std::string::npos);
    DoDataListPhp(run);
    EXPECT_EQ(dravona::testing::testGeneration().generationLog.last().text, "Generating datalist.php ... Done.");
    EXPECT_EQ(readFile(out / "datalist.php"), crLf(dataListText(run.project)));
}

// datalist.php is the same text whatever the project: two different projects, written in different
// encodings, get the same bytes, and the file is valid PHP with nothing but ASCII in it.
TEST_F(FrameFiles, DataListIsTheSameForEveryProjectAndPassesLint) {
    DoDataListPhp(ctx());
    const std::string first = readFile(out / "datalist.php");

    test::freshProject();
    db->CharEncoding = "ISO-8859-1";
    MyTable* other = test::addTable("inventar_\u00e4nderungen");
    test::addKey(other, "nr");
    test::addField(other, "bemerkung", dtText, 0);
    TempDir second;
    {
        RunOptions options;
        options.charEncoding = db->CharEncoding;
        RunContext secondRun(*db, second.path, dravona::testing::testGeneration().genFiles, dravona::testing::testGeneration().generationLog, options);
        secondRun.overwriteMode = 1;
        DoDataListPhp(secondRun);
    }

    EXPECT_EQ(readFile(second / "datalist.php"), first);
    EXPECT_EQ(first.find('\n'), first.find("\r\n") + 1) << "CR LF line ends";
    EXPECT_EQ(std::count_if(first.begin(), first.end(), [](unsigned char c) { return c > 127; }), 0);
    auto r = runCommand("php -l " + shellQuote(second / "datalist.php"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(first.rfind("}\r\n"), first.size() - 3) << "the class closes the file, without a closing PHP tag";
}

// Each part of the table page reads its options from a set of its own: every option that the query
// builder, the command handler or the renderer reads (the check box's cell rules among the
// renderer's) is one its set holds, so no part reads a null in place of the page's value; and the
// sets hold what the page and its hooks left on the DataList, read in the shape the parts walk.
TEST_F(FrameFiles, DataListPartsReadTheOptionsOfTheirOwnSets) {
    MyField* box = test::addField(test::addKeyedTable("tasks"), "done", dtTinyInt, 1);
    box->pCheckBox = true;
    writeFile(tmp / "datalist.php", crLf(dataListText(*db)));
    const std::string script = R"PHP(<?php
// what the options' reading calls of the application's library
function reIndex(&$arr) { $i = 1; $out = []; foreach($arr as $k => $v) $out[$i++] = $k; return $out; }
$Translation = ['Delete' => 'Delete'];
require $argv[1];

// every option a part reads, as $this->options->Name in its code
$missing = [];
foreach(['DataListQuery' => 'DataListQueryOptions', 'DataListCommands' => 'DataListCommandOptions', 'DataListView' => 'DataListViewOptions'] as $part => $set) {
	$class = new ReflectionClass($part);
	$code = implode('', array_slice(file($argv[1]), $class->getStartLine() - 1, $class->getEndLine() - $class->getStartLine() + 1));
	preg_match_all('/\$this->options->(\w+)/', $code, $m);
	if(count($m[1]) < 5) $missing[] = "{$part} reads almost no option: the check reads the wrong text";
	foreach(array_unique($m[1]) as $name) if(!property_exists($set, $name)) $missing[] = "{$part} reads {$name}, which {$set} lacks";
}
echo implode("\n", $missing), "\n";

$list = new DataList();
$list->TableName = 'docs';
$list->QueryFieldsTV = ['`docs`.`id`' => 'id', '`docs`.`done`' => 'done'];
$list->QueryFieldsFilters = ['`docs`.`id`' => 'ID', '`docs`.`done`' => 'Done'];
$list->ColWidth = 'none';
$list->QuerySums = null;
$list->CheckBoxFields = ['done'];
$list->FilterValue = [1 => 'x'];
$options = DataListOptions::from($list);
echo json_encode([
	$options->query->QueryFieldsIndexed, $options->query->QuerySums, $options->query->TableName,
	$options->commands->translation, $options->view->CheckBoxFields, $options->view->HTML,
	$options->state->FilterValue, $options->state->AllowSelection, $options->shown['ColWidth'],
]), "\n";
try { $options->view->QueryFrom; echo "an option of another set reads as null\n"; }
catch(LogicException $e) { echo $e->getMessage(), "\n"; }
)PHP";
    writeFile(tmp / "check.php", script);
    const auto run = runCommand("php " + shellQuote(tmp / "check.php") + " " + shellQuote(tmp / "datalist.php"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "\n"
              "[{\"1\":\"`docs`.`id`\",\"2\":\"`docs`.`done`\"},\"\",\"docs\",{\"Delete\":\"Delete\"},[\"done\"],\"\",{\"1\":\"x\"},1,[]]\n"
              "DataListViewOptions holds no option QueryFrom\n");
}

// The worker run in Node with stand-ins for the browser: it pre-caches its list (a missing file
// fails alone) without the browser's cookies, answers an offline navigation with the offline page, leaves other origins alone,
// and on activation deletes the older caches of its own application only.
TEST_F(FrameFiles, ServiceWorkerKeepsOtherApplicationsCaches) {
    std::tm t{};
    t.tm_year = 125, t.tm_mon = 5, t.tm_mday = 7, t.tm_hour = 8, t.tm_min = 9, t.tm_sec = 10;
    writeFile(tmp / "service-worker.js", crLf(serviceWorkerText(t)));
    const std::string ownOld = "dravona-cache|%2Fshop%2F|v20240101000000";
    const std::string otherApp = "dravona-cache|%2Fshop%2Fadmin-app%2F|v20240101000000";
    const std::string otherApp2 = "dravona-cache|%2Fblog%2F|v20240101000000";
    const std::string legacy = "dravona-cache-v20230101000000";
    auto r = runCommand("node " + shellQuote(DRAVONA_FIXTURES "/frame/sw-harness.mjs") + " " +
                        shellQuote(tmp / "service-worker.js") + " http://host.test/shop/ " +
                        shellQuote(ownOld + "," + otherApp + "," + otherApp2 + "," + legacy) + " nicEditorIcons.gif");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string own = "dravona-cache|%2Fshop%2F|v20250607080910";
    EXPECT_NE(r.output.find("\"own\":\"" + own + "\""), std::string::npos) << r.output;
    // Sorted: the other applications' caches and the unscoped one stay, the older own cache is gone.
    EXPECT_NE(r.output.find("\"caches\":[\"" + legacy + "\",\"" + otherApp2 + "\",\"" + otherApp + "\",\"" + own + "\"]"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("\"cachedUrls\":82"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"offline\":\"cached pwa-offline.php\""), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"foreign\":true"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Pre-cache miss: Error: 404 nicEditorIcons.gif"), std::string::npos) << r.output;
    // an answer to the pre-cache sets no cookie of the browser's: it would replace the session of a sign-in
    EXPECT_NE(r.output.find("\"precacheCredentials\":[\"omit\"]"), std::string::npos) << r.output;
}
