#pragma once
// The five table-view layouts: builders of a table's row templates (templates/<table>_templateTV.html
// and, with `selected`, templates/<table>_templateTVS.html), reached by the CodeFunction name of
// their catalogue record (model/TVTemplates.h).
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dravona {

class MyTable;

// A child table that the table view gives a column (or a description-list item): a settings row
// that names an existing child table with a lookup to this table and asks for the count of its
// records or for adding them from the table view.
struct TableViewChild {
    std::string child, lookup;
    std::string description;   // column 3 of the settings row, as stored
    std::string childCaption;  // the child table's caption
    bool count = false, addNew = false;
};
std::vector<TableViewChild> tableViewChildren(MyTable& table);

using TVLayoutBuilder = std::function<std::string(MyTable& table, bool selected)>;

std::string TemplateHorizontal(MyTable& table, bool selected = false);
std::string TemplateVertical1(MyTable& table, bool selected = false);
std::string TemplateVertical2(MyTable& table, bool selected = false);
std::string LeftImage(MyTable& table, bool selected = false);
std::string RightImage(MyTable& table, bool selected = false);

// CodeFunction name -> builder.
const std::map<std::string, TVLayoutBuilder>& tvLayoutBuilders();

// The row template of `table` in its own layout (its TVTemplateID; "horizontal" when no layout has
// that ID). Throws std::out_of_range when the layout names a builder the table above lacks.
std::string tvRowTemplate(MyTable& table, bool selected);

// `markup` with every <%%VALUE(...)%%> that stands inside an attribute value turned into
// <%%HTML_ATTR(...)%%>, which the table view fills with the attribute-escaped value.
std::string valuesInAttributesAsHtmlAttr(const std::string& markup);

}  // namespace dravona
