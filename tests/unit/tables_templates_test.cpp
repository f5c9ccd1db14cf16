// Row templates of the five table-view layouts and the detail-view field blocks.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <vector>
#include <string>

#include "generators/tables/DVFieldBlocks.h"
#include "generators/tables/DoTemplates.h"
#include "generators/tables/TVLayouts.h"
#include "model/TVTemplates.h"
#include "project_test_support.h"
#include "tests/unit/support/ModelBuilders.h"

using namespace dravona;
using namespace dravona::test;

namespace {

// items: a hidden key, a text, a decimal, a thumbnail image and a web link; lines: a child table
// whose count the items' table view shows.
MyTable* buildItems() {
    freshProject();
    db->DateFormat = 1;
    MyTable* items = addTable("items", "Items");
    addKey(items, "id")->pHidden = true;
    addField(items, "name", dtVarChar, 40, "Name");
    addField(items, "price", dtDecimal, 10, "Price");
    MyField* photo = addField(items, "photo", dtVarChar, 40, "Photo");
    photo->pTableImage = true;
    photo->thumbTVWidth = photo->thumbTVHeight = 50;
    addField(items, "site", dtVarChar, 100, "Site")->pLinkBehavior = 2;
    MyTable* lines = addTable("lines", "Lines \"x\"");
    addKey(lines, "id");
    addLookup(lines, "item", "items", "id", "name");
    ParentChildrenSettings pcs = items->getParentChildrenSettings();
    pcs.at(0).at(7) = "1";
    items->setParentChildrenSettings(pcs);
    return items;
}

const std::string kCount =
    "<a href=\"lines_view.php?filterer_item=<%%HTML_ATTR(id)%%>&Embedded=1\" target=\"_blank\" title=\"<%%TRANSLATION(view)%%> "
    "(Lines &quot;x&quot;)\" class=\"modal-link children-count-link\" style=\"visibility: hidden;\"><span "
    "class=\"children-count\">0</span> <i class=\"glyphicon glyphicon-new-window\"></i></a>\n";
const std::string kScript =
    "\t\t<script>$j(function() {\n"
    "\t\t\t$j('.items-site[data-link-value]').each(function() { var e_site = $j(this).attr('data-link-value'); if(e_site == '' "
    "|| e_site == '&nbsp;') $j(this).html(''); });\n"
    "\t\t});</script>\n";

std::string pair(const std::string& field, const std::string& caption, const std::string& attrs, const std::string& markup) {
    return "\t\t\t\t\t<dt class=\"items-" + field + "-caption field-caption-tv\">" + caption + "</dt>\n\t\t\t\t\t<dd id=\"items-" +
           field + "-<%%HTML_ATTR(id)%%>\" class=\"items-" + field + " " + attrs + ">" + markup + "</dd>\n\n";
}

const std::string kName = "<%%SELECT%%><%%VALUE(name)%%><%%ENDSELECT%%>";
const std::string kPrice = "<%%SELECT%%><%%VALUE(price)%%><%%ENDSELECT%%>";
const std::string kPhoto =
    "<%%SELECT%%><img src=\"thumbnail.php?i=<%%HTML_ATTR(photo)%%>&t=items&f=photo&v=tv\" class=\"img-thumbnail\"><%%ENDSELECT%%>";
const std::string kSite = "<a href=\"link.php?t=items&f=site&i=<%%HTML_ATTR(id)%%>\" target=\"_blank\"><%%VALUE(site)%%></a>";

}  // namespace

TEST(TVLayouts, CatalogueAndLookUpById) {
    EXPECT_EQ(TVTemplates::Count(), 5);
    EXPECT_EQ(TVTemplates::GetTemplate(0).Description, "Horizontal (Default)");
    EXPECT_EQ(GetTemplateByID("vertical2").CodeFunction, "TemplateVertical2");
    EXPECT_EQ(GetTemplateByID("Vertical2").ID, "horizontal");
    EXPECT_EQ(GetTemplateByID("").ID, "horizontal");
    for (int i = 0; i < TVTemplates::Count(); ++i) {
        const TVTemplate& l = TVTemplates::GetTemplate(i);
        EXPECT_EQ(tvLayoutBuilders().count(l.CodeFunction), 1u) << l.ID;
        EXPECT_EQ(l.CanHideCaptions, i > 0);
    }
}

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
    auto cell = [](const std::string& f, const std::string& cls, const std::string& markup) {
        return "\t\t<td id=\"items-" + f + "-<%%HTML_ATTR(id)%%>\" class=\"items-" + f + " " + cls + ">" + markup + "</td>\n";
    };
    const std::string tv = header + cell("name", "rtl-left\"", kName) + cell("price", "text-right\"", kPrice) +
                           cell("photo", "rtl-left\"", kPhoto) +
                           cell("site", "rtl-left\" data-link-value=\"<%%HTML_ATTR(site)%%>\"", kSite) + child + kScript;
    EXPECT_EQ(TemplateHorizontal(*items), tv);

    const std::string tvs = header + cell("name", "rtl-left text-bold\"", "<%%VALUE(name)%%>") +
                            cell("price", "text-right text-bold\"", "<%%VALUE(price)%%>") +
                            cell("photo", "rtl-left text-bold\"", "<img src=\"thumbnail.php?i=<%%HTML_ATTR(photo)%%>&t=items&f=photo&v=tv\" class=\"img-thumbnail\">") +
                            cell("site", "rtl-left text-bold\" data-link-value=\"<%%HTML_ATTR(site)%%>\"", kSite) + child + kScript;
    EXPECT_EQ(TemplateHorizontal(*items, true), tvs);
    // the horizontal layout ignores the title, caption and width options
    items->TVTemplateHasTitle = items->TVTemplateHideCaptions = true;
    items->TVTemplateImageWidth = "75%";
    EXPECT_EQ(TemplateHorizontal(*items), tv);
}

