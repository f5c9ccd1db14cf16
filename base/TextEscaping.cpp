#include "base/TextEscaping.h"

#include <pugixml.hpp>

namespace dravona {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(from, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out += to;
        pos = hit + from.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

size_t findNoCase(const std::string& hay, const std::string& needle, size_t from) {
    if (needle.empty()) return from <= hay.size() ? from : std::string::npos;
    std::string h = asciiLower(hay), n = asciiLower(needle);
    return h.find(n, from);
}

char32_t decodeUtf8At(const std::string& text, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; }
    else { ++pos; return 0xFFFD; }
    if (pos + extra >= text.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) { ++pos; return 0xFFFD; }
        cp = (cp << 6) | (b & 0x3F);
    }
    static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++pos; return 0xFFFD; }
    pos += extra + 1;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string unicode2html(const std::string& text, bool escapeSpecials) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = decodeUtf8At(text, pos);
        if (cp > 127) {
            // One reference per character: a character outside the basic plane is written as its
            // own code point, which browsers and XML readers understand (a reference to half of a
            // surrogate pair is not a character).
            out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
            continue;
        }
        char c = static_cast<char>(cp);
        if (escapeSpecials) {
            switch (c) {
                case '"': out += "&quot;"; continue;
                case '\'': out += "&apos;"; continue;
                case '&': out += "&amp;"; continue;
                case '>': out += "&gt;"; continue;
                case '<': out += "&lt;"; continue;
                default: break;
            }
        }
        out += c;
    }
    return out;
}

namespace {
// The character data of "<root>text</root>", or nothing when it does not parse.
bool xmlText(const std::string& text, std::string& content) {
    pugi::xml_document doc;
    std::string wrapped = "<root>" + text + "</root>";
    auto result = doc.load_buffer(wrapped.data(), wrapped.size(),
                                  pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    content.clear();
    if (!result) return false;
    for (pugi::xml_node n = doc.first_child().first_child(); n;) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) content += n.value();
        // Depth-first walk over the whole tree, as the text of a document is all its character data.
        if (n.first_child()) { n = n.first_child(); continue; }
        while (n && !n.next_sibling()) {
            n = n.parent();
            if (n == doc.first_child()) { n = pugi::xml_node(); break; }
        }
        if (n) n = n.next_sibling();
    }
    return true;
}
}  // namespace

std::string xmlEntityDecode(const std::string& text) {
    std::string content;
    if (xmlText(text, content) && !(content.empty() && !text.empty())) return content;
    if (text.empty()) return "";
    // Did not parse (a lone "&" or "<") or held no character data: escape the markup characters,
    // keeping references that are already escaped, and read it once more. One more try only.
    std::string escaped = replaceAll(text, "&", "&amp;");
    escaped = replaceAll(escaped, "&amp;amp;", "&amp;");
    escaped = replaceAll(escaped, "\"", "&quot;");
    escaped = replaceAll(escaped, "'", "&apos;");
    escaped = replaceAll(escaped, ">", "&gt;");
    escaped = replaceAll(escaped, "<", "&lt;");
    if (xmlText(escaped, content) && !content.empty()) return content;
    return text;
}

std::string nl2br(std::string& text) {
    text = replaceAll(text, "\r\n", "<br>");
    text = replaceAll(text, "\r", "<br>");
    text = replaceAll(text, "\n", "<br>");
    return text;
}

std::string indentText(const std::string& text, int tabs) {
    return replaceAll(text, "\r\n", "\r\n" + std::string(tabs > 0 ? tabs : 0, '\t'));
}

std::string alphanumericOnly(const std::string& text) {
    std::string out;
    for (char c : text)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out += c;
    return out;
}

namespace {
bool blankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::string trimWhitespace(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && blankChar(text[b])) ++b;
    while (e > b && blankChar(text[e - 1])) --e;
    return text.substr(b, e - b);
}

bool isWhitespaceChar(const std::string& text) {
    return text == " " || text == "\t" || text == "\r" || text == "\n" || text == "\r\n";
}

std::string trimChar(const std::string& text, const std::string& chars) {
    if (chars.empty()) return text;
    size_t len = 0;
    decodeUtf8At(chars, len);
    std::string c = chars.substr(0, len);
    size_t b = 0, e = text.size();
    while (e - b >= c.size() && text.compare(b, c.size(), c) == 0) b += c.size();
    while (e - b >= c.size() && text.compare(e - c.size(), c.size(), c) == 0) e -= c.size();
    return text.substr(b, e - b);
}

std::string toProperCaption(const std::string& name, bool keepUnderscores) {
    std::string r = keepUnderscores ? name : replaceAll(name, "_", " ");
    if (name != asciiLower(name)) return r;
    bool startOfWord = true;
    for (char& c : r) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            startOfWord = true;
            continue;
        }
        if (startOfWord && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        startOfWord = false;
    }
    return r;
}

bool allValuesEmpty(const std::string& text) {
    for (size_t pos = 0; pos < text.size();)
        if (decodeUtf8At(text, pos) > 255) return false;
    return true;
}

}  // namespace dravona
