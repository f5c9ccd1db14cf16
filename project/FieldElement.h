#pragma once
// The `field` element: one field of a table in the project file and on the clipboard.
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "model/MyField.h"
#include "project/ElementRules.h"

namespace dravona {

// The description of the field element: what each element holds and how it is read, written
// and copied.
const ElementDescription<MyField>& fieldElements();

// Appends the field's element to `parent` and returns it. The field is not changed.
pugi::xml_node fieldToXml(const MyField& field, pugi::xml_node parent);
// The XML text of the field's element, without an XML declaration (the clipboard form).
std::string fieldToXmlText(const MyField& field);

// A new field built from the XML text of a `field` element; nullptr, without a message, when the
// text is not well-formed XML or its root is not named exactly "field". A value that cannot be
// converted (a Boolean of another text, a number out of range, an unknown data type) throws
// XmlConversionError. The field belongs to no table (Owner unset, Index as its `index` element
// says, 0 without one) and always has a name.
std::unique_ptr<MyField> xmlToField(const std::string& text);
// The same from an element already parsed (its name is not checked). The texts that hold bytes
// that are not UTF-8 are added to `notUtf8`, when given, with the field's name.
std::unique_ptr<MyField> xmlNodeToField(pugi::xml_node element, std::vector<NotUtf8Text>* notUtf8 = nullptr);

}  // namespace dravona