TEST(TVLayouts, VerticalOneFieldPerLine) {
    MyTable* items = buildItems();
    const std::string childPair =
        "\t\t\t\t\t<dt class=\"child-lines-item-caption field-caption-tv\" title=\"Lines &quot;x&quot;\">Lines \"x\"</dt>\n"
        "\t\t\t\t\t<dd class=\"child-lines-item child-records-info\" data-id=\"<%%HTML_ATTR(id)%%>\" data-table=\"lines\" "
        "data-lookup-field=\"item\">\n\t\t\t\t\t\t" + kCount + "\t\t\t\t\t</dd>\n";
    struct Case {
        bool title, hideCaptions;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.title) + std::to_string(c.hideCaptions));
        items->TVTemplateHasTitle = c.title;
        items->TVTemplateHideCaptions = c.hideCaptions;
        std::string s = "\t\t<td colspan=\"4\" class=\"row\">\n";
        if (c.title)
            s += "\t\t\t<div id=\"items-name-<%%HTML_ATTR(id)%%>\" class=\"items-name col-sm-12 h5 text-bold\">" + kName + "</div>\n";
        s += "\t\t\t<div class=\"col-sm-12\">\n\t\t\t\t<dl class=\"dl-horizontal" + std::string(c.hideCaptions ? " no-caption" : "") + "\">\n";
        if (!c.title) s += pair("name", "Name", "rtl-left\"", kName);
        s += pair("price", "Price", "text-right\"", kPrice) + pair("photo", "Photo", "rtl-left\"", kPhoto) +
             pair("site", "Site", "rtl-left\" data-link-value=\"<%%HTML_ATTR(site)%%>\"", kSite) + childPair;
        s += "\t\t\t\t</dl>\n\t\t\t</div>\n\t\t</td>\n" + kScript;
        EXPECT_EQ(TemplateVertical1(*items), s);
        // the selected row: bold values, no select tags anywhere, the title's classes unchanged
        const std::string selected = TemplateVertical1(*items, true);
        EXPECT_EQ(selected.find("<%%SELECT%%>"), std::string::npos);
        EXPECT_NE(selected.find("class=\"items-price text-right text-bold\""), std::string::npos);
        EXPECT_EQ(selected.find("col-sm-12 h5 text-bold\">") != std::string::npos, c.title);
    }
}

TEST(TVLayouts, VerticalTwoColumnsSplitThePairs) {
    MyTable* items = buildItems();
    items->TVTemplateHasTitle = true;  // name is the title: three pairs left, two of them in the first column
    const std::string s = TemplateVertical2(*items);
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
    EXPECT_EQ(s.find("items-name-caption"), std::string::npos);
}

TEST(TVLayouts, ImageLayoutsByWidth) {
    MyTable* items = buildItems();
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
            const std::string markup = selected ? "<img src=\"thumbnail.php?i=<%%HTML_ATTR(photo)%%>&t=items&f=photo&v=tv\" class=\"img-thumbnail\">" : kPhoto;
            const std::string imageLine = "\t\t\t<div class=\"" + std::string(c.image) + "\">" + image + markup + "</div></div>\n";
            const std::string b = selected ? " text-bold" : "";
            const std::string data = "\t\t\t<div class=\"" + std::string(c.data) + "\">\t\t\t\t<dl class=\"dl-horizontal\">\n" +
                                     pair("name", "Name", "rtl-left" + b + "\"", selected ? "<%%VALUE(name)%%>" : kName) +
                                     pair("price", "Price", "text-right" + b + "\"", selected ? "<%%VALUE(price)%%>" : kPrice) +
                                     pair("site", "Site", "rtl-left" + b + "\" data-link-value=\"<%%HTML_ATTR(site)%%>\"", kSite);
            const std::string left = LeftImage(*items, selected), right = RightImage(*items, selected);
            EXPECT_EQ(left.rfind("\t\t<td colspan=\"4\" class=\"row\">\n" + imageLine + data, 0), 0u) << left;
            EXPECT_NE(right.find(data), std::string::npos) << right;
            EXPECT_NE(right.find("\t\t\t</div>\n" + imageLine + "\t\t</td>\n"), std::string::npos) << right;
        }
    }
}

