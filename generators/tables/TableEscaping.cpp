#include "generators/tables/TableEscaping.h"

#include <cctype>


namespace dravona::tables {

namespace {
// Whether `text` holds a character or entity reference ("&#233;", "&#xE9;", "&amp;") at `pos`.
bool referenceAt(const std::string& text, std::size_t pos) {
    std::size_t i = pos + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex) ++i;
        const std::size_t start = i;
        while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i]))
                                       : std::isdigit(static_cast<unsigned char>(text[i]))))
            ++i;
        return i > start && i < text.size() && text[i] == ';';
    }
    const std::size_t start = i;
    while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
    return i > start && i < text.size() && text[i] == ';';
}

std::string htmlEscape(const std::string& text, bool quotes) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '&': out += referenceAt(text, i) ? "&" : "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += quotes ? "&quot;" : "\""; break;
            case '\'': out += quotes ? "&#39;" : "'"; break;
            default: out += c;
        }
    }
    return out;
}
}  // namespace

std::string htmlText(const std::string& text) { return htmlEscape(text, false); }

std::string htmlAttr(const std::string& text) { return htmlEscape(text, true); }

}  // namespace dravona::tables
