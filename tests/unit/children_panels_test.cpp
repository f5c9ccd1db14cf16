// The cells of the child-record panel templates, one fixture per rule of what a field shows, the
// rest of the two templates that depends on the table, and the frame of the fixed pages.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "generators/children/DoParentChildrenController.h"
#include "generators/children/DoTemplatesChildren.h"
#include "generators/filters/DoAjaxSavedFilters.h"
#include "generators/filters/DoDefaultFilters.h"
#include "tests/unit/support/ModelBuilders.h"
#include "tests/unit/support/UnitTest.h"

using namespace dravona::test;

namespace {

// The fixture name is appended directly, so the slash at the end is needed.
const std::string kCells = DRAVONA_FIXTURES "/children/cells/";

// One width serves for the height too, and 0 stands for no size of its own. The folder has an
// apostrophe so that the fixtures also cover its quoting in PHP.
MyField* imageField(MyTable* t, const std::string& name, bool fullsize, bool zoom, int width) {
    MyField* f = addField(t, name, dtVarChar, 100);
    f->pTableImage = true;
    f->pAllowImageUpload = true;
    f->thumbTVFullsize = fullsize;
    f->thumbTVZoom = zoom;
    f->thumbTVWidth = f->thumbTVHeight = width;
    f->pUploadDirectory = "up'loads";
    return f;
}

// As the fields below use them, behavior 1 is plain text, 2 a web link and 3 an e-mail link;
// display 1 is an icon and 2 takes the text from the field named in `other`.
MyField* linkField(MyTable* t, const std::string& name, int behavior, int display, const std::string& other = "") {
    MyField* f = addField(t, name, dtVarChar, 200);
    f->pLinkBehavior = behavior;
    f->pLinkDisplay = display;
    f->pLinkDisplayField = other;
    return f;
}

MyField* embedField(MyTable* t, const std::string& name, const std::string& embed, int width = 0, int height = 0) {
    MyField* f = addField(t, name, dtVarChar, 200);
    f->embed = embed;
    f->embedTVWidth = width;
    f->embedTVHeight = height;
    return f;
}

// pics: the parent of kids' pictures; kids: one field or more for every rule.
MyTable* buildKids() {
    // The project is shared state that linesOf reads again through db, so a test has to call this
    // before it looks up any cell.
    freshProject();
    MyTable* pics = addKeyedTable("pics");
    imageField(pics, "full", true, false, 0);
    imageField(pics, "thumb", false, false, 40);
    imageField(pics, "zoom", false, true, 40);
    // Only the detail view has an image and a size here, yet a lookup to this field is still
    // expected among the parent images.
    MyField* dvOnly = addField(pics, "dv_only", dtVarChar, 100);
    dvOnly->pDetailImage = true;
    dvOnly->thumbDVWidth = dvOnly->thumbDVHeight = 100;
    addField(pics, "leaflet", dtVarChar, 100)->pAllowImageUpload = true;

    MyTable* kids = addKeyedTable("kids");
    addField(kids, "name", dtVarChar, 40);
    addField(kids, "secret", dtVarChar, 40)->pHidden = true;
    // This lookup shows the same image field as pic_full but without the last argument set, and it
    // belongs to the web links instead of the parent images.
    addLookup(kids, "pic", "pics", "id", "full")->pLinkBehavior = 2;
    addLookup(kids, "pic_full", "pics", "id", "full", "", "", true);
    addLookup(kids, "pic_thumb", "pics", "id", "thumb", "", "", true);
    addLookup(kids, "pic_zoom", "pics", "id", "zoom", "", "", true);
    addLookup(kids, "pic_dv_only", "pics", "id", "dv_only", "", "", true);
    linkField(kids, "site", 2, 0);
    linkField(kids, "site_icon", 2, 1);
    linkField(kids, "site_named", 2, 2, "name");
    // No field of kids is called "nothing", which covers a display field that can't be found;
    // site_odd below covers a display number outside 0 to 2.
    linkField(kids, "site_unnamed", 2, 2, "nothing");
    linkField(kids, "site_odd", 2, 7);
    // A link behavior on a number has no effect: amount, and count with the e-mail behavior, are
    // expected in the plain fixture.
    addField(kids, "amount", dtDecimal, 10)->pLinkBehavior = 2;
    // Plain text wins over the video set here, as the text area of notes does further down.
    linkField(kids, "label", 1, 0)->embed = "youtube";
    imageField(kids, "photo_full", true, false, 0);
    imageField(kids, "photo_thumb", false, false, 40);
    imageField(kids, "photo_zoom", false, true, 40);
    linkField(kids, "email", 3, 0);
    linkField(kids, "email_icon", 3, 1);
    linkField(kids, "email_named", 3, 2, "name");
    addField(kids, "count", dtInt, 10)->pLinkBehavior = 3;
    embedField(kids, "notes", "youtube")->pTextarea = true;
    embedField(kids, "video", "youtube", 200, 0);
    embedField(kids, "map", "googlemap", 300, 150);
    embedField(kids, "map_pin", "googlemap_auto_pinpoint_on_insert");
    // The media names are matched with their case, so this field and video_case come out as plain
    // cells.
    embedField(kids, "map_case", "GoogleMap");
    embedField(kids, "video_case", "YouTube");
    // a lookup shown as a link to its parent's file, with the web link of files of old versions
    MyField* leaflet = addLookup(kids, "pic_leaflet", "pics", "id", "leaflet");
    leaflet->pTableLink = true;
    leaflet->pLinkBehavior = 2;
    return kids;
}

// The cell lines of `cells` for the fields named, in the order of the cells.
std::string linesOf(const std::string& cells, const std::vector<std::string>& fields) {
    // Cells are keyed by the field position written in them. If a position came twice, the later
    // line would replace the earlier one; the line count in EachRuleAsItsFixture catches that.
    std::map<std::string, std::string> byField;
    std::size_t start = 0;
    while (start < cells.size()) {
        const std::size_t end = cells.find('\n', start);
        // The line keeps its newline, so the joined lines can be compared with a fixture byte for
        // byte. The cells must end in a newline, since the loop moves on from the one it found.
        const std::string line = cells.substr(start, end - start + 1);
        start = end + 1;
        const std::size_t at = line.find("display-field-names'][");
        // 22 is the length of the marker searched for, so the number starts right behind it, and
        // stoi stops at the first character that is no digit.
        const int position = std::stoi(line.substr(at + 22));
        byField[std::to_string(position)] = line;
    }
    std::string out;
    MyTable* kids = getTableByName(*db, "kids");
    // The lines are joined in the order of `fields`, so a list of names has to follow the order of
    // the lines in its fixture.
    for (const std::string& name : fields) {
        int position = 0;
        // Hidden fields count too, because a cell carries the position among all fields: id is 0,
        // name 1, the hidden secret 2 and pic 3. A name that isn't in the table ends one past the
        // last position, where no cell exists, and fails the check below.
        for (MyField& f : kids->Fields) {
            if (f.name == name) break;
            ++position;
        }
        EXPECT_TRUE(byField.count(std::to_string(position))) << name << " has a cell";
        out += byField[std::to_string(position)];
    }
    return out;
}

}  // namespace

