#pragma once
// How every XML document of the program is written and read: one routine appends each element,
// and four conversions turn an element's text into a property value.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

#include <pugixml.hpp>

namespace dravona {

// A value handed to appendXmlElement: nothing (an empty element), a Boolean, a number or a text.
using XmlValue = std::variant<std::monostate, bool, long long, double, std::string>;

// Appends an element named `name` (blanks become "_") as the last child of `parent`. A Boolean is
// written as "True"/"False" whatever `cdata` says; any other value as its text, inside a CDATA
// section when `cdata` is set. A text holding "]]>" is split over several CDATA sections, so it
// reads back whole. Characters that XML cannot carry (control characters other than tab, line
// feed and carriage return; bytes that are not UTF-8) are not written: a file must always read back.
pugi::xml_node appendXmlElement(const std::string& name, const XmlValue& value, pugi::xml_node parent,
                                bool cdata = false);
// Convenience overloads.
inline pugi::xml_node appendXmlElement(const std::string& name, const char* value, pugi::xml_node parent,
                                       bool cdata = false) {
    return appendXmlElement(name, XmlValue(std::string(value)), parent, cdata);
}
inline pugi::xml_node appendXmlElement(const std::string& name, bool value, pugi::xml_node parent,
                                       bool cdata = false) {
    return appendXmlElement(name, XmlValue(value), parent, cdata);
}
inline pugi::xml_node appendXmlElement(const std::string& name, const std::string& value,
                                       pugi::xml_node parent, bool cdata = false) {
    return appendXmlElement(name, XmlValue(value), parent, cdata);
}
inline pugi::xml_node appendXmlElement(const std::string& name, int value, pugi::xml_node parent,
                                       bool cdata = false) {
    return appendXmlElement(name, XmlValue(static_cast<long long>(value)), parent, cdata);
}

// The document as text, one element per line, indented by two blanks per level: an element that
// holds only text and CDATA stands on one line with its content, an empty one as `<name/>`.
// Text is escaped (&, <, > and carriage returns, also those of CDATA sections), so it reads back
// as it was. A `plugins` element
// (and whatever stands inside an element holding text beside elements) is written on one line
// exactly as the XML library prints it, so plug-in data comes back unchanged.
std::string indentedXmlText(const pugi::xml_document& doc);

// The text as it may stand in an XML document (see appendXmlElement).
std::string xmlSafeText(const std::string& text);
// True when the text holds bytes that are not UTF-8, which xmlSafeText writes as U+FFFD.
bool holdsBytesNotUtf8(const std::string& text);

// A text read from a project file into a property that holds bytes that are not UTF-8: the element
// it stood in, with its field and table as written (empty for a table's own element, or the
// project's). Saving writes those bytes as U+FFFD, so the person who opens the file is told.
struct NotUtf8Text {
    std::string table, field, element;
};

// A value that could not be converted. `number` follows the run-time error numbers the messages
// show: 13 for a text of the wrong kind, 6 for a number out of range, 380 for an invalid value.
// A reader that meets the error says where: the element and its text, and the table and field
// whose element it is; a number out of range also carries the range it must lie in.
class XmlConversionError : public std::runtime_error {
public:
    XmlConversionError(long number, const std::string& description)
        : std::runtime_error(description), number(number) {}
    long number;
    std::string element, value;  // empty until the reader of the element fills them in
    std::string table, field;
    pugi::xml_node where;        // the element, while its document lives
    bool hasRange = false;
    long long low = 0, high = 0;
};
// Where the value stood and what it was, in words: "the element <length> of the field 'f' in the
// table 't' holds '70000'" (the parts that are known), and the range it must lie in when known.
std::string conversionErrorPlace(const XmlConversionError& e);
std::string conversionErrorRange(const XmlConversionError& e);
constexpr long errTypeMismatch = 13;
constexpr long errOverflow = 6;
constexpr long errInvalidValue = 380;
// A name that another table of the project, or another field of the table, already has.
constexpr long errKeyInUse = 457;

// How every project document is parsed: text of blanks only is kept where it is an element's
// whole content (`<TVClasses>   </TVClasses>` reads as three blanks), and dropped between elements,
// so an indented file reads like a compact one.
// Comments and processing instructions are parsed, so that those among an object's elements are
// kept where they stand (ElementRules.h); inside a value element they are passed over.
constexpr unsigned int projectParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_comments | pugi::parse_pi;

// The whole text of an element: its text and CDATA children joined in order.
std::string elementText(pugi::xml_node element);
// What the element holds, as the markup that stands for it (its text, its elements with their
// attributes, its comments), as it would be written.
std::string elementMarkup(pugi::xml_node element);
// True when the element holds nothing but text and CDATA (a value element, however it was split).
bool isValueElement(pugi::xml_node element);

// "True"/"False" in any letter case, or a number (0 False, anything else True).
bool xmlToBoolean(const std::string& text);
// The whole text as a decimal number (blanks around it allowed).
double xmlStrictNumber(const std::string& text);
// The number the text begins with, after leading blanks; 0 when it begins with none.
double xmlLenientNumber(const std::string& text);
// Rounded to the nearest whole number, halves to even, and checked against the range.
int xmlToInt16(double value);
int xmlToInt32(double value);

}  // namespace dravona
