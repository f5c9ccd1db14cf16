#pragma once
// A small reader of the markup of generated templates, for tests that check what a template holds
// (its elements, their attributes and nesting) rather than how its text is spelt. The template's
// placeholders (<%%NAME(arg)%%>) are kept as text, or inside a tag as an attribute of that name; a
// script's body is the script's text. Void elements (input, img, hr, br, meta, link) have no end.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dravona::test {

struct Element {
    std::string tag;
    std::map<std::string, std::string> attributes;
    std::vector<Element*> children;
    Element* parent = nullptr;
    std::string text;  // the element's own text, placeholders and a script's body included
    std::vector<std::pair<std::string, Element*>> content;  // its text and its children, in order

    bool hasClass(const std::string& name) const;
    std::optional<std::string> attribute(const std::string& name) const;
    // The element's text and that of everything inside it, in order, each run of blanks as one
    // space and none around it.
    std::string allText() const;
};

class Markup {
public:
    // Reads `text`; throws std::runtime_error when an end tag closes no open element or one is left open.
    explicit Markup(const std::string& text);

    // The elements that `selector` matches, in document order. A selector is compound selectors
    // (tag, #id, .class, [name] or [name=value], together as in "div.a#b[c=d]") joined by blanks
    // (inside) or " > " (a child of).
    std::vector<const Element*> all(const std::string& selector) const;
    // The one element `selector` matches; throws when it matches none or several.
    const Element& one(const std::string& selector) const;
    const Element& root() const { return *elements_.front(); }

private:
    std::vector<std::unique_ptr<Element>> elements_;
};

}  // namespace dravona::test