TEST(ChildPanelCells, EachRuleAsItsFixture) {
    MyTable* kids = buildKids();
    const std::string cells = childPanelCells(*kids);
    // A field added to buildKids must also be entered here and in the fixture of its rule, or the
    // totals at the end no longer agree.
    const std::vector<std::pair<std::string, std::vector<std::string>>> rules = {
        {"01-parent-image.txt", {"pic_full", "pic_thumb", "pic_zoom", "pic_dv_only"}},
        {"02-web-link.txt", {"pic", "site", "site_icon", "site_named", "site_unnamed", "site_odd", "pic_leaflet"}},
        {"03-plain-text-link.txt", {"label"}},
        {"04-full-image.txt", {"photo_full"}},
        {"05-thumbnail.txt", {"photo_thumb"}},
        {"06-zoomable-thumbnail.txt", {"photo_zoom"}},
        {"07-email-link.txt", {"email", "email_icon", "email_named"}},
        {"08-text-area.txt", {"notes"}},
        {"09-video.txt", {"video"}},
        {"10-map.txt", {"map", "map_pin"}},
        {"11-plain.txt", {"id", "name", "amount", "count", "map_case", "video_case"}},
    };
    std::size_t covered = 0;
    for (const auto& [fixture, fields] : rules) {
        EXPECT_EQ(linesOf(cells, fields), readFile(kCells + fixture)) << fixture;
        covered += fields.size();
    }
    // every field but the hidden one has its cell, and each rule's fixture holds all of them
    EXPECT_EQ(covered, kids->Fields.Count() - 1);
    // With 29 fields in kids and one of them hidden, both totals are 28. Counting the newlines
    // also finds a cell for a field that no rule lists.
    EXPECT_EQ(std::count(cells.begin(), cells.end(), '\n'), static_cast<long>(covered));
}

