// The administration area's frame: which Utilities items a project's header carries, and what the
// documentation page shows of a project's texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generators/admin/AdminShell.h"
#include "tests/unit/support/ModelBuilders.h"
#include "tests/support/TestProject.h"

using namespace dravona;
using namespace dravona::test;

namespace {

// Counts occurrences that do not overlap, since the search resumes after the whole match: "aa" is
// found twice in "aaaa". `part` must not be empty, or the position would never advance and the
// loop would not end.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Pairs a switch with the page it brings into the menu. The pointer to member lets one table both
// set an option and read it, as `menu.*item.option`, so a new optional item needs only a new row.
struct OptionalItem {
    bool AdminMenuOptions::*option;
    std::string link;
};

// In the order the menu lists them.
const std::vector<OptionalItem> kOptionalItems = {
    {&AdminMenuOptions::thumbnails, "pageRebuildThumbnails.php"},
    {&AdminMenuOptions::serverStatus, "pageServerStatus.php"},
    {&AdminMenuOptions::appDocumentation, "app-documentation.php"},
    {&AdminMenuOptions::recordOwners, "pageFixRecordOwners.php"},
    {&AdminMenuOptions::interactiveSQL, "pageSQL.php"},
    {&AdminMenuOptions::calculatedFields, "pageUpdateCalculatedFields.php"},
};

// The closing quote and bracket are part of the match, so an address is compared whole and never
// as the beginning of a longer one.
std::string href(const std::string& link) { return "<a href=\"" + link + "\">"; }

}  // namespace

TEST(AdminHeader, EachOptionalItemComesWithItsOptionOnly) {
    // The empty braces give options nobody has set, and with those no optional link may appear.
    const std::string none = adminHeaderText({});
    for (const OptionalItem& item : kOptionalItems) EXPECT_EQ(count(none, href(item.link)), 0u) << item.link;
    // what every project's menu has
    for (const char* link : {"pageSettings.php", "pageMail.php?sendToAll=1", "pageTransferOwnership.php",
                             "pageRebuildFields.php", "pageBackupRestore.php", "../import-csv.php", "pageQueryLogs.php",
                             "pageInstallPlugin.php", "pageViewGroups.php", "pageViewRecords.php"})
        EXPECT_EQ(count(none, href(link)), 1u) << link;

    // Switches on one option at a time and looks for all the optional links, so an option wired to
    // the wrong item fails twice: its own link is missing and another one is present.
    for (const OptionalItem& item : kOptionalItems) {
        AdminMenuOptions menu;
        menu.*item.option = true;
        const std::string text = adminHeaderText(menu);
        // Both loops refer to elements of the same vector, so comparing addresses tells whether
        // `other` is the item switched on.
        for (const OptionalItem& other : kOptionalItems)
            EXPECT_EQ(count(text, href(other.link)), &other == &item ? 1u : 0u) << item.link << " / " << other.link;
    }
}

TEST(AdminHeader, AllItemsInTheMenuOrder) {
    AdminMenuOptions all;
    for (const OptionalItem& item : kOptionalItems) all.*item.option = true;
    const std::string text = adminHeaderText(all);
    EXPECT_EQ(text.find("{{"), std::string::npos);
    // The optional links stand here between the fixed ones, so the test also shows that each lands
    // in its own place and not in a group at the end.
    const std::vector<std::string> order = {
        "pageSettings.php", "pageRebuildThumbnails.php", "pageMail.php?sendToAll=1", "pageServerStatus.php",
        "app-documentation.php", "pageTransferOwnership.php", "pageFixRecordOwners.php", "pageRebuildFields.php",
        "pageBackupRestore.php", "../import-csv.php", "pageQueryLogs.php", "pageSQL.php",
        "pageUpdateCalculatedFields.php"};
    // Holds the position of the previous link. Each search starts at the beginning of the text, so
    // a link that also occurred earlier in the page would break the order.
    std::size_t last = 0;
    for (const std::string& link : order) {
        const std::size_t at = text.find(href(link));
        // This must come before the comparison: npos is the largest value of its type, so a
        // missing link would pass as being after the previous one.
        ASSERT_NE(at, std::string::npos) << link;
        EXPECT_GT(at, last) << link;
        last = at;
    }
    // The caption is still inside its translation mark at this stage; adminHeaderText() does not
    // put a language's text there.
    EXPECT_NE(text.find("<a href=\"pageSQL.php\"><i class=\"glyphicon menu-item-icon text-danger glyphicon-console\"></i> "
                        "<%%TRANSLATION(Interactive SQL queries tool)%%></a>"),
              std::string::npos);
}

