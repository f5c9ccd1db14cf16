/*
 * Reads template markup into a tree in one forward pass and finds elements in it by selector. The
 * constructor keeps the innermost open element: a start tag adds a child to it, and an end tag
 * steps back to its parent. Each element is stored when its start tag is read, so the list is in
 * document order, which the search relies on. A query parses the selector into compounds, then
 * tests each stored element against the last compound and looks for the others among its
 * ancestors.
 */
#include "tests/unit/support/Markup.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <stdexcept>

namespace dravona::test {

namespace {

// Compared with tag names already lower-cased. An element missing from this set stays open and
// takes in what follows it until an end tag fails to match.
const std::set<std::string> kVoid = {"input", "img", "hr", "br", "meta", "link"};

// The cast matters because isalnum is undefined for negative char values. A dot is left out since
// it starts a class in selectors; the attribute reader accepts it separately.
bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':'; }

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// One step of a selector. An empty tag or id demands nothing, and an attribute without a value
// asks only that the name be present.
struct Compound {
    std::string tag, id;
    std::vector<std::string> classes;
    std::vector<std::pair<std::string, std::optional<std::string>>> attributes;
    bool child = false;  // a child of the compound before it (" > "), else inside it
};

// For "div.a > p" this gives two compounds: tag div with class a, then tag p with child set.
// Blanks around ">" are skipped without clearing the pending child flag.
std::vector<Compound> parseSelector(const std::string& selector) {
    std::vector<Compound> out;
    bool child = false;
    std::size_t i = 0;
    while (i < selector.size()) {
        if (selector[i] == ' ') { ++i; continue; }
        if (selector[i] == '>') { child = true; ++i; continue; }
        Compound c;
        c.child = child;
        child = false;
        auto name = [&] {
            std::size_t b = i;
            while (i < selector.size() && nameChar(selector[i])) ++i;
            return selector.substr(b, i - b);
        };
        if (nameChar(selector[i])) c.tag = name();
        while (i < selector.size() && selector[i] != ' ' && selector[i] != '>') {
            const char k = selector[i++];
            if (k == '#') c.id = name();
            else if (k == '.') c.classes.push_back(name());
            else if (k == '[') {
                // Jumping to the bracket's end lets a value hold blanks, dots or ">" without
                // ending the compound.
                const std::size_t end = selector.find(']', i);
                const std::string inside = selector.substr(i, end - i);
                const std::size_t eq = inside.find('=');
                if (eq == std::string::npos) c.attributes.emplace_back(inside, std::nullopt);
                else c.attributes.emplace_back(inside.substr(0, eq), inside.substr(eq + 1));
                i = end + 1;
            } else throw std::runtime_error("selector " + selector + ": unexpected " + std::string(1, k));
        }
        out.push_back(c);
    }
    return out;
}

bool matches(const Element& e, const Compound& c) {
    if (!c.tag.empty() && e.tag != c.tag) return false;
    // A missing attribute is an empty optional, which is unequal to any string, so an element
    // without an id fails here.
    if (!c.id.empty() && e.attribute("id") != c.id) return false;
    for (const auto& k : c.classes)
        if (!e.hasClass(k)) return false;
    for (const auto& [name, value] : c.attributes) {
        const auto v = e.attribute(name);
        if (!v || (value && *v != *value)) return false;
    }
    return true;
}

// Whether `e` matches compounds[0..n) with compounds[n - 1] itself.
bool matchesChain(const Element* e, const std::vector<Compound>& compounds, std::size_t n) {
    // The root has an empty tag, so it matches no compound and a climb through the parents ends
    // there.
    if (!e || e->tag.empty() || !matches(*e, compounds[n - 1])) return false;
    if (n == 1) return true;
    if (compounds[n - 1].child) return matchesChain(e->parent, compounds, n - 1);
    // Tries every ancestor, not just the nearest fit. For "a > b c" inside a, b, x, b, c, the
    // inner b fails because its parent is x, but the outer b succeeds.
    for (const Element* up = e->parent; up; up = up->parent)
        if (matchesChain(up, compounds, n - 1)) return true;
    return false;
}

}  // namespace

// Compares whole blank-separated words: "btn-primary" does not count as having class "btn".
bool Element::hasClass(const std::string& name) const {
    const auto v = attribute("class");
    if (!v) return false;
    std::size_t i = 0;
    while (i < v->size()) {
        const std::size_t b = v->find_first_not_of(' ', i);
        if (b == std::string::npos) break;
        std::size_t e = v->find(' ', b);
        if (e == std::string::npos) e = v->size();
        if (v->compare(b, e - b, name) == 0) return true;
        i = e;
    }
    return false;
}

std::optional<std::string> Element::attribute(const std::string& name) const {
    const auto it = attributes.find(name);
    if (it == attributes.end()) return std::nullopt;
    return it->second;
}