TEST(ChildPanelCells, HiddenFieldsKeepTheOtherPositions) {
    freshProject();
    MyTable* t = addTable("abc");
    // The table has no key field, so a, b and c are at 0, 1 and 2.
    addField(t, "a", dtVarChar, 10);
    addField(t, "b", dtVarChar, 10)->pHidden = true;
    addField(t, "c", dtText)->pHTMLarea = true;
    const std::string cells = childPanelCells(*t);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), '\n'), 2);
    // plain text as text, rich text as its cleaned HTML
    EXPECT_NE(cells.find("SafeHtml::lines($record[0])"), std::string::npos);
    // c is still read from position 2 although only two cells are written; renumbering after the
    // hidden b would show it the wrong value.
    EXPECT_NE(cells.find("cleaned_html($record[2])"), std::string::npos);
    EXPECT_EQ(cells.find("$record[1]"), std::string::npos);
}

TEST(ChildPanelTemplates, ScreenAndPrintableDifferOnlyWhereThePanelsDo) {
    MyTable* kids = buildKids();
    const std::string screen = childPanelTemplateText(*kids, false);
    const std::string print = childPanelTemplateText(*kids, true);
    const std::string cells = childPanelCells(*kids);
    // Both templates must contain the very same cells, so a change to a cell reaches the screen
    // and the printable panel alike.
    EXPECT_NE(screen.find(cells), std::string::npos);
    EXPECT_NE(print.find(cells), std::string::npos);
    EXPECT_EQ(childPanelFileName(*kids, false), "children-kids.php");
    EXPECT_EQ(childPanelFileName(*kids, true), "children-kids-printable.php");

    EXPECT_EQ(screen.rfind("<?php\n\tif(!isset($Translation)) die('No direct access allowed.');\n\n\t$current_table = 'kids';", 0), 0u);
    EXPECT_NE(screen.find("Operation: 'get-records'\n"), std::string::npos);
    EXPECT_NE(print.find("Operation: 'get-records-printable'\n"), std::string::npos);
    // Creating and opening records, with the buttons for it, belongs to the screen panel alone.
    for (const char* screenOnly : {"case 'new':", "case 'open':", "view-on-click", "btn btn-success", "+ (!empty($config['open-detail-view-on-click']) ? 1 : 0)"}) {
        EXPECT_NE(screen.find(screenOnly), std::string::npos) << screenOnly;
        EXPECT_EQ(print.find(screenOnly), std::string::npos) << screenOnly;
    }
    EXPECT_NE(print.find("<div class=\"page-header\"><h1>"), std::string::npos);
    // the panel's function is spelled one way everywhere, so the controller can rename it
    EXPECT_EQ(screen.find("GetChildrenRecordsList"), screen.find("kidsGetChildrenRecordsList") + 4);
    std::size_t named = 0;
    for (std::size_t at = screen.find("GetChildrenRecordsList"); at != std::string::npos; at = screen.find("GetChildrenRecordsList", at + 1)) {
        EXPECT_EQ(screen.compare(at - 4, 4, "kids"), 0);
        ++named;
    }
    // The number is fixed on purpose: a mention added to or taken out of the screen template has
    // to be matched here.
    EXPECT_EQ(named, 8u);
}

