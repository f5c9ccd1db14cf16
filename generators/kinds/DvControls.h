#pragma once
// The plain controls of the detail-view form (templates/<table>_templateDV.html) that any field may
// get: the text box, the link of a web or e-mail address, and the placeholders and value check they
// are made of. The kinds answer with them (DvEditControl::Input, DvReadOnlyDisplay::Link), and a
// kind with a control of its own builds on them; the detail view's blocks (generators/tables) put
// them in place. Their markup is the texts of text/dv beside this file.
#include <string>

namespace dravona {

class MyTable;
class MyField;

// A placeholder that the record script fills, e.g. <%%VALUE(name)%%>.
std::string GetDVPlaceholder(const std::string& tag, const std::string& name);

// The attribute that checks the typed value against the field's value rule as it changes, "" for a
// field without a rule.
std::string GetDVValueCheck(const MyField& field);

// The field's text box, with `extraClasses` beside form-control.
std::string GetDVTextInput(const MyField& field, const std::string& extraClasses);
std::string GetRequiredAttr(const MyField& field);

// The link of a web or e-mail address (with `webIcon` as a web link's icon, when the field shows its
// link as an icon), "" for a field that shows no link.
std::string GetDVLinkHTML(const MyTable& table, const MyField& field, const std::string& webIcon = "");

}  // namespace dravona