TEST(TVLayouts, ImageLayoutWithoutImageFieldAndHiddenCaptions) {
    MyTable* items = buildItems();
    MyField* photo = items->fieldByName("photo");
    photo->pTableImage = false;
    photo->thumbTVWidth = photo->thumbTVHeight = 0;
    items->TVTemplateHideCaptions = true;
    const std::string s = LeftImage(*items);
    EXPECT_NE(s.find("\t\t\t<div class=\"col-md-3\"></div>\n"), std::string::npos);
    EXPECT_NE(s.find("<dl class=\"dl-horizontal no-caption\">"), std::string::npos);
    EXPECT_NE(s.find("items-photo-caption"), std::string::npos);
}

TEST(TVLayouts, RecordValuesInAttributesAreAttributeEscaped) {
    EXPECT_EQ(valuesInAttributesAsHtmlAttr("<a href=\"x?i=<%%VALUE(id)%%>\" title=\"<%%VALUE(t)%%>\"><%%VALUE(t)%%></a>"),
              "<a href=\"x?i=<%%HTML_ATTR(id)%%>\" title=\"<%%HTML_ATTR(t)%%>\"><%%VALUE(t)%%></a>");
    // a placeholder's own ">" does not end the tag
    EXPECT_EQ(valuesInAttributesAsHtmlAttr("<img src=\"<%%BASE_UPLOAD_PATH%%><%%VALUE(p)%%>\"> <%%VALUE(p)%%>"),
              "<img src=\"<%%BASE_UPLOAD_PATH%%><%%HTML_ATTR(p)%%>\"> <%%VALUE(p)%%>");
}

namespace {

// A block as the detail-view template holds it at 4 tabs: `label` (without tabs, "" for none), the
// column class and the column's lines (each already indented inside the column).
std::string dvBlock(const std::string& field, const std::string& caption, const std::string& label, const std::string& cls,
                    const std::string& lines) {
    std::string s = "\t\t\t\t<!-- Field: " + caption + " -->\n\t\t\t\t<div class=\"form-group t-" + field +
                    "\">\n\t\t\t\t\t<hr class=\"hidden-md hidden-lg\">\n";
    if (!label.empty()) s += "\t\t\t\t\t" + label + "\n";
    return s + "\t\t\t\t\t<div class=\"" + cls + "\">\n" + lines + "\t\t\t\t\t</div>\n\t\t\t\t</div>\n\n";
}

std::string label(const std::string& attrs, const std::string& caption) {
    return "<label class=\"control-label col-lg-3\"" + attrs + ">" + caption + "</label>";
}

const std::string kRequired = "<span class=\"text-danger\"><%%TRANSLATION(*)%%></span>";

struct DVCase {
    const char* name;
    std::function<MyField*(MyTable*)> make;
    std::string expected;
};

}  // namespace