TEST(ChildPanelTemplates, EachCallWritesOneTemplatePerTableAndLogsItWithoutItsFolder) {
    namespace fs = std::filesystem;
    buildKids();
    TestRun run;
    fs::create_directories(run.out / "templates");
    run.writeAll();
    DoTemplatesChildren(run.ctx, false);
    DoTemplatesChildren(run.ctx, true);
    run.ctx.commit();
    std::vector<std::string> entries;
    for (const auto& e : run.log.entries()) entries.push_back(e.text);
    // The comparison covers the order too: one call handles every table, pics before kids as they
    // were added, before the next call starts.
    EXPECT_EQ(entries, (std::vector<std::string>{
                           "Generating children-pics.php ... Done.", "Generating children-kids.php ... Done.",
                           "Generating children-pics-printable.php ... Done.", "Generating children-kids-printable.php ... Done."}));
    for (const char* f : {"children-pics.php", "children-kids.php", "children-pics-printable.php", "children-kids-printable.php"})
        EXPECT_TRUE(fs::exists(run.out / (std::string("templates/") + f))) << f;
}

TEST(FixedPages, TheirOpeningAndClosing) {
    const std::string controller = parentChildrenControllerText();
    EXPECT_EQ(controller.rfind("<?php\n// This script and data application was generated by Dravona\n", 0), 0u);
    // With no closing tag in the controller, no text after one can slip into its output.
    EXPECT_EQ(controller.find("?>"), std::string::npos);
    const std::string filters = defaultFiltersText();
    // Unlike the controller, this page closes PHP on its first line and goes on as markup, which
    // is why it can end in a style element.
    EXPECT_EQ(filters.rfind("<?php if(!isset($Translation)) { @header('Location: index.php'); exit; } ?>\n", 0), 0u);
    EXPECT_TRUE(filters.ends_with("</style>\n\n"));
    const std::string saved = ajaxSavedFiltersText();
    EXPECT_EQ(saved.rfind("<?php\n", 0), 0u);
    // Only the end is checked, so closing tags further up are allowed.
    EXPECT_FALSE(saved.ends_with("?>\n"));
}

// A field its table view shows as an image is drawn as that image, before the rules of links and
// media; but an image without a size of its own that is a web link or plain text shows as that.
TEST(ChildPanelCells, AnImageComesBeforeLinksUnlessItHasNoSizeOfItsOwn) {
    struct Case {
        const char* name;
        int behavior;
        int width;
        bool zoom;
        const char* embed;
        const char* shows;
    };
    // A width or the zoom alone is enough to keep the image. Without either, only behaviors 1 and
    // 2 displace it; an e-mail link or a video does not.
    const Case cases[] = {
        {"web link, no size", 2, 0, false, "", "link.php?"},
        {"plain text, no size", 1, 0, false, "", "SafeHtml::lines($record[1])"},
        {"web link, sized", 2, 40, false, "", "thumbnail.php?i=<%%FILE%%>&t=t&f=pic&v=tv"},
        {"plain text, zoomed", 1, 0, true, "", "data-lightbox=\"t-pic\""},
        {"e-mail link, no size", 3, 0, false, "", "thumbnail.php?i=<%%FILE%%>&t=t&f=pic&v=tv"},
        {"video, no size", 0, 0, false, "youtube", "thumbnail.php?i=<%%FILE%%>&t=t&f=pic&v=tv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own empty project, because they all add a table named t.
        freshProject();
        MyTable* t = addKeyedTable("t");
        MyField* f = imageField(t, "pic", false, c.zoom, c.width);
        f->pLinkBehavior = c.behavior;
        f->embed = c.embed;
        const std::string cells = childPanelCells(*t);
        // The search runs over the cells of the whole table, including the one for id. The plain
        // text case therefore names $record[1], which the id cell at position 0 can't satisfy.
        EXPECT_NE(cells.find(c.shows), std::string::npos) << cells;
    }
}
