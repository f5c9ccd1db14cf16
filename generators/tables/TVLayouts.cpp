#include "generators/tables/TVLayouts.h"

#include <cctype>
#include <stdexcept>
#include <vector>

#include "base/Escape.h"
#include "base/TextEscaping.h"
#include "model/Generals.h"
#include "model/MyDB.h"
#include "model/TVTemplates.h"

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
    return t.name + "-" + f.name + "-<%%HTML_ATTR(" + keyName(t) + ")%%>";
}

// The web-link fields whose element a row empties when its value is empty.
bool clearsEmptyLink(const MyField& f) { return !f.pHidden && f.pDataType >= 14 && f.pLinkBehavior == 2; }

std::string fieldAttributes(MyTable& t, MyField& f, bool selected) {
    std::string a = "id=\"" + elementId(t, f) + "\" class=\"" + t.name + "-" + f.name + " " +
                    alignmentClasses(f, selected) + "\"";
    if (clearsEmptyLink(f)) a += " data-link-value=\"<%%HTML_ATTR(" + f.name + ")%%>\"";
    return a;
}

// The script that empties the element of a web-link field without a value. It reads the value from
// the element's attribute, so no record value is ever written into the script itself.
std::string linkClearingScript(const MyTable& t) {
    std::string lines;
    for (const MyField& f : t.Fields) {
        if (!clearsEmptyLink(f)) continue;
        const std::string e = "e_" + f.name;
        lines += "\t\t\t$j('." + t.name + "-" + f.name + "[data-link-value]').each(function() { var " + e +
                 " = $j(this).attr('data-link-value'); if(" + e + " == '' || " + e + " == '&nbsp;') $j(this).html(''); });\n";
    }
    if (lines.empty()) return "";
    return "\t\t<script>$j(function() {\n" + lines + "\t\t});</script>\n";
}

std::string childLinks(const MyTable& t, const ChildEntry& c, const std::string& indent) {
    const std::string key = "<%%HTML_ATTR(" + keyName(t) + ")%%>";
    std::string s;
    if (c.count)
        s += indent + "<a href=\"" + c.child + "_view.php?filterer_" + c.lookup + "=" + key +
             "&Embedded=1\" target=\"_blank\" title=\"<%%TRANSLATION(view)%%> (" + c.title +
             ")\" class=\"modal-link children-count-link\" style=\"visibility: hidden;\"><span class=\"children-count\">0</span> <i class=\"glyphicon glyphicon-new-window\"></i></a>\n";
    if (c.addNew)
        s += indent + "<a href=\"" + c.child + "_view.php?filterer_" + c.lookup + "=" + key +
             "&addNew_x=1&Embedded=1\" target=\"_blank\" class=\"modal-link new-child\" title=\"<%%TRANSLATION(Add New)%%> (" +
             c.title + ")\" style=\"visibility: hidden;\"><i class=\"text-success glyphicon glyphicon-plus\"></i></a>\n";
    return s;
}

std::string childAttributes(const MyTable& t, const ChildEntry& c) {
    return "class=\"child-" + c.child + "-" + c.lookup + " child-records-info\" data-id=\"<%%HTML_ATTR(" + keyName(t) +
           ")%%>\" data-table=\"" + c.child + "\" data-lookup-field=\"" + c.lookup + "\"";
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

std::string cellOpening(const Record& r) {
    return "\t\t<td colspan=\"" + std::to_string(r.visible.size()) + "\" class=\"row\">\n";
}

std::string titleLine(const Record& r) {
    if (!r.title) return "";
    const MyField& f = *r.title;
    const bool wrap = !r.selected && f.pLinkBehavior != 1;
    return "\t\t\t<div id=\"" + elementId(r.t, f) + "\" class=\"" + r.t.name + "-" + f.name + " col-sm-12 h5 text-bold\">" +
           (wrap ? "<%%SELECT%%>" : "") + "<%%VALUE(" + f.name + ")%%>" + (wrap ? "<%%ENDSELECT%%>" : "") + "</div>\n";
}

std::string listOpening(const MyTable& t) {
    return std::string("\t\t\t\t<dl class=\"dl-horizontal") + (t.TVTemplateHideCaptions ? " no-caption" : "") + "\">";
}

std::string fieldPair(const Record& r, MyField& f) {
    return "\t\t\t\t\t<dt class=\"" + r.t.name + "-" + f.name + "-caption field-caption-tv\">" + htmlTextWithReferences(f.Caption) + "</dt>\n" +
           "\t\t\t\t\t<dd " + fieldAttributes(r.t, f, r.selected) + ">" + fieldMarkup(f, r.selected) + "</dd>\n\n";
}

std::string childPairs(const Record& r, const std::string& indent) {
    std::string s;
    for (const ChildEntry& c : childEntries(r.t)) {
        s += indent + "<dt class=\"child-" + c.child + "-" + c.lookup + "-caption field-caption-tv\" title=\"" + c.title +
             "\">" + c.caption + "</dt>\n";
        s += indent + "<dd " + childAttributes(r.t, c) + ">\n";
        s += childLinks(r.t, c, indent + "\t");
        s += indent + "</dd>\n";
    }
    return s;
}

std::string listClosing() { return "\t\t\t\t</dl>\n\t\t\t</div>\n"; }

// The pairs of every visible field but the title and image fields.
std::vector<MyField*> pairFields(const Record& r) {
    std::vector<MyField*> out;
    for (MyField* f : r.visible)
        if (f != r.title && f != r.image) out.push_back(f);
    return out;
}

std::string imageColumn(const Record& r, const std::string& cls) {
    std::string s = "\t\t\t<div class=\"" + cls + "\">";
    if (r.image) {
        MyField& f = *r.image;
        s += "<div id=\"" + elementId(r.t, f) + "\" class=\"" + r.t.name + "-" + f.name + " " + alignmentClasses(f, false) +
             "\">" + fieldMarkup(f, r.selected) + "</div>";
    }
    return s + "</div>\n";
}

std::string dataColumn(const Record& r, const std::string& cls) {
    std::string s = "\t\t\t<div class=\"" + cls + "\">" + listOpening(r.t) + "\n";
    for (MyField* f : pairFields(r)) s += fieldPair(r, *f);
    s += childPairs(r, "\t\t\t\t\t");
    return s + listClosing();
}

std::string imageLayout(MyTable& t, bool selected, bool imageFirst) {
    const Record r = recordOf(t, selected, true);
    std::string imageCls = "col-md-3", dataCls = "col-md-9";
    if (t.TVTemplateImageWidth == "50%") imageCls = dataCls = "col-md-6";
    if (t.TVTemplateImageWidth == "75%") imageCls = "col-md-9", dataCls = "col-md-3";
    std::string s = cellOpening(r) + titleLine(r);
    if (imageFirst) s += imageColumn(r, imageCls) + dataColumn(r, dataCls);
    else s += dataColumn(r, dataCls) + imageColumn(r, imageCls);
    return s + "\t\t</td>\n" + linkClearingScript(t);
}

}  // namespace

