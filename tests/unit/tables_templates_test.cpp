// Row templates of the five table-view layouts and the detail-view field blocks.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <vector>
#include <string>

#include "generators/kinds/DvControls.h"
#include "generators/tables/DVFieldBlocks.h"
#include "generators/tables/DoTemplates.h"
#include "generators/tables/TVLayouts.h"
#include "model/TVTemplates.h"
#include "project_test_support.h"
#include "tests/unit/support/Markup.h"
#include "tests/unit/support/ModelBuilders.h"
#include "tests/support/TestProject.h"

using namespace dravona;
using namespace dravona::test;

namespace {

// items: a hidden key, a text, a decimal, a thumbnail image and a web link; lines: a child table
// whose count the items' table view shows.
MyTable* buildItems() {
    freshProject();
    db->DateFormat = 1;
    MyTable* items = addTable("items", "Items");
    // The hidden key gets no cell of its own, yet its value still appears in the ids and links of
    // the other cells. Visible are name, price, photo and site, in that order.
    addKey(items, "id")->pHidden = true;
    addField(items, "name", dtVarChar, 40, "Name");
    addField(items, "price", dtDecimal, 10, "Price");
    MyField* photo = addField(items, "photo", dtVarChar, 40, "Photo");
    photo->pTableImage = true;
    photo->thumbTVWidth = photo->thumbTVHeight = 50;
    addField(items, "site", dtVarChar, 100, "Site")->pLinkBehavior = 2;
    // The quotes in the caption show where it is escaped: the expected texts below have &quot; in
    // title attributes and plain quotes in the text of a <dt>.
    MyTable* lines = addKeyedTable("lines", "Lines \"x\"");
    addLookup(lines, "item", "items", "id", "name");
    ParentChildrenSettings pcs = items->getParentChildrenSettings();
    // Entry 0 is the relation from lines to items, created by the lookup just above. The edited
    // list has to be handed back, or the table view would not learn of the change.
    pcs.at(0).at(7) = "1";
    items->setParentChildrenSettings(pcs);
    return items;
}

// The link to the child records as both the horizontal and the vertical layout write it. It holds
// no leading tabs because the two indent it differently, by three tabs in a cell and six in a list
// entry. It starts hidden with a count of 0.
const std::string kCount =
    "<a href=\"lines_view.php?filterer_item=<%%URLVALUE(id)%%>&Embedded=1\" target=\"_blank\" title=\"<%%TRANSLATION(view)%%> "
    "(Lines &quot;x&quot;)\" class=\"modal-link children-count-link\" style=\"visibility: hidden;\"><span "
    "class=\"children-count\">0</span> <i class=\"glyphicon glyphicon-new-window\"></i></a>\n";
// Stands once after the row, not once per field. It empties the site cells whose value is missing,
// which would otherwise show a link leading nowhere.
const std::string kScript =
    "\t\t<script>$j(function() {\n"
    "\t\t\t$j('.items-site[data-link-value]').each(function() { var e_site = $j(this).attr('data-link-value'); if(e_site == '' "
    "|| e_site == '&nbsp;') $j(this).html(''); });\n"
    "\t\t});</script>\n";

// Builds the caption and value entry that the vertical and image layouts share. The caller's attrs
// must bring the closing quote of the class attribute, so that further attributes can follow it:
// "text-right\"" gives class="items-price text-right">, and the site field appends data-link-value
// after its quote.
std::string pair(const std::string& field, const std::string& caption, const std::string& attrs, const std::string& markup) {
    return "\t\t\t\t\t<dt class=\"items-" + field + "-caption field-caption-tv\">" + caption + "</dt>\n\t\t\t\t\t<dd id=\"items-" +
           field + "-<%%HTML_ATTR(id)%%>\" class=\"items-" + field + " " + attrs + ">" + markup + "</dd>\n\n";
}

// The SELECT tags make a value clickable to select its record. The selected row is expected with
// the bare <%%VALUE(name)%%>, so the tests write that form out where they need it.
const std::string kName = "<%%SELECT%%><%%VALUE(name)%%><%%ENDSELECT%%>";
const std::string kPrice = "<%%SELECT%%><%%VALUE(price)%%><%%ENDSELECT%%>";
const std::string kPhoto =
    "<%%SELECT%%><img src=\"thumbnail.php?i=<%%URLVALUE(photo)%%>&t=items&f=photo&v=tv\" class=\"img-thumbnail\"><%%ENDSELECT%%>";
// A web link carries no SELECT tags, so this markup is the same in the selected and the unselected
// row.
const std::string kSite = "<a href=\"link.php?t=items&f=site&i=<%%URLVALUE(id)%%>\" target=\"_blank\"><%%VALUE(site)%%></a>";

}  // namespace

// Ties the list of layouts to the code that draws them: each entry names a builder function, and
// that name has to be registered exactly once in tvLayoutBuilders().
TEST(TVLayouts, CatalogueAndLookUpById) {
    EXPECT_EQ(TVTemplates::Count(), 5);
    EXPECT_EQ(TVTemplates::GetTemplate(0).Description, "Horizontal (Default)");
    EXPECT_EQ(GetTemplateByID("vertical2").CodeFunction, "TemplateVertical2");
    // The comparison is case-sensitive. "Vertical2" is not "vertical2", so it falls back to the
    // horizontal layout, as an empty id does; an unknown id is not an error.
    EXPECT_EQ(GetTemplateByID("Vertical2").ID, "horizontal");
    EXPECT_EQ(GetTemplateByID("").ID, "horizontal");
    for (int i = 0; i < TVTemplates::Count(); ++i) {
        const TVTemplate& l = TVTemplates::GetTemplate(i);
        EXPECT_EQ(tvLayoutBuilders().count(l.CodeFunction), 1u) << l.ID;
        // Layout 0, the horizontal one, is the exception because it does not draw the captions in
        // the row.
        EXPECT_EQ(l.CanHideCaptions, i > 0);
    }
}

