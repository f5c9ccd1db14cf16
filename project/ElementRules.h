#pragma once
// One description of each saved class: for every stored property its element, how the property is
// written, how the element's text is read back (the conversions of XmlElements.h) and how the
// property goes over when one object is copied onto another (copy and paste, field templates).
// The writer appends the elements in the order of the description, then the elements that no rule
// knew when the object was read; the reader finds the elements by name in any order and keeps the
// ones it does not know. A new stored property is one line in its class's description.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "project/XmlElements.h"

namespace dravona {

// When a property goes over in a copy.
enum class CopyWhen {
    Always,    // the target takes the source's value
    FullCopy,  // only with a full copy (a field's identity: its caption, name and primary key)
    Lookup,    // with the lookup of a field, when the lookup is copied
    SameTable, // names another field of the same table: a full copy empties it, another takes it
    Never,     // the target keeps its own (the line of the description says why)
};

template <class T>
struct ElementRule {
    const char* element;
    // Appends the element; empty for an element written elsewhere (or never).
    std::function<void(const T&, pugi::xml_node)> write;
    // Reads the element's text (a value element: text and CDATA only).
    std::function<void(T&, const std::string&)> read;
    // Gives `to` the property of `from`; empty when the property is not copied.
    std::function<void(const T& from, T& to)> copy = {};
    CopyWhen when = CopyWhen::Always;
    // Reads the element itself, whatever it holds, in place of `read`.
    std::function<void(T&, pugi::xml_node)> readNode = {};
    // A text that may be written as markup (a description holding HTML that no CDATA section
    // encloses): an element holding elements reads as its markup, not as nothing.
    bool markupIsText = false;

