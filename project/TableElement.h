#pragma once
// The `table` element: one table with its fields, in the project file and on the clipboard.
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "model/MyTable.h"
#include "project/ElementRules.h"
#include "project/XmlElements.h"

namespace dravona {

class ErrorSink;

// The description of the table element's options (its fields are described by fieldElements()).
const ElementDescription<MyTable>& tableElements();

// Appends the table's element, with one `field` element per field, to `parent` and returns it.
// The parent-children settings and the child links are written as the table holds them, so that
// what was read is written back (see MyTable::joinChildLinks). `withPendingChanges` (the project file) also
// writes the schema changes not yet generated: the queued statements, the name the table has in
// the installed database and a changed primary key; the clipboard carries none of them.
pugi::xml_node tableToXml(MyTable& table, pugi::xml_node parent, bool withPendingChanges = false);
// The XML text of the table's element, without an XML declaration (the clipboard form).
std::string tableToXmlText(MyTable& table);

// A new table with its fields from the XML text of a `table` element; nullptr without a message
// when the text is not well-formed XML or its root is not named exactly "table". A value that
// cannot be converted gives the message "Error <n> (<text>) in procedure xmlToTable of Module
// XMLProjectReader" and nullptr. The table is not added to any project.
std::unique_ptr<MyTable> xmlToTable(const std::string& text, ErrorSink& errors);
// Two field elements of one table that give fields of one name, and where they stand among the
// table's field elements (1-based).
struct RepeatedField {
    std::string table, field;
    pugi::xml_node first, second;
    int firstNumber = 0, secondNumber = 0;
};

// The same from an element already parsed (its name is not checked); `rejected`, when given, is
// set when a conversion error was reported on `errors`. A table with two fields of one name is
// refused; with `repeated` given, that is said there, with nothing shown on `errors`. A conversion
// error's message names the element, its field and table and the value; a number out of range
// goes to `outOfRange` instead, when given, with nothing shown. The texts of the table and its fields
// that hold bytes that are not UTF-8 are added to `notUtf8`, when given.
std::unique_ptr<MyTable> xmlNodeToTable(pugi::xml_node element, ErrorSink& errors, bool* rejected = nullptr,
                                        RepeatedField* repeated = nullptr, XmlConversionError* outOfRange = nullptr,
                                        std::vector<NotUtf8Text>* notUtf8 = nullptr);

}  // namespace dravona