// Compares the complete text, tabs and line breaks included, so any change of spacing in the
// generator shows up here and needs the expected strings changed with it.
TEST(TVLayouts, HorizontalRowAndSelectedRow) {
    MyTable* items = buildItems();
    const std::string header =
        "<!-- Edit this file to change the layout of each record in the table view -->\n"
        "<!-- To disable clicking of a field, remove the <%%SELECT%%> and <%%ENDSELECT%%> formatters around it-->\n\n"
        "<!-- If you wish to hide the table view header that contains the column titles, -->\n"
        "<!-- add the following to the items_init() hook (in hooks/items.php file) -->\n"
        "<!--     $options->ShowTableHeader = 0;     -->\n\n";
    const std::string child = "\t\t<td class=\"child-lines-item child-records-info\" data-id=\"<%%HTML_ATTR(id)%%>\" data-table=\"lines\" "
                              "data-lookup-field=\"item\">\n\t\t\t" + kCount + "\t\t</td>\n";
    // As in pair(), cls has to end the class attribute itself. cell("price", "text-right\"",
    // kPrice) gives a <td> whose class is "items-price text-right"; for the site the text after
    // the quote becomes a second attribute.
    auto cell = [](const std::string& f, const std::string& cls, const std::string& markup) {
        return "\t\t<td id=\"items-" + f + "-<%%HTML_ATTR(id)%%>\" class=\"items-" + f + " " + cls + ">" + markup + "</td>\n";
    };
    // The parts follow a fixed order: the comment header, the visible fields in table order, the
    // child cell, then the script.
    const std::string tv = header + cell("name", "rtl-left\"", kName) + cell("price", "text-right\"", kPrice) +
                           cell("photo", "rtl-left\"", kPhoto) +
                           cell("site", "rtl-left\" data-link-value=\"<%%HTML_ATTR(site)%%>\"", kSite) + child + kScript;
    EXPECT_EQ(TemplateHorizontal(*items), tv);

    // The selected row differs from the other in two points: text-bold joins the classes, and the
    // SELECT tags are gone. Header, child cell and script are the same strings.
    const std::string tvs = header + cell("name", "rtl-left text-bold\"", "<%%VALUE(name)%%>") +
                            cell("price", "text-right text-bold\"", "<%%VALUE(price)%%>") +
                            cell("photo", "rtl-left text-bold\"", "<img src=\"thumbnail.php?i=<%%URLVALUE(photo)%%>&t=items&f=photo&v=tv\" class=\"img-thumbnail\">") +
                            cell("site", "rtl-left text-bold\" data-link-value=\"<%%HTML_ATTR(site)%%>\"", kSite) + child + kScript;
    EXPECT_EQ(TemplateHorizontal(*items, true), tvs);
    // the horizontal layout ignores the title, caption and width options
    items->TVTemplateHasTitle = items->TVTemplateHideCaptions = true;
    items->TVTemplateImageWidth = "75%";
    // Compared with the text built before the options were changed, so equality means that none of
    // them had an effect.
    EXPECT_EQ(TemplateHorizontal(*items), tv);
}

TEST(TVLayouts, VerticalOneFieldPerLine) {
    MyTable* items = buildItems();
    const std::string childPair =
        "\t\t\t\t\t<dt class=\"child-lines-item-caption field-caption-tv\" title=\"Lines &quot;x&quot;\">Lines \"x\"</dt>\n"
        "\t\t\t\t\t<dd class=\"child-lines-item child-records-info\" data-id=\"<%%HTML_ATTR(id)%%>\" data-table=\"lines\" "
        "data-lookup-field=\"item\">\n\t\t\t\t\t\t" + kCount + "\t\t\t\t\t</dd>\n";
    // The four combinations of the two options are run on one table. Both options are set anew in
    // each round, so no round depends on the one before it.
    struct Case {
        bool title, hideCaptions;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        // Labels a failure with the two flags as digits: "10" is the round with a title and
        // visible captions.
        SCOPED_TRACE(std::to_string(c.title) + std::to_string(c.hideCaptions));
        items->TVTemplateHasTitle = c.title;
        items->TVTemplateHideCaptions = c.hideCaptions;
        std::string s = "\t\t<td colspan=\"4\" class=\"row\">\n";
        if (c.title)
            s += "\t\t\t<div id=\"items-name-<%%HTML_ATTR(id)%%>\" class=\"items-name col-sm-12 h5 text-bold\">" + kName + "</div>\n";
        // Hiding captions merely adds the class no-caption to the list. The <dt> elements are
        // still written, which is why pair() below does not depend on the option.
        s += "\t\t\t<div class=\"col-sm-12\">\n\t\t\t\t<dl class=\"dl-horizontal" + std::string(c.hideCaptions ? " no-caption" : "") + "\">\n";
        // The name appears once, either as the title above the list or as its first entry. With a
        // title its entry is left out and the list begins with the price.
        if (!c.title) s += pair("name", "Name", "rtl-left\"", kName);
        s += pair("price", "Price", "text-right\"", kPrice) + pair("photo", "Photo", "rtl-left\"", kPhoto) +
             pair("site", "Site", "rtl-left\" data-link-value=\"<%%HTML_ATTR(site)%%>\"", kSite) + childPair;
        s += "\t\t\t\t</dl>\n\t\t\t</div>\n\t\t</td>\n" + kScript;
        EXPECT_EQ(TemplateVertical1(*items), s);
        // the selected row: bold values, no select tags anywhere, the title's classes unchanged
        const std::string selected = TemplateVertical1(*items, true);
        // Holds for the title as well, whose unselected form is built from kName and therefore has
        // the tags.
        EXPECT_EQ(selected.find("<%%SELECT%%>"), std::string::npos);
        EXPECT_NE(selected.find("class=\"items-price text-right text-bold\""), std::string::npos);
        // The title is bold in both rows, so its class list gains nothing by selection. The
        // comparison with c.title also requires that the element is missing when there is no
        // title.
        EXPECT_EQ(selected.find("col-sm-12 h5 text-bold\">") != std::string::npos, c.title);
    }
}

TEST(TVLayouts, VerticalTwoColumnsSplitThePairs) {
    MyTable* items = buildItems();
    items->TVTemplateHasTitle = true;  // name is the title: three pairs left, two of them in the first column
    const std::string s = TemplateVertical2(*items);
    // The inner search finds the first column and the outer one starts a character after it, so
    // the result is where the second column begins. The text is then cut there, and each half is
    // checked for what it holds and for what it must not hold.
    const std::size_t second = s.find("<div class=\"col-md-6\">", s.find("<div class=\"col-md-6\">") + 1);
    ASSERT_NE(second, std::string::npos);
    const std::string first = s.substr(0, second), rest = s.substr(second);
    EXPECT_NE(first.find("items-price-caption"), std::string::npos);
    EXPECT_NE(first.find("items-photo-caption"), std::string::npos);
    EXPECT_NE(rest.find("items-site-caption"), std::string::npos);
    EXPECT_EQ(rest.find("items-price-caption"), std::string::npos);
    // the child entries go into the second column, four tabs deep
    EXPECT_NE(rest.find("\t\t\t\t<dt class=\"child-lines-item-caption"), std::string::npos);
    EXPECT_EQ(first.find("child-lines-item"), std::string::npos);
    // As the title, name has no caption entry in either column.
    EXPECT_EQ(s.find("items-name-caption"), std::string::npos);
}