    ElementRule copied(CopyWhen w) const {
        ElementRule r = *this;
        r.when = w;
        return r;
    }
    ElementRule copiedBy(std::function<void(const T&, T&)> how) const {
        ElementRule r = *this;
        r.copy = std::move(how);
        return r;
    }
    ElementRule notCopied() const {
        ElementRule r = *this;
        r.copy = {};
        r.when = CopyWhen::Never;
        return r;
    }
};

// A copy of an element document of its own, so that a change to one object never reaches another.
inline std::shared_ptr<pugi::xml_document> ownXmlCopy(const std::shared_ptr<pugi::xml_document>& doc) {
    if (!doc) return nullptr;
    auto copy = std::make_shared<pugi::xml_document>();
    copy->reset(*doc);
    return copy;
}

namespace rules {

template <class T, class M>
std::function<void(const T&, T&)> assignMember(M T::*member) {
    return [=](const T& from, T& to) { to.*member = from.*member; };
}

template <class T>
ElementRule<T> text(const char* element, std::string T::*member, bool cdata = false) {
    ElementRule<T> r{element, [=](const T& o, pugi::xml_node e) { appendXmlElement(element, o.*member, e, cdata); },
                     [=](T& o, const std::string& v) { o.*member = v; }, assignMember(member)};
    r.markupIsText = true;
    return r;
}
// A text that reads as `whenEmpty` when the element is empty.
template <class T>
ElementRule<T> textOr(const char* element, std::string T::*member, const char* whenEmpty) {
    return {element, [=](const T& o, pugi::xml_node e) { appendXmlElement(element, o.*member, e); },
            [=](T& o, const std::string& v) { o.*member = v.empty() ? whenEmpty : v; }, assignMember(member)};
}
template <class T>
ElementRule<T> boolean(const char* element, bool T::*member) {
    return {element, [=](const T& o, pugi::xml_node e) { appendXmlElement(element, o.*member, e); },
            [=](T& o, const std::string& v) { o.*member = xmlToBoolean(v); }, assignMember(member)};
}
template <class T>
ElementRule<T> strict16(const char* element, int T::*member) {
    return {element, [=](const T& o, pugi::xml_node e) { appendXmlElement(element, o.*member, e); },
            [=](T& o, const std::string& v) { o.*member = xmlToInt16(xmlStrictNumber(v)); }, assignMember(member)};
}
template <class T>
ElementRule<T> lenient16(const char* element, int T::*member, bool cdata = false) {
    return {element, [=](const T& o, pugi::xml_node e) { appendXmlElement(element, o.*member, e, cdata); },
            [=](T& o, const std::string& v) { o.*member = xmlToInt16(xmlLenientNumber(v)); }, assignMember(member)};
}
template <class T>
ElementRule<T> lenient32(const char* element, int T::*member) {
    return {element, [=](const T& o, pugi::xml_node e) { appendXmlElement(element, o.*member, e); },
            [=](T& o, const std::string& v) { o.*member = xmlToInt32(xmlLenientNumber(v)); }, assignMember(member)};
}
// A property with a writer and a reader of its own, copied as it is held.
template <class T, class M>
ElementRule<T> custom(const char* element, M T::*member,
                      std::type_identity_t<std::function<void(const T&, pugi::xml_node)>> write,
                      std::type_identity_t<std::function<void(T&, const std::string&)>> read) {
    return {element, std::move(write), std::move(read), assignMember(member)};
}
// The `plugins` element: held as it stands, whatever it holds, and written back unchanged. A copy
// takes the source's own (a source without any, such as a field template, leaves the target's).
template <class T>
ElementRule<T> plugins(std::shared_ptr<pugi::xml_document> T::*member) {
    ElementRule<T> r{"plugins",
                     [=](const T& o, pugi::xml_node e) {
                         if (o.*member && (o.*member)->document_element())
                             e.append_copy((o.*member)->document_element());
                     },
                     {},
                     [=](const T& from, T& to) {
                         if (from.*member) to.*member = ownXmlCopy(from.*member);
                     }};
    r.readNode = [=](T& o, pugi::xml_node e) {
        auto kept = std::make_shared<pugi::xml_document>();
        kept->append_copy(e);
        o.*member = std::move(kept);
    };
    return r;
}

}  // namespace rules

// A class's description: its rules in the order they are written, and the member that holds the
// elements no rule knows (kept in their order, with their attributes and content).
template <class T>
struct ElementDescription {
    std::vector<ElementRule<T>> rules;
    std::shared_ptr<pugi::xml_document> T::*unknownElements;
};

// The rules by element name, for the reader.
template <class T>
std::unordered_map<std::string, const ElementRule<T>*> rulesByElement(const std::vector<ElementRule<T>>& rules) {
    std::unordered_map<std::string, const ElementRule<T>*> byName;
    for (const ElementRule<T>& r : rules) byName.emplace(r.element, &r);
    return byName;
}

// What a reader does not know is kept where it stood: each element no rule knows, comment and
// processing instruction of an object's element is held after a marker naming the element it
// followed ("caption 1", the first `caption`; "table 3"; "" for the start), and the attributes of
// the object's element and of its known elements are held too (another program's, and the
// namespace declarations, so that a kept element with a prefix is written where it is declared),
// after a marker naming their element ("" for the object's own). The markers live only in the held
// document.
inline constexpr const char* keptPlaceMarker = "dravona-kept-after";
inline constexpr const char* keptAttributesMarker = "dravona-kept-attributes";

class KeptNodes {
public:
    explicit KeptNodes(std::shared_ptr<pugi::xml_document>& held) : held_(held) {}
    // The attributes of the object's own element but the one named `readElsewhere`, or (`known`)
    // of the known element just passed.
    void keepAttributes(pugi::xml_node element, bool known = false, const char* readElsewhere = nullptr) {
        pugi::xml_node attributes;
        for (pugi::xml_attribute a : element.attributes()) {
            if (readElsewhere && std::string_view(a.name()) == readElsewhere) continue;
            if (!attributes) {
                pugi::xml_node marker = doc().append_child(pugi::node_pi);
                marker.set_name(keptAttributesMarker);
                if (known) marker.set_value(anchor_.c_str());
                attributes = doc().append_child("attributes");
            }
            attributes.append_attribute(a.name()) = a.value();
        }
    }
    // A known element was read (or is read elsewhere): what follows is kept after it.
    void passed(pugi::xml_node element) {
        const std::string name = element.name();
        anchor_ = name + " " + std::to_string(++seen_[name]);
    }
    void keep(pugi::xml_node node) {
        pugi::xml_node marker = doc().append_child(pugi::node_pi);
        marker.set_name(keptPlaceMarker);
        marker.set_value(anchor_.c_str());
        doc().append_copy(node);
    }

private:
    pugi::xml_document& doc() {
        if (!held_) held_ = std::make_shared<pugi::xml_document>();
        return *held_;
    }
    std::shared_ptr<pugi::xml_document>& held_;
    std::unordered_map<std::string, int> seen_;
    std::string anchor_;
};

// Reads the children of the object's element: each element by its rule, the ones named in
// `readElsewhere` (tables, fields) left to the caller, and the rest kept (see KeptNodes), with the
// element's attributes but the one named in `attributeReadElsewhere`. A known element that is not
// a value element (and is not read whole) is read as its markup when it is a text, else passed over.
// Each known element whose text holds bytes that are not UTF-8 is added to `notUtf8`, when given
// (by its name only: the callers add their table and field). What is kept is written back as read.
template <class T>
void readElements(const ElementDescription<T>& description,
                  const std::unordered_map<std::string, const ElementRule<T>*>& byName, T& object,
                  pugi::xml_node element, const char* readElsewhere = nullptr,
                  const char* attributeReadElsewhere = nullptr, std::vector<NotUtf8Text>* notUtf8 = nullptr) {
    KeptNodes kept(object.*description.unknownElements);
    kept.keepAttributes(element, false, attributeReadElsewhere);
    for (pugi::xml_node child : element.children()) {
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_comment || type == pugi::node_pi) {
            kept.keep(child);
            continue;
        }
        if (type != pugi::node_element) continue;
        if (readElsewhere && std::string_view(child.name()) == readElsewhere) {
            kept.passed(child);
            continue;
        }
        auto it = byName.find(child.name());
        if (it == byName.end()) {
            kept.keep(child);
            continue;
        }
        std::string text;
        try {
            if (it->second->readNode) {
                it->second->readNode(object, child);
            } else if (it->second->read && isValueElement(child)) {
                text = elementText(child);
                it->second->read(object, text);
            } else if (it->second->read && it->second->markupIsText) {
                text = elementMarkup(child);
                it->second->read(object, text);
            }
        } catch (XmlConversionError& e) {
            // The element is named here, where it is known; the callers add their table and field.
            if (e.element.empty()) {
                e.element = child.name();
                e.value = xmlSafeText(text);
                e.where = child;
            }
            throw;
        }
        if (notUtf8 && holdsBytesNotUtf8(text)) notUtf8->push_back({"", "", child.name()});
        kept.passed(child);
        if (!it->second->readNode) kept.keepAttributes(child, true);
    }
}