TEST(DVFieldBlocks, EachFieldKindGivesItsBlock) {
    const std::string kUploadTail =
        "\t\t\t\t\t\t\t\t<%%UPLOADFILE(pic)%%>\n"
        "\t\t\t\t\t\t\t\t<div class=\"text-bold text-danger file-type-error hidden\"><%%TRANSLATION(invalid file type)%%></div>\n"
        "\t\t\t\t\t\t\t\t<div class=\"text-bold text-danger file-size-error hidden\"><%%TRANSLATION(file too large)%%></div>\n"
        "\t\t\t\t\t\t\t</div>\n\t\t\t\t\t\t</div>\n\t\t\t\t\t\t</div>\n";
    const std::vector<DVCase> cases = {
        {"check box",
         [](MyTable* t) { MyField* f = addField(t, "ok", dtTinyInt, 1, "OK"); f->pCheckBox = true; return f; },
         dvBlock("ok", "OK", "", "col-lg-offset-3 col-lg-9",
                 "\t\t\t\t\t\t<div class=\"checkbox\">\n\t\t\t\t\t\t\t<label for=\"ok\"><input type=\"checkbox\" name=\"ok\" id=\"ok\" "
                 "value=\"1\" <%%CHECKED(ok)%%>> OK</label>\n\t\t\t\t\t\t</div>\n")},
        {"read-only check box",
         [](MyTable* t) { MyField* f = addField(t, "ok", dtTinyInt, 1, "OK"); f->pCheckBox = f->pReadOnly = true; return f; },
         dvBlock("ok", "OK", "", "col-lg-offset-3 col-lg-9",
                 "\t\t\t\t\t\t<div class=\"checkbox\">\n\t\t\t\t\t\t\t<label for=\"ok\"><input type=\"checkbox\" name=\"ok\" id=\"ok\" "
                 "value=\"1\" disabled <%%CHECKED(ok)%%>> OK</label>\n\t\t\t\t\t\t</div>\n")},
        {"lookup",
         [](MyTable* t) { MyField* f = addLookup(t, "cust", "c", "id", "name", "", "", false, "Customer"); f->parentDVLink = 1; return f; },
         dvBlock("cust", "Customer", label(" for=\"cust\" data-parent_link=\"view_parent_modal\"", "Customer"), "col-lg-9",
                 "\t\t\t\t\t\t<div class=\"lookup-flex\"><%%COMBO(cust)%%><%%PLINK(cust)%%><%%ADDNEW(c)%%></div>\n")},
        {"radio lookup",
         [](MyTable* t) { MyField* f = addLookup(t, "cust", "c", "id", "name", "", "", false, "Customer"); f->parentDVLink = 2; f->lookupRadio = true; return f; },
         dvBlock("cust", "Customer", label(" data-parent_link=\"view_parent_same_window\"", "Customer"), "col-lg-9",
                 "\t\t\t\t\t\t<div class=\"lookup-flex\"><%%COMBO(cust)%%></div>\n")},
        {"read-only lookup",
         [](MyTable* t) { MyField* f = addLookup(t, "cust", "c", "id", "name", "", "", false, "Customer"); f->parentDVLink = 3; f->pReadOnly = true; return f; },
         dvBlock("cust", "Customer", label(" data-parent_link=\"view_parent_new_window\"", "Customer"), "col-lg-9",
                 "\t\t\t\t\t\t<div class=\"form-control-static\">\n\t\t\t\t\t\t\t<span id=\"cust-readonly\"><%%COMBOTEXT(cust)%%></span>\n"
                 "\t\t\t\t\t\t\t<%%PLINK(cust)%%>\n\t\t\t\t\t\t</div>\n")},
        {"auto-fill",
         [](MyTable* t) { addLookup(t, "cust", "c", "id", "name"); return addLookup(t, "city", "c", "id", "city", "", "", true, "City"); },
         dvBlock("city", "City", label("", "City"), "col-lg-9", "\t\t\t\t\t\t<div class=\"form-control-static\" id=\"city\"></div>\n")},
        {"image upload",
         [](MyTable* t) {
             MyField* f = addField(t, "pic", dtVarChar, 40, "Picture");
             f->pDetailImage = f->pAllowImageUpload = f->thumbDVZoom = true;
             f->pUploadFileTypes = "jpg|png";
             return f;
         },
         dvBlock("pic", "Picture", label("", "Picture"), "col-lg-9",
                 "\t\t\t\t\t\t<div class=\"form-control-static well well-sm\" data-file-value=\"<%%VALUE(pic)%%>\">\n"
                 "\t\t\t\t\t\t\t<div class=\"row\" style=\"margin-right: 0; margin-left: 0;\">\n"
                 "\t\t\t\t\t\t\t\t<div class=\"col-md-6\" style=\"padding-left: 0;\"><a href=\"<%%BASE_UPLOAD_PATH%%><%%VALUE(pic)%%>\" "
                 "data-lightbox=\"t_dv\"><img src=\"thumbnail.php?i=<%%VALUE(pic)%%>&t=t&f=pic&v=dv\" class=\"img-thumbnail\" id=\"pic-image\"></a></div>\n"
                 "\t\t\t\t\t\t\t\t<div class=\"hidden-md hidden-lg vspacer-lg\"></div>\n"
                 "\t\t\t\t\t\t\t\t<div class=\"col-md-6 well upload-toolbox\">\n"
                 "\t\t\t\t\t\t\t\t\t<%%REMOVEFILE(pic)%%>\n"
                 "\t\t\t\t\t\t\t\t\t<%%UPLOADFILE(pic)%%>\n"
                 "\t\t\t\t\t\t\t\t\t<div class=\"text-bold text-danger file-type-error hidden\"><%%TRANSLATION(invalid file type)%%></div>\n"
                 "\t\t\t\t\t\t\t\t\t<div class=\"text-bold text-danger file-size-error hidden\"><%%TRANSLATION(file too large)%%></div>\n"
                 "\t\t\t\t\t\t\t\t</div>\n\t\t\t\t\t\t\t</div>\n\t\t\t\t\t\t</div>\n"
                 "\t\t\t\t\t\t<script>/* disable empty links */ $j(() => { const e_pic = $j('.form-group.t-pic [data-file-value]').attr('data-file-value'); "
                 "if(e_pic == '' || e_pic == '&nbsp;' || e_pic == 'blank.gif') { $j('#pic-link').hide(); $j('#pic-image').parents('a').attr('href', '').on('click', (e) => e.preventDefault()); } });</script>\n")},
        {"read-only file link shown as an icon",
         [](MyTable* t) {
             MyField* f = addField(t, "doc", dtVarChar, 40, "Document");
             f->pAllowImageUpload = f->pReadOnly = true;
             f->pUploadFileTypes = "pdf|doc";
             f->pLinkBehavior = 2;
             f->pLinkDisplay = 1;
             return f;
         },
         dvBlock("doc", "Document", label("", "Document"), "col-lg-9",
                 "\t\t\t\t\t\t<div class=\"form-control-static\" id=\"doc\"><a id=\"doc-link\" href=\"link.php?t=t&f=doc&i=<%%URLVALUE(id)%%>\" "
                 "target=\"_blank\" class=\"rspacer-lg\"><i class=\"glyphicon glyphicon-lg glyphicon-file\" title=\"<%%VALUE(doc)%%>\"></i></a></div>\n")},
        {"web link",
         [](MyTable* t) { MyField* f = addField(t, "site", dtVarChar, 100, "Site"); f->pLinkBehavior = 2; return f; },
         dvBlock("site", "Site", label(" for=\"site\"", "Site"), "col-lg-9",
                 "\t\t\t\t\t\t<div class=\"input-group\">\n\t\t\t\t\t\t\t<input maxlength=\"100\" type=\"text\" class=\"form-control\" name=\"site\" id=\"site\" value=\"<%%VALUE(site)%%>\">\n"
                 "\t\t\t\t\t\t\t<span class=\"input-group-btn\">\n\t\t\t\t\t\t\t\t<button id=\"site-link\" class=\"btn btn-default\" type=\"button\" title=\"<%%VALUE(site)%%>\" "
                 "onclick=\"var u; try { u = new window.URL(this.title, location.href); } catch (e) {} if (this.title && u && /^https?:$/.test(u.protocol)) window.open(u.href, '_blank')\"><i class=\"glyphicon glyphicon-new-window\"></i></button>\n"
                 "\t\t\t\t\t\t\t</span>\n\t\t\t\t\t\t</div>\n")},
        {"e-mail",
         [](MyTable* t) { MyField* f = addField(t, "mail", dtVarChar, 80, "Mail"); f->pLinkBehavior = 3; return f; },
         dvBlock("mail", "Mail", label(" for=\"mail\"", "Mail"), "col-lg-9",
                 "\t\t\t\t\t\t<div class=\"input-group\">\n\t\t\t\t\t\t\t<input maxlength=\"80\" type=\"email\" class=\"form-control\" name=\"mail\" id=\"mail\" value=\"<%%VALUE(mail)%%>\">\n"
                 "\t\t\t\t\t\t\t<span class=\"input-group-btn\">\n\t\t\t\t\t\t\t\t<button id=\"mail-link\" class=\"btn btn-default\" type=\"button\" title=\"<%%VALUE(mail)%%>\" "
                 "onclick=\"if(this.title) window.open(`mailto:${this.title}`, '_blank')\"><i class=\"glyphicon glyphicon-envelope\"></i></button>\n"
                 "\t\t\t\t\t\t\t</span>\n\t\t\t\t\t\t</div>\n")},
        {"video embed",
         [](MyTable* t) { MyField* f = addField(t, "vid", dtVarChar, 200, "Video"); f->embed = "youtube"; return f; },
         dvBlock("vid", "Video", label(" for=\"vid-edit-link\"", "Video"), "col-lg-9",
                 "\t\t\t\t\t\t<div class=\"form-control-static\"><div class=\"rspacer-lg\"><%%YOUTUBE(vid)%%></div><label for=\"vid\"><button type=\"button\" "
                 "id=\"vid-edit-link\" class=\"btn btn-default vspacer-sm\" data-toggle=\"collapse\" data-target=\"#vid\" title=\"<%%TRANSLATION(Edit)%%>\">"
                 "<i class=\"glyphicon glyphicon-pencil\"></i></button></label><input maxlength=\"200\" type=\"text\" class=\"form-control collapse\" "
                 "name=\"vid\" id=\"vid\" value=\"<%%VALUE(vid)%%>\"></div>\n")},
        {"map embed with manual pinpoint",
         [](MyTable* t) { MyField* f = addField(t, "map", dtVarChar, 200, "Map"); f->embed = "googlemap_manual_pinpoint"; return f; },
         dvBlock("map", "Map", label(" for=\"map-edit-link\"", "Map"), "col-lg-9",
                 "\t\t\t\t\t\t<div class=\"form-control-static\"><div class=\"googlemap-container\"><%%GOOGLEMAPPINPOINT(map)%%></div><label for=\"map\">"
                 "<button type=\"button\" id=\"map-edit-link\" class=\"btn btn-default vspacer-sm capture-geolocation\" title=\"<%%TRANSLATION(Capture my location)%%>\">"
                 "<i class=\"glyphicon glyphicon-map-marker\"></i> <%%TRANSLATION(Capture my location)%%></button></label><input maxlength=\"200\" "
                 "type=\"text\" class=\"form-control hidden captures-geolocation\" name=\"map\" id=\"map\" value=\"<%%VALUE(map)%%>\">"
                 "<div class=\"help-block text-danger geolocation-error hidden\"><%%TRANSLATION(Could not capture your location)%%></div></div>\n")},
        {"date, day first",
         [](MyTable* t) { db->DateFormat = 2; return addField(t, "d", dtDate, 0, "Day"); },
         dvBlock("d", "Day", label(" for=\"d-dd\"", "Day"), "col-lg-9", "\t\t\t\t\t\t<%%COMBO(d)%%>\n")},
        {"date-time",
         [](MyTable* t) { return addField(t, "dt", dtDateTime, 0, "When"); },
         dvBlock("dt", "When", label(" for=\"dt\"", "When"), "col-lg-9",
                 "\t\t\t\t\t\t<div class=\"input-group date datetimepicker\"><input maxlength=\"22\" type=\"text\" class=\"form-control\" name=\"dt\" "
                 "id=\"dt\" value=\"<%%VALUE(dt)%%>\"><span class=\"input-group-addon\"><span class=\"glyphicon glyphicon-calendar\"></span></span></div>\n")},
        {"time",
         [](MyTable* t) { return addField(t, "tm", dtTime, 0, "Time"); },
         dvBlock("tm", "Time", label(" for=\"tm\"", "Time"), "col-lg-9",
                 "\t\t\t\t\t\t<input maxlength=\"11\" type=\"text\" class=\"form-control\" name=\"tm\" id=\"tm\" value=\"<%%VALUE(tm)%%>\">\n")},
        {"text area of 255 characters",
         [](MyTable* t) { MyField* f = addField(t, "memo", dtVarChar, 255, "Memo"); f->pTextarea = true; return f; },
         dvBlock("memo", "Memo", label(" for=\"memo\"", "Memo"), "col-lg-9",
                 "\t\t\t\t\t\t<textarea maxlength=\"255\" class=\"form-control\" name=\"memo\" id=\"memo\" rows=\"3\"><%%VALUE(memo)%%></textarea>\n")},
        {"rich text",
         [](MyTable* t) { MyField* f = addField(t, "notes", dtText, 0, "Notes"); f->pHTMLarea = true; return f; },
         dvBlock("notes", "Notes", label(" for=\"notes\"", "Notes"), "col-lg-9 has-nicedit", "\t\t\t\t\t\t<%%HTMLAREA(notes)%%>\n")},
        {"required, with a description",
         [](MyTable* t) { MyField* f = addField(t, "name", dtVarChar, 40, "Name"); f->pNotNull = true; f->Description = "Shown <b>here</b>"; return f; },
         dvBlock("name", "Name",
                 label(" for=\"name\"", "Name" + kRequired + " <i class=\"glyphicon glyphicon-info-sign text-info\" data-toggle=\"collapse\" data-target=\"#name-description\"></i>"),
                 "col-lg-9",
                 "\t\t\t\t\t\t<span class=\"help-block bspacer-xs collapse\" id=\"name-description\"><div class=\"alert alert-info bspacer-xs\">Shown <b>here</b></div></span>\n"
                 "\t\t\t\t\t\t<input maxlength=\"40\" type=\"text\" class=\"form-control\" name=\"name\" id=\"name\" value=\"<%%VALUE(name)%%>\" required>\n")},
        {"unique",
         [](MyTable* t) { MyField* f = addField(t, "code", dtVarChar, 10, "Code"); f->pUnique = true; return f; },
         dvBlock("code", "Code", label(" for=\"code\"", "Code"), "col-lg-9",
                 "\t\t\t\t\t\t<input maxlength=\"10\" type=\"text\" class=\"form-control\" name=\"code\" id=\"code\" value=\"<%%VALUE(code)%%>\">"
                 "<div class=\"text-danger vspacer-md\" id=\"code-uniqueness-note\" style=\"display: none;\"><%%TRANSLATION(unique field error)%%></div>\n")},
        {"auto-increment key, read-only",
         [](MyTable* t) { return t->fieldByName("id"); },
         dvBlock("id", "id", label(" for=\"id\"", "id"), "col-lg-9", "\t\t\t\t\t\t<div class=\"form-control-static\" id=\"id\"><%%VALUE(id)%%></div>\n")},
        {"hidden in the detail view",
         [](MyTable* t) { MyField* f = addField(t, "x", dtVarChar, 10); f->pHideInDetailView = true; return f; },
         ""},
    };
    for (const DVCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshProject();
        db->DateFormat = 1;
        MyTable* parent = addTable("c");
        addKey(parent, "id");
        addField(parent, "name", dtVarChar, 40);
        addField(parent, "city", dtVarChar, 40);
        MyTable* t = addTable("t");
        addKey(t, "id");
        MyField* f = c.make(t);
        EXPECT_EQ(GetFieldDVTemplate(*t, *f, 4), c.expected);
    }
}

