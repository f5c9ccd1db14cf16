#pragma once
// The fixed texts that generators are built from, and the one way of filling their named slots.
//
// A fixed text is named by its folder and file, and the name is checked when the program is
// compiled: a name that no file under generators/*/text has does not build.
//
// A slot is "{{NAME}}" (capitals, digits, "_"). A slot that is the only thing on its line (also
// written "/* {{NAME}} */" or "// {{NAME}}", so the text stays a valid source file) is a line slot:
// its value replaces the whole line and is "" or lines that end in "\n". Any other slot is replaced
// where it stands.
//
// A text that is a whole template also has sections:
//   {{#NAME}} ... {{/NAME}}   the part between is written when the switch NAME is on, or once for
//                             every entry of the list NAME (whose values stand over the outer ones);
//   {{^NAME}} ... {{/NAME}}   the part between is written when the switch is off or the list empty.
// A section mark that is the only thing on its line (bare, or in "//", "/* */" or "<!-- -->") takes
// its line with it; any other mark stands inside a line.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "generators/EmbeddedTextPaths.h"

namespace dravona {

// A string literal usable as a template argument.
template <std::size_t N>
struct Literal {
    char chars[N]{};
    consteval Literal(const char (&text)[N]) { std::copy_n(text, N, chars); }
    constexpr std::string_view view() const { return {chars, N - 1}; }
};

consteval bool embeddedTextExists(std::string_view folder, std::string_view name, std::string_view extension) {
    for (std::string_view path : kEmbeddedTextPaths) {
        if (path.size() != folder.size() + name.size() + extension.size()) continue;
        if (path.substr(0, folder.size()) == folder && path.substr(folder.size(), name.size()) == name &&
            path.substr(folder.size() + name.size()) == extension)
            return true;
    }
    return false;
}

// The name of a fixed text in `Folder`, with `Extension` after it.
template <Literal Folder, Literal Extension = "">
struct TextName {
    std::string_view name;
    consteval TextName(const char* fileName) : name(fileName) {
        // Not a constant expression, so a missing file stops the compiler here.
        if (!embeddedTextExists(Folder.view(), name, Extension.view())) missingFixedText();
    }
    std::string path() const {
        return std::string(Folder.view()).append(name).append(Extension.view());
    }

private:
    static void missingFixedText() {}
};

using TextPath = TextName<"">;                                            // path from the source root
using SetupText = TextName<"generators/server/text/setup/">;
using CommonText = TextName<"generators/server/text/common/">;
using SnippetText = TextName<"generators/server/text/snippets/", ".php">;
using IncFunctionsText = TextName<"generators/server/text/incFunctions/">;
using FrameText = TextName<"generators/pages/text/frame/">;
using PieceText = TextName<"generators/client/text/pieces/">;
using ClientLibraryText = TextName<"generators/client/text/library/">;
using CssText = TextName<"generators/client/text/css/">;
using TablesText = TextName<"generators/tables/text/">;
using ValidationText = TextName<"generators/client/text/validation/">;

enum class TextForm {
    AsIs,     // the file as it is ("\n" line ends)
    Lines,    // every line ends in "\n"
    PhpBody,  // without the first line "<?php" (which only makes the piece a PHP file of its own), as Lines
};

// The fixed text at `path` (from the source root) with "\n" line ends whatever the checkout has.
const std::string& fixedTextAt(const std::string& path, TextForm form);

template <Literal Folder, Literal Extension>
const std::string& fixedText(TextName<Folder, Extension> name, TextForm form = TextForm::AsIs) {
    return fixedTextAt(name.path(), form);
}

using Slot = std::pair<std::string_view, std::string>;

// The values a template is filled with: texts for its slots, switches and lists for its sections.
class TemplateValues {
public:
    TemplateValues() = default;
    TemplateValues(std::initializer_list<Slot> slots);

    TemplateValues& set(std::string_view name, std::string value);
    TemplateValues& when(std::string_view name, bool on);
    // The list `name` (created empty on first use) with one more entry.
    TemplateValues& add(std::string_view name, TemplateValues entry);
    // The list `name`, empty when no entry was added.
    TemplateValues& list(std::string_view name);

    using Value = std::variant<std::string, bool, std::vector<TemplateValues>>;
    using Entries = std::vector<std::pair<std::string, Value>>;
    // The values in the order they were given.
    const Entries& values() const { return values_; }
    // The value of `name`, null when none was given.
    const Value* find(std::string_view name) const;

private:
    TemplateValues& put(std::string_view name, Value value);
    Value* findValue(std::string_view name);
    // A few dozen at most: a list is quicker to search than a tree is to build.
    Entries values_;
};

// Fills `text` with `values`. A slot or section without a value (in the section's entry or around
// it), a value that the text never names, a slot given a switch or list or a section given a text,
// an unclosed or stray section mark, or a line slot whose value does not end in "\n" is a fault of
// the generator and throws std::logic_error.
std::string fillTemplate(std::string_view text, const TemplateValues& values);

// fillTemplate with slots only; a slot given twice throws std::logic_error too.
std::string fillSlots(std::string_view text, std::initializer_list<Slot> values);

// The piece `name` with its slots filled: whole lines, each ending in a line feed.
template <Literal Folder, Literal Extension>
std::string filledLines(TextName<Folder, Extension> name, std::initializer_list<Slot> slots,
                        TextForm form = TextForm::Lines) {
    return fillSlots(fixedText(name, form), slots);
}

// A piece that stands inside a line (an expression, or the start of a line the caller goes on
// with): the piece without its last line end, its slots filled.
template <Literal Folder, Literal Extension>
std::string filledInline(TextName<Folder, Extension> name, std::initializer_list<Slot> slots,
                         TextForm form = TextForm::Lines) {
    std::string text = fixedText(name, form);
    if (!text.empty()) text.pop_back();
    return fillSlots(text, slots);
}

}  // namespace dravona
