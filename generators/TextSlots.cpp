#include "generators/TextSlots.h"

#include <map>
#include <stdexcept>

#include "generators/EmbeddedText.h"

namespace dravona {

std::string fixedTextAt(const std::string& path, TextForm form) {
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

namespace {

bool slotChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Length of the slot "{{NAME}}" at `pos`, 0 when none starts there.
std::size_t slotLength(std::string_view text, std::size_t pos) {
    if (text.compare(pos, 2, "{{") != 0) return 0;
    std::size_t i = pos + 2;
    while (i < text.size() && slotChar(text[i])) ++i;
    if (i == pos + 2 || text.compare(i, 2, "}}") != 0) return 0;
    return i + 2 - pos;
}

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// The slot name when `line` holds nothing but one slot (bare, or in a comment), else "".
std::string_view lineSlot(std::string_view line) {
    std::string_view t = trimmed(line);
    if (t.starts_with("/*") && t.ends_with("*/") && t.size() >= 4) t = trimmed(t.substr(2, t.size() - 4));
    else if (t.starts_with("//")) t = trimmed(t.substr(2));
    if (slotLength(t, 0) != t.size() || t.empty()) return {};
    return t.substr(2, t.size() - 4);
}

}  // namespace

std::string fillSlots(std::string_view text, std::initializer_list<Slot> values) {
    std::map<std::string_view, std::pair<const std::string*, bool>> byName;  // value, used
    for (const Slot& slot : values) {
        if (!byName.emplace(slot.first, std::pair{&slot.second, false}).second)
            throw std::logic_error("slot {{" + std::string(slot.first) + "}} given twice");
    }
    auto take = [&](std::string_view name) -> const std::string& {
        auto it = byName.find(name);
        if (it == byName.end()) throw std::logic_error("slot {{" + std::string(name) + "}} left unfilled");
        it->second.second = true;
        return *it->second.first;
    };

    std::size_t valuesSize = 0;
    for (const Slot& slot : values) valuesSize += slot.second.size();
    std::string out;
    out.reserve(text.size() + valuesSize);
    // Text between slots goes over whole; a line that holds nothing but a slot is replaced whole
    // (not the last line, which has no line end to replace).
    std::size_t from = 0;
    for (std::size_t at = text.find("{{"); at != std::string_view::npos; at = text.find("{{", at)) {
        const std::size_t n = slotLength(text, at);
        if (n == 0) {
            ++at;
            continue;
        }
        // Before a line slot stand only blanks and comment marks, back to the start of its line
        // (not already copied with an earlier slot of the line).
        std::size_t lineStart = at;
        while (lineStart > from && std::string_view(" \t/*").find(text[lineStart - 1]) != std::string_view::npos)
            --lineStart;
        const bool lineBegins = lineStart == 0 || text[lineStart - 1] == '\n';
        const std::size_t lineEnd = lineBegins ? text.find('\n', at) : std::string_view::npos;
        const std::string_view name = text.substr(at + 2, n - 4);
        if (lineEnd != std::string_view::npos && lineSlot(text.substr(lineStart, lineEnd - lineStart)) == name) {
            const std::string& value = take(name);
            if (!value.empty() && value.back() != '\n')
                throw std::logic_error("the value of the line slot {{" + std::string(name) + "}} does not end a line");
            out.append(text, from, lineStart - from);
            out += value;
            from = at = lineEnd + 1;
            continue;
        }
        out.append(text, from, at - from);
        out += take(name);
        from = at = at + n;
    }
    out.append(text, from);
    for (const auto& [name, entry] : byName)
        if (!entry.second) throw std::logic_error("the text has no slot {{" + std::string(name) + "}}");
    return out;
}

}  // namespace dravona