TEST(TVLayouts, ImageLayoutsByWidth) {
    MyTable* items = buildItems();
    // Expected Bootstrap columns for each image width. The two always add up to the 12 columns of
    // a row: 25% gives 3 + 9, 50% gives 6 + 6 and 75% gives 9 + 3. A width outside these three,
    // such as "30%" or an empty one, is laid out like 25%.
    struct Case {
        const char* width;
        const char* image;
        const char* data;
    } cases[] = {{"25%", "col-md-3", "col-md-9"}, {"50%", "col-md-6", "col-md-6"}, {"75%", "col-md-9", "col-md-3"},
                 {"30%", "col-md-3", "col-md-9"}, {"", "col-md-3", "col-md-9"}};
    const std::string image = "<div id=\"items-photo-<%%HTML_ATTR(id)%%>\" class=\"items-photo rtl-left\">";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        items->TVTemplateImageWidth = c.width;
        for (bool selected : {false, true}) {
            // Only the markup within the cell changes with the selection here; the wrapping
            // element keeps the classes items-photo and rtl-left without text-bold, unlike the
            // list entries below.
            const std::string markup = selected ? "<img src=\"thumbnail.php?i=<%%URLVALUE(photo)%%>&t=items&f=photo&v=tv\" class=\"img-thumbnail\">" : kPhoto;
            // The line closes two elements, the one around the picture opened in image and the
            // column itself.
            const std::string imageLine = "\t\t\t<div class=\"" + std::string(c.image) + "\">" + image + markup + "</div></div>\n";
            const std::string b = selected ? " text-bold" : "";
            // The photo is missing from these entries because it has moved to the image column.
            // The list follows its column's tag directly, without a line break, so the tabs of the
            // <dl> stand in the middle of the line.
            const std::string data = "\t\t\t<div class=\"" + std::string(c.data) + "\">\t\t\t\t<dl class=\"dl-horizontal\">\n" +
                                     pair("name", "Name", "rtl-left" + b + "\"", selected ? "<%%VALUE(name)%%>" : kName) +
                                     pair("price", "Price", "text-right" + b + "\"", selected ? "<%%VALUE(price)%%>" : kPrice) +
                                     pair("site", "Site", "rtl-left" + b + "\" data-link-value=\"<%%HTML_ATTR(site)%%>\"", kSite);
            const std::string left = LeftImage(*items, selected), right = RightImage(*items, selected);
            // rfind() with position 0 can match only at the start, so a result of 0 means that the
            // text begins with this piece: row cell, image column, then data column.
            EXPECT_EQ(left.rfind("\t\t<td colspan=\"4\" class=\"row\">\n" + imageLine + data, 0), 0u) << left;
            EXPECT_NE(right.find(data), std::string::npos) << right;
            // The right-hand layout reverses the order: the image line follows the end of the data
            // column and is the last thing before the row cell closes.
            EXPECT_NE(right.find("\t\t\t</div>\n" + imageLine + "\t\t</td>\n"), std::string::npos) << right;
        }
    }
}

TEST(TVLayouts, ImageLayoutWithoutImageFieldAndHiddenCaptions) {
    MyTable* items = buildItems();
    // Takes away what made photo a picture, so the table is left without an image field while its
    // layout still asks for one.
    MyField* photo = items->fieldByName("photo");
    photo->pTableImage = false;
    photo->thumbTVWidth = photo->thumbTVHeight = 0;
    items->TVTemplateHideCaptions = true;
    const std::string s = LeftImage(*items);
    // The image column is still drawn, but empty, which keeps the widths of the row. It has 3
    // columns because no image width is set.
    EXPECT_NE(s.find("\t\t\t<div class=\"col-md-3\"></div>\n"), std::string::npos);
    EXPECT_NE(s.find("<dl class=\"dl-horizontal no-caption\">"), std::string::npos);
    // No longer a picture, the field returns to the list and gets a caption entry like any other.
    EXPECT_NE(s.find("items-photo-caption"), std::string::npos);
}

// A VALUE placeholder is rewritten to HTML_ATTR inside a tag and left alone between tags. In the
// first example the same <%%VALUE(t)%%> occurs in both places, and only the one in the title
// attribute changes.
TEST(TVLayouts, RecordValuesInAttributesAreAttributeEscaped) {
    EXPECT_EQ(valuesInAttributesAsHtmlAttr("<a href=\"x?i=<%%VALUE(id)%%>\" title=\"<%%VALUE(t)%%>\"><%%VALUE(t)%%></a>"),
              "<a href=\"x?i=<%%HTML_ATTR(id)%%>\" title=\"<%%HTML_ATTR(t)%%>\"><%%VALUE(t)%%></a>");
    // a placeholder's own ">" does not end the tag
    EXPECT_EQ(valuesInAttributesAsHtmlAttr("<img src=\"<%%BASE_UPLOAD_PATH%%><%%VALUE(p)%%>\"> <%%VALUE(p)%%>"),
              "<img src=\"<%%BASE_UPLOAD_PATH%%><%%HTML_ATTR(p)%%>\"> <%%VALUE(p)%%>");
}