// Range checks are written with a point whatever the locale of the program.
TEST(DVFieldBlocks, MinAndMaxUnderACommaDecimalLocale) {
    dravona::testing::TempDir locales;
    ASSERT_EQ(std::system(("localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8") + "' 2>/dev/null").c_str()) & 0xff00, 0);
    setenv("LOCPATH", locales.path.c_str(), 1);
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");  // the locale is really in force

    freshProject();
    MyTable* t = addTable("t");
    addKey(t, "id");
    MyField* w = addField(t, "w", dtDouble, 8, "Weight");
    w->minValue = -1.5;
    w->maxValue = 2250.25;
    MyField* n = addField(t, "n", dtTinyInt, 4, "N");
    n->minValue = -128;
    n->maxValue = 127;
    MyField* p = addField(t, "p", dtDecimal, 10, "Price");
    p->pPrecision = 2;
    const std::string wi = GetDVTextInput(*w, ""), ni = GetDVTextInput(*n, ""), pi = GetDVTextInput(*p, "");
    std::setlocale(LC_ALL, saved.c_str());
    unsetenv("LOCPATH");
    EXPECT_NE(wi.find(" onchange=\"Dravona.Validation.float('w', -1.5, 2250.25)\""), std::string::npos) << wi;
    EXPECT_NE(ni.find(" onchange=\"Dravona.Validation.integer('n', -128, 127)\""), std::string::npos) << ni;
    EXPECT_NE(pi.find(" onchange=\"Dravona.Validation.decimal('p', 10, 2)\""), std::string::npos) << pi;
}

