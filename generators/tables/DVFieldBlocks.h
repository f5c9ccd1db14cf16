#pragma once
// The blocks of the detail-view form (templates/<table>_templateDV.html): one per field, with its
// label, its read-only display or its editable control, and the pieces they share. Pure text
// functions over the project model; "\n" line ends, tab indentation.
#include <string>

namespace dravona {

class MyTable;
class MyField;

std::string GetFieldDVTemplate(MyTable& table, MyField& field, int tabs);
std::string GetDVLabel(MyTable& table, MyField& field, int tabs);
std::string GetLabelForAttr(MyTable& table, MyField& field);
std::string GetParentLinkAttr(MyTable& table, MyField& field);
std::string GetDescriptionToggle(MyField& field);
std::string GetDescriptionBlock(MyTable& table, MyField& field, int tabs);
std::string WrapDVControl(const std::string& control, MyTable& table, MyField& field, int tabs,
                          const std::string& columnClass);
bool IsEditableInDV(MyTable& table, MyField& field);
std::string GetUniquenessNote(MyField& field);
bool HasHTMLAreaField(MyTable& table);
std::string GetDVContainerShowJS(const std::string& tableName, int tabs);

// Read-only displays and editable controls (the plain ones that kinds build on too are in
// generators/kinds/DvControls.h).
std::string GetDVReadOnlyControl(MyTable& table, MyField& field, int tabs);
std::string GetDVEditableControl(MyTable& table, MyField& field, int tabs);
std::string GetEmbedEditButton(MyField& field, const std::string& glyph);

}  // namespace dravona