namespace {

// What a field's block must hold: the element `selector` matches (exactly one), with these
// attributes (a value, or nullopt for "not there") and, when given, this text (what lies inside it).
struct Fact {
    std::string selector;
    // Two empty forms mean different things: kAbsent demands that the attribute is missing, while
    // "" demands that it is there without a value, as with disabled or required.
    std::map<std::string, std::optional<std::string>> attributes = {};
    // Left out, the text is not checked at all. An empty string is a real check: the element must
    // contain no text, as the auto-fill case expects.
    std::optional<std::string> text = std::nullopt;
};

struct DVCase {
    const char* name;
    // Receives a table that already has its key, adds the field and sets its options, and returns
    // the field whose block is tested. A case may add others first, as the auto-fill one adds the
    // lookup it depends on.
    std::function<MyField*(MyTable*)> make;
    std::string field;
    std::string column;  // the classes of the value's column, as a selector (".col-lg-9")
    std::vector<Fact> facts;
    std::vector<std::string> absent = {};  // selectors that match nothing in the block
};

const std::optional<std::string> kAbsent = std::nullopt;

// The parts every block has: the group of the field, its rule for small screens, the value's
// column; the label, when there is one, stands beside the column and names the field's caption.
void checkBlock(const Markup& m, const DVCase& c) {
    // In a void function a failed ASSERT returns from this function alone, so the remaining checks
    // of the case are skipped but the loop over the cases goes on. The code after it relies on
    // that, since front() needs an element.
    ASSERT_EQ(m.root().children.size(), 1u) << "one element per field";
    const Element& group = *m.root().children.front();
    EXPECT_EQ(group.tag, "div");
    EXPECT_TRUE(group.hasClass("form-group") && group.hasClass("t-" + c.field)) << *group.attribute("class");
    // The separator below is read as the first child, so the group must have one.
    ASSERT_FALSE(group.children.empty());
    EXPECT_EQ(group.children.front()->tag, "hr");
    EXPECT_TRUE(group.children.front()->hasClass("hidden-md") && group.children.front()->hasClass("hidden-lg"));
    // The > asks for a direct child of the group. A nested element with the same column classes is
    // not counted.
    EXPECT_EQ(m.all("div.form-group > div" + c.column).size(), 1u) << "the value's column " << c.column;
    // The loop has nothing to do for a check box: its label lies inside the value's column and is
    // not a direct child of the group. Such cases list label.control-label among their absent
    // selectors to make the missing caption a check of its own.
    for (const Element* label : m.all("div.form-group > label")) {
        EXPECT_TRUE(label->hasClass("control-label") && label->hasClass("col-lg-3"));
        // a label names an element of its block, or one that a placeholder of the block draws
        if (const auto target = label->attribute("for"); target && !m.all("#" + *target).empty())
            EXPECT_NE(m.one("#" + *target).tag, "") << "label for " << *target;
    }
    for (const Fact& f : c.facts) {
        SCOPED_TRACE(f.selector);
        const auto found = m.all(f.selector);
        // A selector that matches nothing or several elements stops the case here, before front()
        // is used. The facts listed after it are then not examined.
        ASSERT_EQ(found.size(), 1u);
        // Both sides are optional strings, so one comparison covers the wrong value, the missing
        // attribute and the attribute that should not be there.
        for (const auto& [name, value] : f.attributes) EXPECT_EQ(found.front()->attribute(name), value) << name;
        if (f.text) EXPECT_EQ(found.front()->allText(), *f.text);
    }
    for (const std::string& selector : c.absent) EXPECT_EQ(m.all(selector).size(), 0u) << selector;
}

}  // namespace

