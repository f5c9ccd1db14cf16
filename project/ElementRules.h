#pragma once
// One description of each saved class: for every stored property its element, how the property is
// written and how the element's text is read back (the conversions of XmlElements.h). The writer
// appends the elements in the order of the description; the reader finds them by name in any order.
// A new stored property is one line in its class's description.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "project/XmlElements.h"

namespace dravona {

template <class T>
struct ElementRule {
    const char* element;
    // Appends the element; empty for an element written elsewhere (or never).
    std::function<void(const T&, pugi::xml_node)> write;
    std::function<void(T&, const std::string&)> read;
};

namespace rules {

template <class T>
ElementRule<T> text(const char* element, std::string T::*member, bool cdata = false) {
    return {element, [=](const T& o, pugi::xml_node e) { appendXmlElement(element, o.*member, e, cdata); },
            [=](T& o, const std::string& v) { o.*member = v; }};
}
// A text that reads as `whenEmpty` when the element is empty.
template <class T>
ElementRule<T> textOr(const char* element, std::string T::*member, const char* whenEmpty) {
    return {element, [=](const T& o, pugi::xml_node e) { appendXmlElement(element, o.*member, e); },
            [=](T& o, const std::string& v) { o.*member = v.empty() ? whenEmpty : v; }};
}
template <class T>
ElementRule<T> boolean(const char* element, bool T::*member) {
    return {element, [=](const T& o, pugi::xml_node e) { appendXmlElement(element, o.*member, e); },
            [=](T& o, const std::string& v) { o.*member = xmlToBoolean(v); }};
}
template <class T>
ElementRule<T> strict16(const char* element, int T::*member) {
    return {element, [=](const T& o, pugi::xml_node e) { appendXmlElement(element, o.*member, e); },
            [=](T& o, const std::string& v) { o.*member = xmlToInt16(xmlStrictNumber(v)); }};
}
template <class T>
ElementRule<T> lenient16(const char* element, int T::*member, bool cdata = false) {
    return {element, [=](const T& o, pugi::xml_node e) { appendXmlElement(element, o.*member, e, cdata); },
            [=](T& o, const std::string& v) { o.*member = xmlToInt16(xmlLenientNumber(v)); }};
}
template <class T>
ElementRule<T> lenient32(const char* element, int T::*member) {
    return {element, [=](const T& o, pugi::xml_node e) { appendXmlElement(element, o.*member, e); },
            [=](T& o, const std::string& v) { o.*member = xmlToInt32(xmlLenientNumber(v)); }};
}

}  // namespace rules

// The rules by element name, for the reader.
template <class T>
std::unordered_map<std::string, const ElementRule<T>*> rulesByElement(const std::vector<ElementRule<T>>& rules) {
    std::unordered_map<std::string, const ElementRule<T>*> byName;
    for (const ElementRule<T>& r : rules) byName.emplace(r.element, &r);
    return byName;
}

// Appends the elements of `object` in the order of `rules`.
template <class T>
void writeElements(const std::vector<ElementRule<T>>& rules, const T& object, pugi::xml_node parent) {
    for (const ElementRule<T>& r : rules)
        if (r.write) r.write(object, parent);
}

}  // namespace dravona
