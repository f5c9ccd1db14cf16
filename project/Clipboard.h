#pragma once
// Tables and fields on the clipboard: the text of one `table` or `field` element, without an XML
// declaration. Reading foreign text gives nothing, silently. A table's element carries the name
// of its group in its project as the attribute `groupName` (text without it is read as well; a
// reader that does not know the attribute passes over it).
#include <memory>
#include <string>

#include "model/MyTable.h"

namespace dravona {

class ErrorSink;

// The table's element; `groupName` is written when the table belongs to a project.
std::string tableClipboardText(MyTable& table);
std::string fieldClipboardText(const MyField& field);

// The table the text holds, or nullptr (not a `table` element, or a table without a name; a
// conversion error is reported on `errors`). Its copiedGroupName is the text's `groupName`, if any.
std::unique_ptr<MyTable> tableFromClipboardText(const std::string& text, ErrorSink& errors);
// The field the text holds, or nullptr (not a `field` element, or a value that cannot be
// converted; nothing is reported: the paste command's timer asks this of any text).
std::unique_ptr<MyField> fieldFromClipboardText(const std::string& text);

}  // namespace dravona