std::vector<TableViewChild> tableViewChildren(MyTable& t) {
    std::vector<TableViewChild> out;
    for (const auto& row : t.getParentChildrenSettings()) {
        if (row.size() < 9) return {};
        auto cell = [&](std::size_t i) { return row[i].value_or(""); };
        if (cell(0).empty()) continue;
        if ((cell(7) == "0" && cell(8) == "0") || (cell(7).empty() && cell(8).empty())) continue;
        MyTable* child = getTableByName(cell(0));
        if (!child) continue;
        MyField* lookup = child->getMainLookupFieldToParentTable(t.name);
        if (!lookup) continue;
        out.push_back({child->name, lookup->name, cell(3), child->Caption, cell(7) == "1", cell(8) == "1"});
    }
    return out;
}

std::string TemplateHorizontal(MyTable& table, bool selected) {
    const std::string& T = table.name;
    std::string s =
        "<!-- Edit this file to change the layout of each record in the table view -->\n"
        "<!-- To disable clicking of a field, remove the <%%SELECT%%> and <%%ENDSELECT%%> formatters around it-->\n"
        "\n"
        "<!-- If you wish to hide the table view header that contains the column titles, -->\n"
        "<!-- add the following to the " + T + "_init() hook (in hooks/" + T + ".php file) -->\n"
        "<!--     $options->ShowTableHeader = 0;     -->\n"
        "\n";
    for (MyField* f : visibleFields(table))
        s += "\t\t<td " + fieldAttributes(table, *f, selected) + ">" + fieldMarkup(*f, selected) + "</td>\n";
    for (const ChildEntry& c : childEntries(table))
        s += "\t\t<td " + childAttributes(table, c) + ">\n" + childLinks(table, c, "\t\t\t") + "\t\t</td>\n";
    return s + linkClearingScript(table);
}

std::string TemplateVertical1(MyTable& table, bool selected) {
    const Record r = recordOf(table, selected, false);
    std::string s = cellOpening(r) + titleLine(r) + "\t\t\t<div class=\"col-sm-12\">\n" + listOpening(table) + "\n";
    for (MyField* f : pairFields(r)) s += fieldPair(r, *f);
    s += childPairs(r, "\t\t\t\t\t");
    return s + listClosing() + "\t\t</td>\n" + linkClearingScript(table);
}

std::string TemplateVertical2(MyTable& table, bool selected) {
    const Record r = recordOf(table, selected, false);
    const std::vector<MyField*> pairs = pairFields(r);
    const std::size_t firstColumn = (pairs.size() + 1) / 2;
    std::string s = cellOpening(r) + titleLine(r);
    for (int column = 0; column < 2; ++column) {
        s += "\t\t\t<div class=\"col-md-6\">\n" + listOpening(table) + "\n";
        for (std::size_t i = 0; i < pairs.size(); ++i)
            if ((column == 0) == (i < firstColumn)) s += fieldPair(r, *pairs[i]);
        if (column == 1) s += childPairs(r, "\t\t\t\t");
        s += listClosing();
    }
    return s + "\t\t</td>\n" + linkClearingScript(table);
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