TEST(AdminHeader, OptionsComeFromTheProject) {
    freshProject();
    // Three of the options follow these project switches; the other three follow what the tables
    // hold, and two bare tables give no reason for them.
    db->adminServerStatus = db->adminInteractiveSQL = db->showTechnicalDocumentationAdminArea = false;
    MyTable* users = addKeyedTable("users");
    MyTable* t = addKeyedTable("t");
    AdminMenuOptions menu = adminMenuOptions(*db);
    for (const OptionalItem& item : kOptionalItems) EXPECT_FALSE(menu.*item.option) << item.link;

    MyField* img = addField(t, "img", dtVarChar, 40);
    img->thumbTVWidth = img->thumbTVHeight = 40;  // a picture with a thumbnail in the table view
    // The lookup creates the field that recordOwner then names, with `users` as its parent table.
    addLookup(t, "owner", "users", "id", "id");
    t->recordOwner = "owner";
    MyField* calc = addField(t, "calc", dtInt);
    calc->calculatedField = true;
    calc->pReadOnly = true;
    db->adminServerStatus = db->adminInteractiveSQL = db->showTechnicalDocumentationAdminArea = true;
    // `menu` is a value computed from the earlier state, so it has to be computed again after the
    // project changes.
    menu = adminMenuOptions(*db);
    for (const OptionalItem& item : kOptionalItems) EXPECT_TRUE(menu.*item.option) << item.link;
}

TEST(AdminFrame, FixedTextsEndAsTheAreaNeeds) {
    EXPECT_EQ(adminFooterText(), "\n\t\t</div><!-- /div class=\"container\" -->\n\t\t</body>\n\t</html>\n<?php exit; ?>");
    const std::string common = adminIncCommonText();
    // Searching backwards from position 0 can match only at the very start. Any text before the
    // opening tag would be sent as output, and PHP could then no longer set headers for the
    // session or the redirect.
    EXPECT_EQ(common.rfind("<?php\n", 0), 0u);
    // the gate comes after the session and before the language of the signed-in administrator
    EXPECT_LT(common.find("initSession();"), common.find("if(!Authentication::getAdmin()) redirect('index.php');"));
    EXPECT_LT(common.find("redirect('index.php');"), common.find("loadLanguage();"));
    const std::string endpoint = adminMaintenanceModeText();
    // The token check has to come first, so that a request without a valid token ends before it
    // can switch the mode.
    EXPECT_LT(endpoint.find("if(!csrf_token(true)) exit;"), endpoint.find("maintenance_mode(true)"));
}

namespace {

// A project with the documentation page on: `docs` documented and `plain` not.
void documentedProject() {
    freshProject();
    db->showTechnicalDocumentationAdminArea = true;
    // Puts a UTF-8 letter, markup, a lone "<" and a PHP block in one text, because each of them is
    // treated differently on the page.
    db->technicalDocumentationApp = "App text: caf\xC3\xA9 <b>bold</b> 3 < 4 <?php echo 'no'; ?>";
    MyTable* plain = addKeyedTable("plain", "Plain");
    addField(plain, "x", dtVarChar, 10);
    MyTable* docs = addKeyedTable("docs", "Docs");
    addField(docs, "a", dtVarChar, 10, "Field A")->technicalDocumentation = "About A";
    // Has no documentation and lies between two fields that have, so leaving it out must not
    // disturb their order.
    addField(docs, "b", dtVarChar, 10);
    addField(docs, "c", dtVarChar, 10, "Field C")->technicalDocumentation = "About C";
    MyTable* blank = addKeyedTable("blank", "Blank");
    // A single space is enough to count as documentation: the table is listed although none of its
    // fields has a text.
    blank->technicalDocumentation = " ";
}

}  // namespace