namespace {

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

}  // namespace

TEST(DetailViewTemplate, ChildLinksFocusFloatingAndUniqueFields) {
    freshProject();
    MyTable* t = addTable("t");
    t->enableDVABFloating = false;
    addKey(t, "id");
    MyField* code = addField(t, "code", dtVarChar, 10, "Code");
    code->pUnique = true;
    addField(t, "name", dtVarChar, 40, "Name");

    // a table that no other table looks up
    std::string dv = DVTemplateText(*t);
    EXPECT_FALSE(has(dv, "dv-form-toggle"));
    EXPECT_FALSE(has(dv, "_hclink"));
    EXPECT_TRUE(has(dv, "\t<div class=\"row\" id=\"t_dv_form_container\">\n\t\t<!-- form inputs -->"));
    EXPECT_FALSE(has(dv, "parent-children.php"));
    EXPECT_FALSE(has(dv, "enable_dvab_floating"));
    EXPECT_TRUE(has(dv, "\n\t\t\t$j('#t_dv_container-loading').addClass('hidden');\n\t\t\t$j('#t_dv_container').removeClass('hidden');\n"
                        "\t\t\tif(!$j('.table_view').length || $j('[name=SelectedID]').val().length) Dravona.focusFormElement('t', 'code');\n"));
    EXPECT_TRUE(has(dv, "\t\tvar tUniqueFields = [\n\t\t\t'code',\n\t\t];\n\t</script>"));

    // a child table, linked from the detail view; a hidden lookup keeps its value in the form
    MyTable* c = addTable("c", "Kids");
    addKey(c, "id");
    addLookup(c, "t_id", "t", "id", "name");
    MyField* hidden = addLookup(t, "other", "c", "id", "id");
    hidden->pHideInDetailView = true;
    t->addLinkToChildTable("c");
    t->enableDVABFloating = true;
    t->autofocusField = "0";
    dv = DVTemplateText(*t);
    EXPECT_TRUE(has(dv, "id=\"c_link\"><img src=\"table.gif\"> Kids</a>"));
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
    dv = DVTemplateText(*t);
    EXPECT_TRUE(has(dv, "\t<div class=\"row\" id=\"t_dv_form_container\">\n\t\t<hr class=\"hidden-xs"));
    EXPECT_TRUE(has(dv, "c_hclink"));
    EXPECT_FALSE(has(dv, "dv-form-toggle"));

    // a read-only form: revealed at six tabs, no focus
    for (MyField& f : t->Fields) f.pReadOnly = true;
    t->autofocusField = "";
    dv = DVTemplateText(*t);
    EXPECT_TRUE(has(dv, "\n\t\t\t\t\t\t$j('#t_dv_container-loading').addClass('hidden');"));
    EXPECT_FALSE(has(dv, "focusFormElement"));
}

