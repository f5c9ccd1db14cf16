#include "generators/TextSlots.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "generators/EmbeddedText.h"

namespace dravona {

namespace {

std::string normalisedText(const std::string& path, TextForm form) {
    const std::string_view fixed = embeddedText(path);
    std::string text;
    text.reserve(fixed.size() + 1);
    // Whole runs up to each "\r\n", whose "\r" is dropped.
    for (std::size_t from = 0; from < fixed.size();) {
        std::size_t cr = fixed.find("\r\n", from);
        if (cr == std::string_view::npos) cr = fixed.size();
        text.append(fixed, from, cr - from);
        from = cr + 1;
    }
    if (form == TextForm::PhpBody && text.starts_with("<?php\n")) text.erase(0, 6);
    if (form != TextForm::AsIs && !text.empty() && text.back() != '\n') text.push_back('\n');
    return text;
}

}  // namespace

const std::string& fixedTextAt(const std::string& path, TextForm form) {
    // The texts are fixed for the life of the program: each form of each is made once.
    static std::mutex guard;
    static std::unordered_map<std::string, std::string> made[3];
    const std::lock_guard<std::mutex> lock(guard);
    auto& texts = made[static_cast<int>(form)];
    if (const auto it = texts.find(path); it != texts.end()) return it->second;
    return texts.emplace(path, normalisedText(path, form)).first->second;
}

namespace {

bool slotChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Length of the mark "{{NAME}}", "{{#NAME}}", "{{^NAME}}" or "{{/NAME}}" at `pos`, 0 when none
// starts there.
std::size_t markLength(std::string_view text, std::size_t pos) {
    if (pos + 1 >= text.size() || text[pos] != '{' || text[pos + 1] != '{') return 0;
    std::size_t i = pos + 2;
    if (i < text.size() && (text[i] == '#' || text[i] == '^' || text[i] == '/')) ++i;
    const std::size_t nameStart = i;
    while (i < text.size() && slotChar(text[i])) ++i;
    if (i == nameStart || i + 1 >= text.size() || text[i] != '}' || text[i + 1] != '}') return 0;
    return i + 2 - pos;
}

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// True when `line` holds nothing but `mark` (bare, or in a comment).
bool markAlone(std::string_view line, std::string_view mark) {
    std::string_view t = trimmed(line);
    if (t.size() >= 4 && t.starts_with("/*") && t.ends_with("*/")) t = trimmed(t.substr(2, t.size() - 4));
    else if (t.size() >= 7 && t.starts_with("<!--") && t.ends_with("-->")) t = trimmed(t.substr(4, t.size() - 7));
    else if (t.starts_with("//")) t = trimmed(t.substr(2));
    return t == mark;
}

struct Node {
    enum class Kind { Text, Slot, LineSlot, Section, Inverted } kind;
    std::string_view text;  // the text, or the name of a slot or section
    std::vector<Node> children;
};

// The template as a tree of texts, slots and sections.
std::vector<Node> parse(std::string_view text) {
    std::vector<Node> root;
    root.reserve(16);
    std::vector<std::vector<Node>*> open{&root};
    std::size_t from = 0;
    // The start of the line of the mark at hand, found by going forward from the last one.
    std::size_t lineStart = 0;
    std::size_t scanned = 0;
    for (std::size_t at = text.find("{{"); at != std::string_view::npos; at = text.find("{{", at)) {
        const std::size_t n = markLength(text, at);
        if (n == 0) {
            ++at;
            continue;
        }
        const std::string_view mark = text.substr(at, n);
        const char sigil = slotChar(mark[2]) ? 0 : mark[2];
        const std::string_view name = mark.substr(sigil ? 3 : 2, mark.size() - (sigil ? 5 : 4));
        // A mark alone on its line (not the last line, which has no line end) takes the line.
        for (std::size_t lf = text.find('\n', scanned); lf != std::string_view::npos && lf < at; lf = text.find('\n', lf + 1))
            lineStart = lf + 1;
        scanned = at;
        const std::size_t lineEnd = text.find('\n', at);
        const bool alone = lineStart >= from && lineEnd != std::string_view::npos &&
                           markAlone(text.substr(lineStart, lineEnd - lineStart), mark);
        const std::size_t before = alone ? lineStart : at;
        if (before > from) open.back()->push_back({Node::Kind::Text, text.substr(from, before - from), {}});
        from = at = alone ? lineEnd + 1 : at + n;
        if (sigil == '/') {
            if (open.size() == 1 || open[open.size() - 2]->back().text != name)
                throw std::logic_error("the section mark {{/" + std::string(name) + "}} closes no open section");
            open.pop_back();
        } else if (sigil) {
            open.back()->push_back({sigil == '#' ? Node::Kind::Section : Node::Kind::Inverted, name, {}});
            open.push_back(&open.back()->back().children);
        } else {
            open.back()->push_back({alone ? Node::Kind::LineSlot : Node::Kind::Slot, name, {}});
        }
    }
    if (open.size() > 1)
        throw std::logic_error("the section {{#" + std::string(open[open.size() - 2]->back().text) + "}} is not closed");
    if (from < text.size()) root.push_back({Node::Kind::Text, text.substr(from), {}});
    return root;
}

// The names of the slots and sections of `nodes`, sorted, each once.
void namesOf(const std::vector<Node>& nodes, std::vector<std::string_view>& names) {
    for (const Node& node : nodes) {
        if (node.kind == Node::Kind::Text) continue;
        names.push_back(node.text);
        namesOf(node.children, names);
    }
}

std::vector<std::string_view> sortedNamesOf(const std::vector<Node>& nodes) {
    std::vector<std::string_view> names;
    namesOf(nodes, names);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// A text as a tree, with the names it holds; `nodes` point into `text`.
struct Parsed {
    std::string text;
    std::vector<Node> nodes;
    std::vector<std::string_view> names;
};

// The parsed form of `text`. A run fills the same few hundred fixed texts many thousand times, so
// each is parsed once per thread and kept: parsing is a pure function of the text, and what is kept
// changes no result. The store is emptied when it grows large (texts built on the fly are many); a
// parsed text handed out stays whole while its holder keeps it.
//
// Most texts are the program's fixed texts, which stay where they are: a text met again at the
// same place is found there first, and only taken when it still reads the same.
std::shared_ptr<const Parsed> parsedFor(std::string_view text) {
    thread_local std::unordered_map<std::string_view, std::shared_ptr<const Parsed>> kept;
    thread_local std::unordered_map<const char*, std::shared_ptr<const Parsed>> byPlace;
    if (auto it = byPlace.find(text.data()); it != byPlace.end() && it->second->text == text) return it->second;
    if (kept.size() >= 4096 || byPlace.size() >= 8192) {
        kept.clear();
        byPlace.clear();
    }
    std::shared_ptr<const Parsed> found;
    if (auto it = kept.find(text); it != kept.end()) {
        found = it->second;
    } else {
        auto parsed = std::make_shared<Parsed>();
        parsed->text = text;
        parsed->nodes = parse(parsed->text);
        parsed->names = sortedNamesOf(parsed->nodes);
        const std::string_view key = parsed->text;  // the kept copy, not the caller's text
        found = kept.emplace(key, std::move(parsed)).first->second;
    }
    byPlace[text.data()] = found;
    return found;
}

void throwUnnamed(std::string_view name) {
    throw std::logic_error("the text has no slot {{" + std::string(name) + "}}");
}

// Every value of `values` and of the entries of its lists is named by the template.
void checkAllNamed(const TemplateValues& values, const std::vector<std::string_view>& names) {
    for (const auto& [name, value] : values.values()) {
        if (!std::binary_search(names.begin(), names.end(), std::string_view(name))) throwUnnamed(name);
        if (const auto* entries = std::get_if<std::vector<TemplateValues>>(&value))
            for (const TemplateValues& entry : *entries) checkAllNamed(entry, names);
    }
}

class Filler {
public:
    explicit Filler(std::string& out) : out_(out) {}

    void fill(const std::vector<Node>& nodes, std::vector<const TemplateValues*>& scopes) {
        for (const Node& node : nodes) {
            switch (node.kind) {
            case Node::Kind::Text:
                out_ += node.text;
                break;
            case Node::Kind::Slot:
            case Node::Kind::LineSlot: {
                const auto* value = std::get_if<std::string>(&lookup(node.text, scopes));
                if (!value) throw std::logic_error("the slot {{" + std::string(node.text) + "}} is given no text");
                if (node.kind == Node::Kind::LineSlot && !value->empty() && value->back() != '\n')
                    throw std::logic_error("the value of the line slot {{" + std::string(node.text) +
                                           "}} does not end a line");
                out_ += *value;
                break;
            }
            case Node::Kind::Section:
            case Node::Kind::Inverted: {
                const TemplateValues::Value& value = lookup(node.text, scopes);
                const bool inverted = node.kind == Node::Kind::Inverted;
                if (const bool* on = std::get_if<bool>(&value)) {
                    if (*on != inverted) fill(node.children, scopes);
                } else if (const auto* entries = std::get_if<std::vector<TemplateValues>>(&value)) {
                    if (inverted) {
                        if (entries->empty()) fill(node.children, scopes);
                        break;
                    }
                    for (const TemplateValues& entry : *entries) {
                        scopes.push_back(&entry);
                        fill(node.children, scopes);
                        scopes.pop_back();
                    }
                } else {
                    throw std::logic_error("the section {{#" + std::string(node.text) + "}} is given a text");
                }
                break;
            }
            }
        }
    }

private:
    static const TemplateValues::Value& lookup(std::string_view name, const std::vector<const TemplateValues*>& scopes) {
        for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
            if (const TemplateValues::Value* found = (*it)->find(name)) return *found;
        throw std::logic_error("slot {{" + std::string(name) + "}} left unfilled");
    }

    std::string& out_;
};

}  // namespace

TemplateValues::TemplateValues(std::initializer_list<Slot> slots) {
    for (const Slot& slot : slots) set(slot.first, slot.second);
}

TemplateValues& TemplateValues::put(std::string_view name, Value value) {
    if (find(name)) throw std::logic_error("slot {{" + std::string(name) + "}} given twice");
    values_.emplace_back(std::string(name), std::move(value));
    return *this;
}

const TemplateValues::Value* TemplateValues::find(std::string_view name) const {
    for (const auto& [given, value] : values_)
        if (given == name) return &value;
    return nullptr;
}

TemplateValues::Value* TemplateValues::findValue(std::string_view name) {
    return const_cast<Value*>(std::as_const(*this).find(name));
}

TemplateValues& TemplateValues::set(std::string_view name, std::string value) { return put(name, std::move(value)); }

TemplateValues& TemplateValues::when(std::string_view name, bool on) { return put(name, on); }

TemplateValues& TemplateValues::list(std::string_view name) {
    const Value* found = find(name);
    if (!found) values_.emplace_back(std::string(name), std::vector<TemplateValues>{});
    else if (!std::holds_alternative<std::vector<TemplateValues>>(*found))
        throw std::logic_error("slot {{" + std::string(name) + "}} given twice");
    return *this;
}

TemplateValues& TemplateValues::add(std::string_view name, TemplateValues entry) {
    list(name);
    std::get<std::vector<TemplateValues>>(*findValue(name)).push_back(std::move(entry));
    return *this;
}

std::string fillTemplate(std::string_view text, const TemplateValues& values) {
    const std::shared_ptr<const Parsed> parsed = parsedFor(text);
    checkAllNamed(values, parsed->names);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    std::vector<const TemplateValues*> scopes{&values};
    Filler(out).fill(parsed->nodes, scopes);
    return out;
}

std::string fillSlots(std::string_view text, std::initializer_list<Slot> values) {
    // The same checks as fillTemplate's, in the same order, on the list as it is given: most texts
    // are small pieces filled thousands of times in a run.
    for (auto a = values.begin(); a != values.end(); ++a)
        for (auto b = values.begin(); b != a; ++b)
            if (a->first == b->first) throw std::logic_error("slot {{" + std::string(a->first) + "}} given twice");
    const std::shared_ptr<const Parsed> parsed = parsedFor(text);
    const std::vector<Node>& nodes = parsed->nodes;
    const bool sections = std::any_of(nodes.begin(), nodes.end(), [](const Node& node) {
        return node.kind == Node::Kind::Section || node.kind == Node::Kind::Inverted;
    });
    if (sections) return fillTemplate(text, TemplateValues(values));
    const auto valueOf = [&](std::string_view name) -> const std::string* {
        for (const Slot& slot : values)
            if (slot.first == name) return &slot.second;
        return nullptr;
    };
    for (const Slot& slot : values)
        if (std::none_of(nodes.begin(), nodes.end(), [&](const Node& node) {
                return node.kind != Node::Kind::Text && node.text == slot.first;
            }))
            throwUnnamed(slot.first);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (const Node& node : nodes) {
        if (node.kind == Node::Kind::Text) {
            out += node.text;
            continue;
        }
        const std::string* value = valueOf(node.text);
        if (!value) throw std::logic_error("slot {{" + std::string(node.text) + "}} left unfilled");
        if (node.kind == Node::Kind::LineSlot && !value->empty() && value->back() != '\n')
            throw std::logic_error("the value of the line slot {{" + std::string(node.text) + "}} does not end a line");
        out += *value;
    }
    return out;
}

}  // namespace dravona