std::string Element::allText() const {
    std::string s;
    // The blanks around a child's text keep neighbours apart: "a<b>c</b>d" reads "a c d".
    for (const auto& [piece, child] : content) s += child ? " " + child->allText() + " " : piece;
    std::string out;
    for (char ch : s) {
        const bool blank = std::isspace(static_cast<unsigned char>(ch));
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : ch;
    }
    return trim(out);
}

Markup::Markup(const std::string& text) {
    // The root is a nameless element that holds the top-level content. The list owns every element
    // through its own pointer, so the raw parent and child pointers stay valid as the list grows.
    elements_.push_back(std::make_unique<Element>());
    Element* open = elements_.front().get();
    std::size_t i = 0;
    auto fail = [&](const std::string& why) { throw std::runtime_error(why + " at byte " + std::to_string(i) + " of:\n" + text); };
    while (i < text.size()) {
        if (text.compare(i, 3, "<%%") == 0 || text[i] != '<') {
            // For a placeholder the search starts at its closing mark, so a "<" inside its
            // argument is not taken for a tag.
            std::size_t next = text.find('<', text.compare(i, 3, "<%%") == 0 ? text.find("%%>", i) : i);
            if (next == std::string::npos) next = text.size();
            open->text += text.substr(i, next - i);
            open->content.emplace_back(text.substr(i, next - i), nullptr);
            i = next;
            continue;
        }
        if (text.compare(i, 4, "<!--") == 0) {
            const std::size_t end = text.find("-->", i);
            if (end == std::string::npos) fail("an unclosed comment");
            i = end + 3;
            continue;
        }
        if (text.compare(i, 2, "</") == 0) {
            const std::size_t end = text.find('>', i);
            if (end == std::string::npos) fail("an unclosed end tag");
            const std::string tag = trim(text.substr(i + 2, end - i - 2));
            // A stray "</p>" at the top level also fails here, as the root's tag is empty.
            if (open->tag != tag) fail("</" + tag + "> closes <" + (open->tag.empty() ? "nothing" : open->tag) + ">");
            open = open->parent;
            i = end + 1;
            continue;
        }
        auto element = std::make_unique<Element>();
        ++i;
        while (i < text.size() && nameChar(text[i])) element->tag += static_cast<char>(std::tolower(text[i++]));
        if (element->tag.empty()) fail("a tag without a name");
        for (;;) {
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            if (i >= text.size()) fail("an unclosed tag");
            if (text[i] == '>') { ++i; break; }
            // Ends the tag just as ">" does; whether the element stays open depends on its name
            // alone.
            if (text.compare(i, 2, "/>") == 0) { i += 2; break; }
            if (text.compare(i, 3, "<%%") == 0) {
                const std::size_t end = text.find("%%>", i);
                element->attributes[text.substr(i, end + 3 - i)] = "";
                i = end + 3;
                continue;
            }
            std::string name;
            while (i < text.size() && (nameChar(text[i]) || text[i] == '.')) name += text[i++];
            if (name.empty()) fail("a strange character in a tag");
            std::string value;
            if (text[i] == '=') {
                ++i;
                const char quote = text[i];
                if (quote != '"' && quote != '\'') fail("an attribute value without quotes");
                // Only the same kind of quote ends the value, so "it's" in double quotes stays
                // whole.
                const std::size_t end = text.find(quote, i + 1);
                value = text.substr(i + 1, end - i - 1);
                i = end + 1;
            }
            // An attribute without a value is stored as an empty string, and a repeated name keeps
            // its last value.
            element->attributes[name] = value;
        }
        element->parent = open;
        Element* e = element.get();
        open->children.push_back(e);
        open->content.emplace_back("", e);
        elements_.push_back(std::move(element));
        // The body is taken unparsed up to the end tag, so "a < b" in a script starts no element.
        // The end tag is consumed here, so the element never becomes the open one.
        if (e->tag == "script" || e->tag == "style") {
            const std::string close = "</" + e->tag + ">";
            const std::size_t end = text.find(close, i);
            if (end == std::string::npos) fail("an unclosed " + e->tag);
            e->text = text.substr(i, end - i);
            e->content.emplace_back(e->text, nullptr);
            i = end + close.size();
        } else if (!kVoid.contains(e->tag)) {
            open = e;
        }
    }
    if (open != elements_.front().get()) fail("<" + open->tag + "> left open");
}

std::vector<const Element*> Markup::all(const std::string& selector) const {
    const auto compounds = parseSelector(selector);
    std::vector<const Element*> out;
    for (const auto& e : elements_)
        if (matchesChain(e.get(), compounds, compounds.size())) out.push_back(e.get());
    return out;
}

// The reference points into this Markup and must not outlive it.
const Element& Markup::one(const std::string& selector) const {
    const auto found = all(selector);
    if (found.size() != 1)
        throw std::runtime_error(selector + " matches " + std::to_string(found.size()) + " elements, not one");
    return *found.front();
}

}  // namespace dravona::test