TEST(DetailViewTemplate, TwentyVisibleFieldsFloatTheButtonsAndARichTextFieldGetsItsEditor) {
    freshProject();
    MyTable* t = addTable("t");
    t->enableDVABFloating = false;
    addKey(t, "id");
    for (int i = 1; i < 19; ++i) addField(t, "f" + std::to_string(i), dtVarChar, 10);
    MyField* notes = addField(t, "notes", dtText, 0);
    notes->pHTMLarea = true;
    EXPECT_TRUE(has(DVTemplateText(*t), "enable_dvab_floating();"));
    EXPECT_TRUE(has(DVTemplateText(*t), "if($j('textarea#notes').length) new nicEditor({ fullPanel : true }).panelInstance('notes');"));
    EXPECT_TRUE(has(DVTemplateText(*t), "Dravona.detectContentEditableChanges();"));
    notes->pHideInDetailView = true;
    EXPECT_FALSE(has(DVTemplateText(*t), "enable_dvab_floating();"));
    EXPECT_FALSE(has(DVTemplateText(*t), "nicEditor"));
}

TEST(PrintableTemplate, ValueCellsByFieldKind) {
    freshProject();
    MyTable* p = addTable("p");
    addKey(p, "id");
    addField(p, "name", dtVarChar, 40);
    MyTable* t = addTable("t");
    addKey(t, "id");
    MyField* site = addField(t, "site", dtVarChar, 100, "Site");
    site->pLinkBehavior = 2;
    site->pLinkDisplay = 2;
    MyField* vid = addField(t, "vid", dtVarChar, 100);
    vid->embed = "youtube";
    vid->embedDVWidth = 300;
    MyField* map = addField(t, "map", dtVarChar, 100);
    map->embed = "googlemap_auto_pinpoint_on_insert";
    map->embedDVWidth = 300;
    map->embedDVHeight = 200;
    addLookup(t, "pid", "p", "id", "name")->pReadOnly = true;
    addLookup(t, "pname", "p", "id", "name", "", "", true);
    MyField* pic = addField(t, "pic", dtVarChar, 40);
    pic->pDetailImage = pic->thumbDVZoom = true;
    addField(t, "gone", dtVarChar, 10)->pHideInDetailView = true;

    const std::string dvp = DVPTemplateText(*t);
    EXPECT_TRUE(has(dvp, "<a id=\"site-link<%%RND1%%>\" data-link-value=\"<%%HTML_ATTR(site)%%>\" href=\"link.php?t=t&f=site&i=<%%URLVALUE(id)%%>\" target=\"_blank\"></a><script>"));
    EXPECT_TRUE(has(dvp, "<img src=\"<%%YOUTUBETHUMB(vid)%%>\" style=\"max-width: 300px; \">"));
    EXPECT_TRUE(has(dvp, "<img src=\"<%%GOOGLEMAPTHUMBPINPOINT(map)%%>\" style=\"width: 100%; max-width: fit-content; height: 200px; \">"));
    EXPECT_TRUE(has(dvp, "<span id=\"pid-readonly<%%RND1%%>\"><%%COMBOTEXT(pid)%%></span>"));
    EXPECT_TRUE(has(dvp, "<span id=\"pname<%%RND1%%>\"></span>"));
    EXPECT_TRUE(has(dvp, "<img id=\"picImg<%%RND1%%>\" src=\"thumbnail.php?t=t&f=pic&i=<%%URLVALUE(pic)%%>&v=dv\""));
    EXPECT_TRUE(has(dvp, "data-full=\"<%%BASE_UPLOAD_PATH%%><%%HTML_ATTR(pic)%%>\""));
    EXPECT_FALSE(has(dvp, "gone"));
    EXPECT_FALSE(has(dvp, "child records"));
    // no record value is written into a script
    for (std::size_t s = dvp.find("<script>"); s != std::string::npos; s = dvp.find("<script>", s + 1))
        EXPECT_FALSE(has(dvp.substr(s, dvp.find("</script>", s) - s), "VALUE(")) << dvp.substr(s, 200);
}