// Each kind of field gets the controls of its kind in the detail view: checked by the elements
// of its block, their attributes and nesting, whatever the spacing of the template.
TEST(DVFieldBlocks, EachFieldKindGivesItsBlock) {
    const std::string pic = "<%%VALUE(pic)%%>";
    // A check box has its caption inside the value's column, so that column is shifted by an
    // offset of 3 to stay in line with the others, whose label fills those 3 columns. The radio,
    // read-only and auto-fill lookups have labels without a for attribute.
    const std::vector<DVCase> cases = {
        {"check box",
         [](MyTable* t) { MyField* f = addField(t, "ok", dtTinyInt, 1, "OK"); f->pCheckBox = true; return f; },
         "ok", ".col-lg-offset-3.col-lg-9",
         {{"div.checkbox > label[for=ok] > input#ok",
           {{"type", "checkbox"}, {"name", "ok"}, {"value", "1"}, {"<%%CHECKED(ok)%%>", ""}, {"disabled", kAbsent}}},
          {"label[for=ok]", {}, "OK"}},
         {"label.control-label"}},
        {"read-only check box",
         [](MyTable* t) { MyField* f = addField(t, "ok", dtTinyInt, 1, "OK"); f->pCheckBox = f->pReadOnly = true; return f; },
         "ok", ".col-lg-offset-3.col-lg-9",
         {{"div.checkbox > label[for=ok] > input#ok", {{"type", "checkbox"}, {"disabled", ""}, {"<%%CHECKED(ok)%%>", ""}}}},
         {"label.control-label"}},
        {"lookup",
         [](MyTable* t) { MyField* f = addLookup(t, "cust", "c", "id", "name", "", "", false, "Customer"); f->parentDVLink = 1; return f; },
         "cust", ".col-lg-9",
         {{"label.control-label", {{"for", "cust"}, {"data-parent_link", "view_parent_modal"}}, "Customer"},
          {".col-lg-9 > div.lookup-flex", {}, "<%%COMBO(cust)%%><%%PLINK(cust)%%><%%ADDNEW(c)%%>"}}},
        {"radio lookup",
         [](MyTable* t) { MyField* f = addLookup(t, "cust", "c", "id", "name", "", "", false, "Customer"); f->parentDVLink = 2; f->lookupRadio = true; return f; },
         "cust", ".col-lg-9",
         {{"label.control-label", {{"for", kAbsent}, {"data-parent_link", "view_parent_same_window"}}, "Customer"},
          {"div.lookup-flex", {}, "<%%COMBO(cust)%%>"}}},
        {"read-only lookup",
         [](MyTable* t) { MyField* f = addLookup(t, "cust", "c", "id", "name", "", "", false, "Customer"); f->parentDVLink = 3; f->pReadOnly = true; return f; },
         "cust", ".col-lg-9",
         {{"label.control-label", {{"for", kAbsent}, {"data-parent_link", "view_parent_new_window"}}, "Customer"},
          {".col-lg-9 > div.form-control-static > span#cust-readonly", {}, "<%%COMBOTEXT(cust)%%>"},
          {"div.form-control-static", {}, "<%%COMBOTEXT(cust)%%> <%%PLINK(cust)%%>"}},
         {"input", "select", "div.lookup-flex"}},
        {"auto-fill",
         [](MyTable* t) { addLookup(t, "cust", "c", "id", "name"); return addLookup(t, "city", "c", "id", "city", "", "", true, "City"); },
         "city", ".col-lg-9",
         {{"label.control-label", {{"for", kAbsent}}, "City"}, {".col-lg-9 > div.form-control-static#city", {}, ""}},
         {"input"}},
        {"image upload",
         [](MyTable* t) {
             MyField* f = addField(t, "pic", dtVarChar, 40, "Picture");
             // The zoom option is what puts the lightbox link around the image; its group name
             // t_dv comes from the table t. The thumbnail and the link use different forms of the
             // value: the image address has VALUE and the link URLVALUE.
             f->pDetailImage = f->pAllowImageUpload = f->thumbDVZoom = true;
             f->pUploadFileTypes = "jpg|png";
             return f;
         },
         "pic", ".col-lg-9",
         {{"label.control-label", {{"for", kAbsent}}, "Picture"},
          {"div.form-control-static.well.well-sm", {{"data-file-value", pic}}},
          {"a[data-lightbox=t_dv] > img#pic-image.img-thumbnail", {{"src", "thumbnail.php?i=" + pic + "&t=t&f=pic&v=dv"}}},
          {"a[data-lightbox=t_dv]", {{"href", "<%%BASE_UPLOAD_PATH%%><%%URLVALUE(pic)%%>"}}},
          {"div.upload-toolbox.well", {}},
          {"div.upload-toolbox > div.file-type-error.hidden.text-danger", {}, "<%%TRANSLATION(invalid file type)%%>"},
          {"div.upload-toolbox > div.file-size-error.hidden.text-danger", {}, "<%%TRANSLATION(file too large)%%>"},
          {"script", {}}}},
        {"read-only file link shown as an icon",
         [](MyTable* t) {
             MyField* f = addField(t, "doc", dtVarChar, 40, "Document");
             // An upload field that is read-only shows the link to the stored file and neither an
             // input nor the upload box.
             f->pAllowImageUpload = f->pReadOnly = true;
             f->pUploadFileTypes = "pdf|doc";
             f->pLinkBehavior = 2;
             // Shown as an icon, the link has no visible file name; the name moves into the icon's
             // title. The address identifies the record by its key id, not by the file name.
             f->pLinkDisplay = 1;
             return f;
         },
         "doc", ".col-lg-9",
         {{".col-lg-9 > div.form-control-static#doc > a#doc-link", {{"href", "link.php?t=t&f=doc&i=<%%URLVALUE(id)%%>"}, {"target", "_blank"}}},
          {"a#doc-link > i.glyphicon.glyphicon-file", {{"title", "<%%VALUE(doc)%%>"}}}},
         {"input", "div.upload-toolbox"}},
        {"web link",
         [](MyTable* t) { MyField* f = addField(t, "site", dtVarChar, 100, "Site"); f->pLinkBehavior = 2; return f; },
         "site", ".col-lg-9",
         {{"label.control-label", {{"for", "site"}}, "Site"},
          {"div.input-group > input#site.form-control", {{"type", "text"}, {"name", "site"}, {"maxlength", kAbsent}, {"value", "<%%VALUE(site)%%>"}}},
          {"div.input-group > span.input-group-btn > button#site-link", {{"type", "button"}, {"title", "<%%VALUE(site)%%>"}}},
          {"button#site-link > i.glyphicon-new-window", {}}}},
        {"e-mail",
         [](MyTable* t) { MyField* f = addField(t, "mail", dtVarChar, 80, "Mail"); f->pLinkBehavior = 3; return f; },
         "mail", ".col-lg-9",
         {{"div.input-group > input#mail", {{"type", "email"}, {"name", "mail"}, {"maxlength", kAbsent}}},
          {"span.input-group-btn > button#mail-link", {{"type", "button"}, {"title", "<%%VALUE(mail)%%>"}}},
          {"button#mail-link > i.glyphicon-envelope", {}}}},
        {"video embed",
         [](MyTable* t) { MyField* f = addField(t, "vid", dtVarChar, 200, "Video"); f->embed = "youtube"; return f; },
         "vid", ".col-lg-9",
         {{"label.control-label", {{"for", "vid-edit-link"}}, "Video"},
          {"div.form-control-static > div.rspacer-lg", {}, "<%%YOUTUBE(vid)%%>"},
          {"label[for=vid] > button#vid-edit-link", {{"type", "button"}, {"data-toggle", "collapse"}, {"data-target", "#vid"}}},
          // the button folds the address's input out
          {"input#vid.form-control.collapse", {{"type", "text"}, {"name", "vid"}, {"maxlength", kAbsent}, {"value", "<%%VALUE(vid)%%>"}}}}},
        {"map embed with manual pinpoint",
         [](MyTable* t) { MyField* f = addField(t, "map", dtVarChar, 200, "Map"); f->embed = "googlemap_manual_pinpoint"; return f; },
         "map", ".col-lg-9",
         {{"label.control-label", {{"for", "map-edit-link"}}, "Map"},
          {"div.googlemap-container", {}, "<%%GOOGLEMAPPINPOINT(map)%%>"},
          {"label[for=map] > button#map-edit-link.capture-geolocation", {{"type", "button"}}, "<%%TRANSLATION(Capture my location)%%>"},
          {"input#map.hidden.captures-geolocation", {{"type", "text"}, {"name", "map"}, {"maxlength", kAbsent}}},
          {"div.geolocation-error.hidden", {}, "<%%TRANSLATION(Could not capture your location)%%>"}}},
        {"date, day first",
         [](MyTable* t) { db->DateFormat = 2; return addField(t, "d", dtDate, 0, "Day"); },
         "d", ".col-lg-9",
         {{"label.control-label", {{"for", "d-dd"}}, "Day"}, {".col-lg-9", {}, "<%%COMBO(d)%%>"}},
         {"input"}},
        {"date-time",
         [](MyTable* t) { return addField(t, "dt", dtDateTime, 0, "When"); },
         "dt", ".col-lg-9",
         {{"label.control-label", {{"for", "dt"}}, "When"},
          {"div.input-group.date.datetimepicker > input#dt", {{"type", "text"}, {"name", "dt"}, {"maxlength", "22"}, {"value", "<%%VALUE(dt)%%>"}}},
          {"div.datetimepicker > span.input-group-addon > span.glyphicon-calendar", {}}}},
        {"time",
         [](MyTable* t) { return addField(t, "tm", dtTime, 0, "Time"); },
         "tm", ".col-lg-9",
         {{"label.control-label", {{"for", "tm"}}, "Time"},
          {".col-lg-9 > input#tm.form-control", {{"type", "text"}, {"name", "tm"}, {"maxlength", "11"}, {"value", "<%%VALUE(tm)%%>"}}}}},
        {"text area of 255 characters",
         [](MyTable* t) { MyField* f = addField(t, "memo", dtVarChar, 255, "Memo"); f->pTextarea = true; return f; },
         "memo", ".col-lg-9",
         {{".col-lg-9 > textarea#memo.form-control", {{"name", "memo"}, {"maxlength", kAbsent}, {"rows", "3"}}, "<%%VALUE(memo)%%>"}},
         {"input"}},
        {"rich text",
         [](MyTable* t) { MyField* f = addField(t, "notes", dtText, 0, "Notes"); f->pHTMLarea = true; return f; },
         "notes", ".col-lg-9.has-nicedit",
         {{"label.control-label", {{"for", "notes"}}, "Notes"}, {".has-nicedit", {}, "<%%HTMLAREA(notes)%%>"}}},
        {"required, with a description",
         [](MyTable* t) { MyField* f = addField(t, "name", dtVarChar, 40, "Name"); f->pNotNull = true; f->Description = "Shown <b>here</b>"; return f; },
         "name", ".col-lg-9",
         {{"label.control-label > span.text-danger", {}, "<%%TRANSLATION(*)%%>"},
          // the sign in the label folds out the description, which shows as the designer wrote it
          {"label.control-label > i.glyphicon-info-sign", {{"data-toggle", "collapse"}, {"data-target", "#name-description"}}},
          {"span#name-description.help-block.collapse > div.alert.alert-info > b", {}, "here"},
          {".col-lg-9 > input#name", {{"type", "text"}, {"name", "name"}, {"maxlength", kAbsent}, {"required", ""}}}},
         {}},
        {"unique",
         [](MyTable* t) { MyField* f = addField(t, "code", dtVarChar, 10, "Code"); f->pUnique = true; return f; },
         "code", ".col-lg-9",
         {{".col-lg-9 > input#code", {{"type", "text"}, {"maxlength", kAbsent}, {"required", kAbsent}}},
          {".col-lg-9 > div#code-uniqueness-note.text-danger", {{"style", "display: none;"}}, "<%%TRANSLATION(unique field error)%%>"}}},
        {"auto-increment key, read-only",
         [](MyTable* t) { return t->fieldByName("id"); },
         "id", ".col-lg-9",
         {{".col-lg-9 > div.form-control-static#id", {}, "<%%VALUE(id)%%>"}},
         {"input"}},
    };
    for (const DVCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new project, so fields and options of the one before cannot leak
        // in. The date format is set explicitly for the same reason: the date case changes it to
        // 2.
        freshProject();
        db->DateFormat = 1;
        // The table c is what the lookup cases point to, with name and city as the fields they
        // show. It is added in every round so that the make functions can stay short.
        MyTable* parent = addKeyedTable("c");
        addField(parent, "name", dtVarChar, 40);
        addField(parent, "city", dtVarChar, 40);
        MyTable* t = addKeyedTable("t");
        MyField* f = c.make(t);
        const std::string block = GetFieldDVTemplate(*t, *f, 4);
        // Adds the whole generated block to a failure message, which is needed to see why a
        // selector did not match.
        SCOPED_TRACE(block);
        // An exception thrown while the block is parsed or searched is recorded as a failure of
        // this case, and the cases after it still run.
        try {
            checkBlock(Markup(block), c);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// The picture's script hides the link and the zoom of a record without a picture: it finds the
// block's own holder of the file's name.
TEST(DVFieldBlocks, AnEmptyPictureIsNotLinked) {
    freshProject();
    MyTable* t = addKeyedTable("t");
    MyField* f = addField(t, "pic", dtVarChar, 40, "Picture");
    f->pDetailImage = f->pAllowImageUpload = true;
    const Markup m(GetFieldDVTemplate(*t, *f, 4));
    const std::string script = m.one("script").text;
    std::smatch holder;
    // The selector is cut out of the generated script instead of being written out again here. The
    // inner parentheses of the pattern capture the text between the quotes as group 1:
    // .form-group.t-pic [data-file-value].
    ASSERT_TRUE(std::regex_search(script, holder, std::regex(R"(\$j\('(\.form-group\.t-pic \[data-file-value\])'\))"))) << script;
    // The captured selector is applied to the block from which the script came. Should the markup
    // lose the attribute or gain a second one, the script would read nothing or the wrong element,
    // and the count would no longer be 1.
    EXPECT_EQ(m.all(holder[1].str()).size(), 1u);
    // Three spellings count as no picture: an empty text, a non-breaking space and the placeholder
    // image.
    for (const std::string empty : {"''", "'&nbsp;'", "'blank.gif'"}) EXPECT_NE(script.find(" == " + empty), std::string::npos) << empty;
    EXPECT_NE(script.find("$j('#pic-link').hide()"), std::string::npos);
    // The zoom's link cannot be hidden without hiding the image inside it, so its address is
    // emptied instead.
    EXPECT_NE(script.find("$j('#pic-image').parents('a').attr('href', '')"), std::string::npos);
}

// A field hidden in the detail view has no block at all.
TEST(DVFieldBlocks, AFieldHiddenInTheDetailViewHasNoBlock) {
    freshProject();
    MyTable* t = addKeyedTable("t");
    MyField* f = addField(t, "x", dtVarChar, 10);
    // The result is an empty string and not an empty group, so the form gets no gap where the
    // field would have been.
    f->pHideInDetailView = true;
    EXPECT_EQ(GetFieldDVTemplate(*t, *f, 4), "");
}

// Range checks are written with a point whatever the locale of the program.
TEST(DVFieldBlocks, MinAndMaxUnderACommaDecimalLocale) {
    // Compiles a German locale into a temporary folder, which makes the test independent of the
    // locales installed on the machine, though localedef and its de_DE source must be present.
    dravona::testing::TempDir locales;
    // std::system() returns a wait status that holds the exit code in bits 8 to 15. The mask picks
    // these bits: exit code 0 gives 0, exit code 1 gives 256.
    ASSERT_EQ(std::system(("localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8") + "' 2>/dev/null").c_str()) & 0xff00, 0);
    // glibc looks for locales in the folder named by LOCPATH, so it has to be set before the call
    // of setlocale() that selects de_DE.UTF-8.
    setenv("LOCPATH", locales.path.c_str(), 1);
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // A copy is needed because a later call of setlocale() may overwrite the string that the
    // pointer refers to.
    const std::string saved = previous ? previous : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");  // the locale is really in force

    freshProject();
    MyTable* t = addKeyedTable("t");
    MyField* w = addField(t, "w", dtDouble, 8, "Weight");
    // Under this locale printf writes -1.5 as -1,5. In the generated JavaScript object the comma
    // would end the value and break the rule, so the limits must not be written with the locale's
    // own formatting.
    w->minValue = -1.5;
    w->maxValue = 2250.25;
    MyField* n = addField(t, "n", dtTinyInt, 4, "N");
    n->minValue = -128;
    n->maxValue = 127;
    MyField* p = addField(t, "p", dtDecimal, 10, "Price");
    // Length 10 with 2 decimals leaves 10 - 2 = 8 digits before the point, which the rule below
    // gives as whole: 8, decimals: 2.
    p->pPrecision = 2;
    p->minValue = 0.5;
    p->maxValue = 99.75;
    // The three texts are made while the comma locale is in force. The locale is put back before
    // they are compared, so a failing comparison leaves nothing behind for other tests in the
    // process.
    const std::string wi = GetDVTextInput(*w, ""), ni = GetDVTextInput(*n, ""), pi = GetDVTextInput(*p, "");
    std::setlocale(LC_ALL, saved.c_str());
    unsetenv("LOCPATH");
    // one rule, numbers written the same whatever the locale: a DOUBLE(8,0) keeps no decimals
    EXPECT_NE(wi.find(" onchange=\"Dravona.Validation.value('w', {kind: 'number', low: -1.5, high: 2250.25, digits: 8, whole: 8, decimals: 0, single: false})\""),
              std::string::npos) << wi;
    // A whole-number field gets a rule of another kind, with its limits as quoted strings and
    // without digits or decimals.
    EXPECT_NE(ni.find(" onchange=\"Dravona.Validation.value('n', {kind: 'whole', low: '-128', high: '127'})\""), std::string::npos) << ni;
    // a decimal's limits, digits and decimals
    EXPECT_NE(pi.find(" onchange=\"Dravona.Validation.value('p', {kind: 'number', low: 0.5, high: 99.75, digits: 10, whole: 8, decimals: 2, single: false})\""),
              std::string::npos) << pi;
    // stored limits wider than the column: the column's range is checked
    p->minValue = -10000000001;
    p->maxValue = 9999999999;
    // Eight digits before the point and two after it allow at most 99999999.99. The limits just
    // set have ten and eleven digits, so the rule must carry the column's range of -99999999.99 to
    // 99999999.99 instead.
    const std::string wide = GetDVTextInput(*p, "");
    EXPECT_NE(wide.find(" onchange=\"Dravona.Validation.value('p', {kind: 'number', low: -99999999.99, high: 99999999.99, digits: 10, whole: 8, decimals: 2, single: false})\""),
              std::string::npos) << wide;
}

namespace {

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

}  // namespace

// Renders the same table four times, changing the model in between, so each step builds on the
// state left by the one before and cannot be moved. The states are: no child table, a linked child
// table, the link removed, and all fields read-only.
TEST(DetailViewTemplate, ChildLinksFocusFloatingAndUniqueFields) {
    freshProject();
    MyTable* t = addTable("t");
    // Switched off so that the first rendering has no floating buttons; the second turns it on and
    // expects the call to appear.
    t->enableDVABFloating = false;
    addKey(t, "id");
    MyField* code = addField(t, "code", dtVarChar, 10, "Code");
    code->pUnique = true;
    addField(t, "name", dtVarChar, 40, "Name");

    // a table that no other table looks up
    std::string dv = DVTemplateText(*t);
    // The toggle, the hidden child inputs and the collapsible row exist for the sake of child
    // tables. No table looks up t yet, so none of them may be written.
    EXPECT_FALSE(has(dv, "dv-form-toggle"));
    EXPECT_FALSE(has(dv, "_hclink"));
    EXPECT_TRUE(has(dv, "\t<div class=\"row\" id=\"t_dv_form_container\">\n\t\t<!-- form inputs -->"));
    EXPECT_FALSE(has(dv, "parent-children.php"));
    EXPECT_FALSE(has(dv, "enable_dvab_floating"));
    // The focus goes to code and not to id: the key is filled by the server and shown as text,
    // which makes code the first field with an input. The same script first replaces the loading
    // sign by the form.
    EXPECT_TRUE(has(dv, "\n\t\t\t$j('#t_dv_container-loading').addClass('hidden');\n\t\t\t$j('#t_dv_container').removeClass('hidden');\n"
                        "\t\t\tif(!$j('.table_view').length || $j('[name=SelectedID]').val().length) Dravona.focusFormElement('t', 'code');\n"));
    // One entry per field marked unique, here code alone. The name field is left out of the list.
    EXPECT_TRUE(has(dv, "\t\tvar tUniqueFields = [\n\t\t\t'code',\n\t\t];\n\t</script>"));

    // a child table, linked from the detail view; a hidden lookup keeps its value in the form
    MyTable* c = addKeyedTable("c", "Kids");
    // This lookup is what makes c a child of t. The link in the detail view is a separate setting,
    // made by addLinkToChildTable() below.
    addLookup(c, "t_id", "t", "id", "name");
    // A lookup in the opposite direction, hidden in the detail view. Its value must still travel
    // with the form as a hidden input, or saving the record would lose it.
    MyField* hidden = addLookup(t, "other", "c", "id", "id");
    hidden->pHideInDetailView = true;
    t->addLinkToChildTable("c");
    t->enableDVABFloating = true;
    // The value "0" turns the automatic focus off, so the focus call expected in the first
    // rendering has to be gone in this one.
    t->autofocusField = "0";
    dv = DVTemplateText(*t);
    EXPECT_TRUE(has(dv, "id=\"c_link\"><img src=\"table.gif\"> Kids</a>"));
    // The child page is opened with a filter on its lookup field t_id, filled with the key of the
    // current record.
    EXPECT_TRUE(has(dv, "href=\"c_view.php?filterer_t_id=<%%URLVALUE(id)%%>&<%%EMBEDDED%%>\""));
    EXPECT_TRUE(has(dv, "<input type=\"hidden\" id=\"c_hclink\""));
    EXPECT_TRUE(has(dv, "\t<div class=\"row collapse in\" id=\"t_dv_form_container\">\n\t\t<hr class=\"hidden-xs hidden-sm dv-form-top-border\">"));
    EXPECT_TRUE(has(dv, "\t<input type=\"hidden\" name=\"other\" value=\"<%%VALUE(other)%%>\">\n"));
    EXPECT_TRUE(has(dv, "<div id=\"t-children\" class=\"children-tabs\">"));
    EXPECT_TRUE(has(dv, "enable_dvab_floating();"));
    EXPECT_FALSE(has(dv, "focusFormElement"));
    EXPECT_EQ(dv.find("<%%VALUE(id)%%>'"), std::string::npos) << "no record value inside a script string";

    // the links of children switched off: hidden inputs and the border stay, the row does not collapse
    t->removeLinkToChildTable("c");
    // Removing the link does not remove the relation: c still looks up t. That is why c_hclink and
    // the top border remain, while the toggle and the collapse classes, which serve the link,
    // disappear.
    dv = DVTemplateText(*t);
    EXPECT_TRUE(has(dv, "\t<div class=\"row\" id=\"t_dv_form_container\">\n\t\t<hr class=\"hidden-xs"));
    EXPECT_TRUE(has(dv, "c_hclink"));
    EXPECT_FALSE(has(dv, "dv-form-toggle"));

    // a read-only form: revealed at six tabs, no focus
    for (MyField& f : t->Fields) f.pReadOnly = true;
    // Takes back the "0" set above. With the focus setting cleared, the read-only fields are the
    // only remaining reason for a form without focus.
    t->autofocusField = "";
    dv = DVTemplateText(*t);
    EXPECT_TRUE(has(dv, "\n\t\t\t\t\t\t$j('#t_dv_container-loading').addClass('hidden');"));
    EXPECT_FALSE(has(dv, "focusFormElement"));
}

TEST(DetailViewTemplate, TwentyVisibleFieldsFloatTheButtonsAndARichTextFieldGetsItsEditor) {
    freshProject();
    MyTable* t = addTable("t");
    // The option is off, so it is the number of fields alone that can bring the floating buttons.
    t->enableDVABFloating = false;
    addKey(t, "id");
    // Adds f1 to f18. With the key before them and notes after them the table has 1 + 18 + 1 = 20
    // visible fields.
    for (int i = 1; i < 19; ++i) addField(t, "f" + std::to_string(i), dtVarChar, 10);
    MyField* notes = addField(t, "notes", dtText, 0);
    notes->pHTMLarea = true;
    EXPECT_TRUE(has(DVTemplateText(*t), "enable_dvab_floating();"));
    // The script looks for the text area before it creates the editor, so the page still works
    // when the area is not there.
    EXPECT_TRUE(has(DVTemplateText(*t), "if($j('textarea#notes').length) new nicEditor({ fullPanel : true }).panelInstance('notes');"));
    EXPECT_TRUE(has(DVTemplateText(*t), "Dravona.detectContentEditableChanges();"));
    // Hiding one field tests both sides of the limit: 19 visible fields no longer float the
    // buttons. The hidden field's editor has to go too.
    notes->pHideInDetailView = true;
    EXPECT_FALSE(has(DVTemplateText(*t), "enable_dvab_floating();"));
    EXPECT_FALSE(has(DVTemplateText(*t), "nicEditor"));
}

// Builds one table with a field of each special kind and checks the printable cell of each. Ids in
// these cells end in <%%RND1%%>, so that several records printed on one page do not share an id.
TEST(PrintableTemplate, ValueCellsByFieldKind) {
    freshProject();
    MyTable* p = addKeyedTable("p");
    addField(p, "name", dtVarChar, 40);
    MyTable* t = addKeyedTable("t");
    MyField* site = addField(t, "site", dtVarChar, 100, "Site");
    site->pLinkBehavior = 2;
    site->pLinkDisplay = 2;
    MyField* vid = addField(t, "vid", dtVarChar, 100);
    vid->embed = "youtube";
    // The video has a width and no height, and its picture gets just max-width: 300px. The map
    // also has a height, which its picture takes over as height: 200px.
    vid->embedDVWidth = 300;
    MyField* map = addField(t, "map", dtVarChar, 100);
    map->embed = "googlemap_auto_pinpoint_on_insert";
    map->embedDVWidth = 300;
    map->embedDVHeight = 200;
    // The two lookups differ in what their cell holds: the read-only one shows the parent's
    // caption through COMBOTEXT, while the auto-filled pname is an empty element with an id.
    addLookup(t, "pid", "p", "id", "name")->pReadOnly = true;
    addLookup(t, "pname", "p", "id", "name", "", "", true);
    MyField* pic = addField(t, "pic", dtVarChar, 40);
    pic->pDetailImage = pic->thumbDVZoom = true;
    addField(t, "gone", dtVarChar, 10)->pHideInDetailView = true;

    const std::string dvp = DVPTemplateText(*t);
    // The anchor has no text of its own and carries the value in data-link-value, escaped for an
    // attribute. The script after it works from there, so the value need not be written into
    // script code.
    EXPECT_TRUE(has(dvp, "<a id=\"site-link<%%RND1%%>\" data-link-value=\"<%%HTML_ATTR(site)%%>\" href=\"link.php?t=t&f=site&i=<%%URLVALUE(id)%%>\" target=\"_blank\"></a><script>"));
    EXPECT_TRUE(has(dvp, "<img src=\"<%%YOUTUBETHUMB(vid)%%>\" style=\"max-width: 300px; \">"));
    EXPECT_TRUE(has(dvp, "<img src=\"<%%GOOGLEMAPTHUMBPINPOINT(map)%%>\" style=\"width: 100%; max-width: fit-content; height: 200px; \">"));
    EXPECT_TRUE(has(dvp, "<span id=\"pid-readonly<%%RND1%%>\"><%%COMBOTEXT(pid)%%></span>"));
    EXPECT_TRUE(has(dvp, "<span id=\"pname<%%RND1%%>\"></span>"));
    EXPECT_TRUE(has(dvp, "<img id=\"picImg<%%RND1%%>\" src=\"thumbnail.php?t=t&f=pic&i=<%%URLVALUE(pic)%%>&v=dv\""));
    // With zoom on, the image shows the thumbnail and names the full picture in data-full.
    EXPECT_TRUE(has(dvp, "data-full=\"<%%BASE_UPLOAD_PATH%%><%%URLVALUE(pic)%%>\""));
    EXPECT_FALSE(has(dvp, "gone"));
    // The table t looks up p, but no table looks up t, so there are no child records to announce.
    EXPECT_FALSE(has(dvp, "child records"));
    // no record value is written into a script
    for (std::size_t s = dvp.find("<script>"); s != std::string::npos; s = dvp.find("<script>", s + 1))
        EXPECT_FALSE(has(dvp.substr(s, dvp.find("</script>", s) - s), "VALUE(")) << dvp.substr(s, 200);
}
