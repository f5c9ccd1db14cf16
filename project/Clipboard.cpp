/*
 * Turns one table or field into the text of its XML element and back, through the converters the
 * rest of the project uses for these elements. A table also carries the name of its group, because
 * a group's number means nothing in another project.
 */
#include "project/Clipboard.h"

#include <sstream>

#include <pugixml.hpp>

#include "model/MyDB.h"
#include "project/FieldElement.h"
#include "project/TableElement.h"
#include "project/XmlElements.h"

namespace dravona {

std::string tableClipboardText(MyTable& table) {
    pugi::xml_document doc;
    pugi::xml_node element = tableToXml(table, doc);
    if (table.Project) {
        const std::vector<std::string> groups = table.Project->table_group_names();
        // A groupID outside the list, such as 3 in a project of three groups, writes no attribute
        // at all.
        if (table.groupID >= 0 && table.groupID < static_cast<int>(groups.size()))
            element.append_attribute("groupName") = groups[static_cast<std::size_t>(table.groupID)].c_str();
    }
    std::ostringstream out;
    element.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}
std::string fieldClipboardText(const MyField& field) { return fieldToXmlText(field); }

std::unique_ptr<MyTable> tableFromClipboardText(const std::string& text, ErrorSink& errors) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), projectParseOptions)) return nullptr;
    pugi::xml_node root = doc.document_element();
    if (!root || std::string(root.name()) != "table") return nullptr;
    std::unique_ptr<MyTable> t = xmlNodeToTable(root, errors);
    if (!t || t->name.empty()) return nullptr;
    // Without the attribute copiedGroupName stays unset, which pasting takes as the project's
    // first group.
    if (pugi::xml_attribute group = root.attribute("groupName")) t->copiedGroupName = group.value();
    return t;
}

std::unique_ptr<MyField> fieldFromClipboardText(const std::string& text) {
    try {
        return xmlToField(text);
    } catch (const XmlConversionError&) {
        return nullptr;
    }
}

}  // namespace dravona
