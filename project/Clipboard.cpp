#include "project/Clipboard.h"

#include "project/FieldElement.h"
#include "project/TableElement.h"
#include "project/XmlElements.h"

namespace dravona {

std::string tableClipboardText(MyTable& table) { return tableToXmlText(table); }
std::string fieldClipboardText(const MyField& field) { return fieldToXmlText(field); }

std::unique_ptr<MyTable> tableFromClipboardText(const std::string& text, ErrorSink& errors) {
    std::unique_ptr<MyTable> t = xmlToTable(text, errors);
    if (t && t->name.empty()) return nullptr;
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
