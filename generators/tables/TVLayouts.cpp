#include "generators/tables/TVLayouts.h"

#include <cctype>
#include <stdexcept>
#include <vector>

#include "base/Escape.h"
#include "base/TextEscaping.h"
#include "generators/TextSlots.h"
#include "model/Generals.h"
#include "model/MyDB.h"
#include "model/TVTemplates.h"

// The row templates of the table view in its five layouts. Their markup stands in
// generators/tables/text/tv; this file decides which pieces a row gets and fills them.

namespace dravona {


std::string valuesInAttributesAsHtmlAttr(const std::string& markup) {
    static const std::string value = "<%%VALUE(", attr = "<%%HTML_ATTR(";
    std::string out;
    bool inTag = false, inAttr = false;
    for (std::size_t i = 0; i < markup.size();) {
        if (markup.compare(i, 3, "<%%") == 0) {
            const std::size_t end = markup.find("%%>", i);
            const std::size_t stop = end == std::string::npos ? markup.size() : end + 3;
            std::string placeholder = markup.substr(i, stop - i);
            if (inAttr && placeholder.compare(0, value.size(), value) == 0)
                placeholder = attr + placeholder.substr(value.size());
            out += placeholder;
            i = stop;
            continue;
        }
        const char c = markup[i];
        if (!inTag && c == '<' && i + 1 < markup.size() &&
            (std::isalpha(static_cast<unsigned char>(markup[i + 1])) || markup[i + 1] == '/'))
            inTag = true;
        else if (inTag && c == '"')
            inAttr = !inAttr;
        else if (inTag && !inAttr && c == '>')
            inTag = false;
        out += c;
        ++i;
    }
    return out;
}

namespace {

struct ChildEntry {
    std::string child, lookup, title, caption;
    bool count = false, addNew = false;
};

std::string keyName(const MyTable& t) {
    const MyField* pk = t.getPK();
    return pk ? pk->name : std::string();
}

using RowText = TextName<"generators/tables/text/tv/">;

std::vector<MyField*> visibleFields(const MyTable& t) {
    std::vector<MyField*> out;
    for (MyField& f : t.Fields)
        if (!f.pHidden) out.push_back(&f);
    return out;
}

std::vector<ChildEntry> childEntries(MyTable& t) {
    std::vector<ChildEntry> out;
    for (const TableViewChild& c : tableViewChildren(t)) {
        const std::string text = unicode2html(c.description);
        out.push_back({c.child, c.lookup, htmlAttributeWithReferences(text), htmlTextWithReferences(text), c.count, c.addNew});
    }
    return out;
}

std::string fieldMarkup(const MyField& f, bool selected) {
    return valuesInAttributesAsHtmlAttr(f.TVPlaceholder(selected));
}

std::string elementId(const MyTable& t, const MyField& f) {
    return filledInline(RowText("element-id.html"), {{"TABLE", t.name}, {"FIELD", f.name}, {"PK", keyName(t)}});
}

// The web-link fields whose element a row empties when its value is empty.
bool clearsEmptyLink(const MyField& f) { return !f.pHidden && f.pDataType >= 14 && f.pLinkBehavior == 2; }

std::string fieldAttributes(MyTable& t, MyField& f, bool selected) {
    return filledInline(RowText("field-attributes.html"),
                       {{"ID", elementId(t, f)},
                        {"TABLE", t.name},
                        {"FIELD", f.name},
                        {"ALIGNMENT", alignmentClasses(f, selected)},
                        {"LINK_VALUE", clearsEmptyLink(f) ? filledInline(RowText("link-value.html"), {{"FIELD", f.name}}) : ""}});
}

// The script that empties the element of a web-link field without a value. It reads the value from
// the element's attribute, so no record value is ever written into the script itself.
std::string linkClearingScript(const MyTable& t) {
    std::string fields;
    for (const MyField& f : t.Fields)
        if (clearsEmptyLink(f)) fields += filledLines(RowText("link-clearing-field.js"), {{"TABLE", t.name}, {"FIELD", f.name}});
    if (fields.empty()) return "";
    return filledLines(RowText("link-clearing.html"), {{"FIELDS", fields}});
}

std::string childLinks(const MyTable& t, const ChildEntry& c, const std::string& indent) {
    std::string s;
    if (c.count)
        s += filledLines(RowText("child-count-link.html"),
                   {{"INDENT", indent}, {"CHILD", c.child}, {"LOOKUP", c.lookup}, {"PK", keyName(t)}, {"TITLE", c.title}});
    if (c.addNew)
        s += filledLines(RowText("child-add-link.html"),
                   {{"INDENT", indent}, {"CHILD", c.child}, {"LOOKUP", c.lookup}, {"PK", keyName(t)}, {"TITLE", c.title}});
    return s;
}

std::string childAttributes(const MyTable& t, const ChildEntry& c) {
    return filledInline(RowText("child-attributes.html"), {{"CHILD", c.child}, {"LOOKUP", c.lookup}, {"PK", keyName(t)}});
}

// ---- record pieces of the vertical and image layouts ----

struct Record {
    MyTable& t;
    bool selected;
    std::vector<MyField*> visible;
    MyField* title = nullptr;
    MyField* image = nullptr;
};

Record recordOf(MyTable& t, bool selected, bool withImage) {
    Record r{t, selected, visibleFields(t)};
    if (t.TVTemplateHasTitle) r.title = t.titleField();
    if (withImage) r.image = t.firstImageField();
    return r;
}

std::string titleLine(const Record& r) {
    if (!r.title) return "";
    const MyField& f = *r.title;
    const bool wrap = !r.selected && f.pLinkBehavior != 1;
    std::string value = filledInline(RowText("value.html"), {{"FIELD", f.name}});
    if (wrap) value = filledInline(RowText("selectable.html"), {{"MARKUP", value}});
    return filledLines(RowText("title.html"), {{"ID", elementId(r.t, f)}, {"TABLE", r.t.name}, {"FIELD", f.name}, {"VALUE", value}});
}

// The whole record in one cell: its title, then `columns`.
std::string recordCell(const Record& r, const std::string& columns) {
    return filledLines(RowText("record.html"), {{"COLSPAN", std::to_string(r.visible.size())},
                                          {"TITLE", titleLine(r)},
                                          {"COLUMNS", columns},
                                          {"LINK_SCRIPT", linkClearingScript(r.t)}});
}

std::string noCaption(const MyTable& t) { return t.TVTemplateHideCaptions ? " no-caption" : ""; }

// A list of caption and value pairs in a column of class `cls`.
std::string listColumn(const Record& r, const std::string& cls, const std::string& pairs) {
    return filledLines(RowText("list.html"), {{"CLASS", cls}, {"NO_CAPTION", noCaption(r.t)}, {"PAIRS", pairs}});
}

std::string fieldPair(const Record& r, MyField& f) {
    return filledLines(RowText("pair.html"), {{"TABLE", r.t.name},
                                        {"FIELD", f.name},
                                        {"CAPTION", htmlText(f.Caption)},
                                        {"ATTRIBUTES", fieldAttributes(r.t, f, r.selected)},
                                        {"MARKUP", fieldMarkup(f, r.selected)}});
}

std::string childPairs(const Record& r, const std::string& indent) {
    std::string s;
    for (const ChildEntry& c : childEntries(r.t))
        s += filledLines(RowText("child-pair.html"), {{"INDENT", indent},
                                                {"CHILD", c.child},
                                                {"LOOKUP", c.lookup},
                                                {"TITLE", c.title},
                                                {"CAPTION", c.caption},
                                                {"ATTRIBUTES", childAttributes(r.t, c)},
                                                {"LINKS", childLinks(r.t, c, indent + "\t")}});
    return s;
}

// The pairs of every visible field but the title and image fields.
std::vector<MyField*> pairFields(const Record& r) {
    std::vector<MyField*> out;
    for (MyField* f : r.visible)
        if (f != r.title && f != r.image) out.push_back(f);
    return out;
}

std::string imageColumn(const Record& r, const std::string& cls) {
    std::string image;
    if (r.image) {
        MyField& f = *r.image;
        image = filledInline(RowText("image.html"), {{"ID", elementId(r.t, f)},
                                                    {"TABLE", r.t.name},
                                                    {"FIELD", f.name},
                                                    {"ALIGNMENT", alignmentClasses(f, false)},
                                                    {"MARKUP", fieldMarkup(f, r.selected)}});
    }
    return filledLines(RowText("image-column.html"), {{"CLASS", cls}, {"IMAGE", image}});
}

std::string dataColumn(const Record& r, const std::string& cls) {
    std::string pairs;
    for (MyField* f : pairFields(r)) pairs += fieldPair(r, *f);
    pairs += childPairs(r, "\t\t\t\t\t");
    return filledLines(RowText("data-column.html"), {{"CLASS", cls}, {"NO_CAPTION", noCaption(r.t)}, {"PAIRS", pairs}});
}

std::string imageLayout(MyTable& t, bool selected, bool imageFirst) {
    const Record r = recordOf(t, selected, true);
    std::string imageCls = "col-md-3", dataCls = "col-md-9";
    if (t.TVTemplateImageWidth == "50%") imageCls = dataCls = "col-md-6";
    if (t.TVTemplateImageWidth == "75%") imageCls = "col-md-9", dataCls = "col-md-3";
    return recordCell(r, imageFirst ? imageColumn(r, imageCls) + dataColumn(r, dataCls)
                                    : dataColumn(r, dataCls) + imageColumn(r, imageCls));
}

}  // namespace

std::vector<TableViewChild> tableViewChildren(MyTable& t) {
    std::vector<TableViewChild> out;
    for (const auto& row : t.getParentChildrenSettings()) {
        if (row.size() < 9) return {};
        auto cell = [&](std::size_t i) { return row[i].value_or(""); };
        if (cell(0).empty()) continue;
        if ((cell(7) == "0" && cell(8) == "0") || (cell(7).empty() && cell(8).empty())) continue;
        MyTable* child = getTableByName(t.Project, cell(0));
        if (!child) continue;
        MyField* lookup = child->getMainLookupFieldToParentTable(t.name);
        if (!lookup) continue;
        out.push_back({child->name, lookup->name, cell(3), child->Caption, cell(7) == "1", cell(8) == "1"});
    }
    return out;
}

std::string TemplateHorizontal(MyTable& table, bool selected) {
    std::string cells;
    for (MyField* f : visibleFields(table))
        cells += filledLines(RowText("cell.html"), {{"ATTRIBUTES", fieldAttributes(table, *f, selected)}, {"MARKUP", fieldMarkup(*f, selected)}});
    for (const ChildEntry& c : childEntries(table))
        cells += filledLines(RowText("child-cell.html"), {{"ATTRIBUTES", childAttributes(table, c)}, {"LINKS", childLinks(table, c, "\t\t\t")}});
    return fillSlots(fixedText(RowText("horizontal.html")),
                     {{"TABLE", table.name}, {"CELLS", cells}, {"LINK_SCRIPT", linkClearingScript(table)}});
}

std::string TemplateVertical1(MyTable& table, bool selected) {
    const Record r = recordOf(table, selected, false);
    std::string pairs;
    for (MyField* f : pairFields(r)) pairs += fieldPair(r, *f);
    pairs += childPairs(r, "\t\t\t\t\t");
    return recordCell(r, listColumn(r, "col-sm-12", pairs));
}

std::string TemplateVertical2(MyTable& table, bool selected) {
    const Record r = recordOf(table, selected, false);
    const std::vector<MyField*> pairs = pairFields(r);
    const std::size_t firstColumn = (pairs.size() + 1) / 2;
    std::string columns;
    for (int column = 0; column < 2; ++column) {
        std::string columnPairs;
        for (std::size_t i = 0; i < pairs.size(); ++i)
            if ((column == 0) == (i < firstColumn)) columnPairs += fieldPair(r, *pairs[i]);
        if (column == 1) columnPairs += childPairs(r, "\t\t\t\t");
        columns += listColumn(r, "col-md-6", columnPairs);
    }
    return recordCell(r, columns);
}

std::string LeftImage(MyTable& table, bool selected) { return imageLayout(table, selected, true); }

std::string RightImage(MyTable& table, bool selected) { return imageLayout(table, selected, false); }

const std::map<std::string, TVLayoutBuilder>& tvLayoutBuilders() {
    static const std::map<std::string, TVLayoutBuilder> builders = {
        {"TemplateHorizontal", [](MyTable& t, bool s) { return TemplateHorizontal(t, s); }},
        {"TemplateVertical1", [](MyTable& t, bool s) { return TemplateVertical1(t, s); }},
        {"TemplateVertical2", [](MyTable& t, bool s) { return TemplateVertical2(t, s); }},
        {"LeftImage", [](MyTable& t, bool s) { return LeftImage(t, s); }},
        {"RightImage", [](MyTable& t, bool s) { return RightImage(t, s); }},
    };
    return builders;
}

std::string tvRowTemplate(MyTable& table, bool selected) {
    const TVTemplate& layout = GetTemplateByID(table.TVTemplateID);
    return tvLayoutBuilders().at(layout.CodeFunction)(table, selected);
}

}  // namespace dravona