// Puts the nodes held by KeptNodes back among the children of the object's element, once all of
// them are written: each after the element it followed (after the last child when that element is
// no longer written), and the attributes on the element itself (an attribute the writer gave it
// keeps the writer's value).
inline void placeKeptNodes(const std::shared_ptr<pugi::xml_document>& held, pugi::xml_node element) {
    if (!held || !held->first_child()) return;
    std::unordered_map<std::string, pugi::xml_node> named;
    std::unordered_map<std::string, int> seen;
    for (pugi::xml_node c : element.children())
        if (c.type() == pugi::node_element) {
            const std::string name = c.name();
            named[name + " " + std::to_string(++seen[name])] = c;
        }
    std::unordered_map<std::string, pugi::xml_node> after = named;
    pugi::xml_node atStart;
    for (pugi::xml_node n = held->first_child(); n; n = n.next_sibling()) {
        const bool marker = n.type() == pugi::node_pi && n.next_sibling();
        if (marker && std::string_view(n.name()) == keptAttributesMarker) {
            const std::string anchor = n.value();
            n = n.next_sibling();
            // (the attributes of an element that is no longer written go with it)
            pugi::xml_node on = element;
            if (!anchor.empty()) {
                auto it = named.find(anchor);
                on = it == named.end() ? pugi::xml_node() : it->second;
            }
            if (on)
                for (pugi::xml_attribute a : n.attributes())
                    if (!on.attribute(a.name())) on.append_attribute(a.name()) = a.value();
            continue;
        }
        if (!(marker && std::string_view(n.name()) == keptPlaceMarker)) {
            element.append_copy(n);
            continue;
        }
        const std::string anchor = n.value();
        n = n.next_sibling();
        if (anchor.empty()) {
            atStart = atStart ? element.insert_copy_after(n, atStart) : element.prepend_copy(n);
        } else if (auto it = after.find(anchor); it != after.end()) {
            it->second = element.insert_copy_after(n, it->second);
        } else {
            element.append_copy(n);
        }
    }
}

// Appends the elements of `object` in the order of the rules; the kept nodes are placed among them
// unless `placeKept` is false (the caller appends more children first and then places them).
template <class T>
void writeElements(const ElementDescription<T>& description, const T& object, pugi::xml_node parent,
                   bool placeKept = true) {
    for (const ElementRule<T>& r : description.rules)
        if (r.write) r.write(object, parent);
    if (placeKept) placeKeptNodes(object.*description.unknownElements, parent);
}

// Copies onto `to` the properties of the objects that `sourceFor` gives for each rule's CopyWhen
// (nullptr: the property is not copied), in the order of the rules. The elements kept unknown go
// with CopyWhen::Always, as `plugins` does: the target takes the source's own, and keeps its own
// when the source has none.
template <class T, class SourceFor>
void copyElements(const ElementDescription<T>& description, T& to, SourceFor sourceFor) {
    for (const ElementRule<T>& r : description.rules)
        if (r.copy)
            if (const T* from = sourceFor(r.when)) r.copy(*from, to);
    if (const T* from = sourceFor(CopyWhen::Always); from && from->*description.unknownElements)
        to.*description.unknownElements = ownXmlCopy(from->*description.unknownElements);
}

}  // namespace dravona