TEST(AppDocumentation, SwitchedOffIsTheBareAdminPage) {
    documentedProject();
    // The texts stay in the project, so the bare page can only come from the switch.
    db->showTechnicalDocumentationAdminArea = false;
    const std::string text = appDocumentationText(*db);
    EXPECT_EQ(text,
              "<?php\n\trequire(__DIR__ . '/incCommon.php');\n\n\t$GLOBALS['page_title'] = $Translation['app "
              "documentation'];\n\tinclude(__DIR__ . '/incHeader.php');\n\tinclude(__DIR__ . '/incFooter.php');\n");
}

TEST(AppDocumentation, DocumentedTablesAndFieldsInOrder) {
    documentedProject();
    const std::string text = appDocumentationText(*db);
    // contents: docs with its two documented fields, then blank without a nested list
    EXPECT_NE(text.find("\t\t\t\t\t\t<li>\n\t\t\t\t\t\t\t<a href=\"#table-docs\">Docs</a>\n\t\t\t\t\t\t\t<ul class=\"nav\">\n"
                        "\t\t\t\t\t\t\t\t<li><a href=\"#field-docs-a\">Field A</a></li>\n"
                        "\t\t\t\t\t\t\t\t<li><a href=\"#field-docs-c\">Field C</a></li>\n\t\t\t\t\t\t\t</ul>\n"
                        "\t\t\t\t\t\t</li>\n\t\t\t\t\t\t<li>\n\t\t\t\t\t\t\t<a href=\"#table-blank\">Blank</a>\n"
                        "\t\t\t\t\t\t</li>\n"),
              std::string::npos)
        << text;
    // The search is case sensitive and covers the table's name, as it would appear in an anchor
    // such as "table-plain".
    EXPECT_EQ(text.find("plain"), std::string::npos);
    EXPECT_EQ(text.find("field-docs-b"), std::string::npos);
    // content: an empty table text still gives its paragraph, then the field sections
    EXPECT_NE(text.find("\t\t<h2 class=\"table-documentation\" id=\"table-docs\">Docs</h2>\n"
                        "\t\t<p class=\"table-documentation\">\n\n\n\n\t\t</p>\n\n"
                        "\t\t<h3 class=\"field-documentation\" id=\"field-docs-a\">Field A</h3>\n"
                        "\t\t<p class=\"field-documentation\">\n\nAbout A\n\n\t\t</p>\n"),
              std::string::npos)
        << text;
    // The space is printed as it is, between the same blank lines that surround any other text.
    EXPECT_NE(text.find("<p class=\"table-documentation\">\n\n \n\n\t\t</p>"), std::string::npos);
    // Together with the next check this fixes the sequence: the fields of one table in their
    // order, then the following table.
    EXPECT_LT(text.find("id=\"field-docs-a\""), text.find("id=\"field-docs-c\""));
    EXPECT_LT(text.find("id=\"field-docs-c\""), text.find("id=\"table-blank\""));
}

TEST(AppDocumentation, TextsAreHtmlWithReferencesAndNoPhp) {
    documentedProject();
    const std::string text = appDocumentationText(*db);
    // The letter, bytes C3 A9, is U+00E9 and becomes the reference &#233;. The markup and the lone
    // "<" stay; only the "<" that would open a PHP block is escaped, which leaves its "?>" as
    // plain text.
    EXPECT_NE(text.find("\nApp text: caf&#233; <b>bold</b> 3 < 4 &lt;?php echo 'no'; ?>\n"), std::string::npos) << text;
    // The escaped opening tag no longer matches "<?php", so a project text that got through as
    // code would raise the count to six.
    EXPECT_EQ(count(text, "<?php"), 5u);  // the page's own blocks only
}
