/*
 * Turns arbitrary text into literals, identifiers, comments and markup for PHP, JavaScript, JSON,
 * HTML, CSS and SQL. Most writers walk the text through forEachChar, which hands them one decoded
 * character at a time with its bytes, so a byte that is not valid UTF-8 comes out as U+FFFD. Each
 * writer then escapes what its target language treats specially and copies the remaining bytes.
 * The quick path of phpSingleQuoted and htmlInPhpPage work on plain bytes instead.
 */
#include "base/Escape.h"

#include "base/TextEscaping.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace dravona {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";

// One character of a UTF-8 text: its code point and its bytes, which for a byte that does not
// belong to a valid sequence are those of U+FFFD.
struct Char {
    char32_t cp;
    // A view into the text being read, or into the constant replacement bytes; it must not outlive
    // that text.
    std::string_view bytes;
};

// Reads the character at `pos` and moves `pos` past it; an invalid byte gives U+FFFD and moves
// one byte on.
Char nextChar(const std::string& text, std::size_t& pos) {
    const std::size_t start = pos;
    const char32_t cp = decodeUtf8At(text, pos);
    // A replacement character written in the text takes three bytes; an invalid byte takes one.
    if (cp == kReplacement && pos - start == 1) return {kReplacement, kReplacementBytes};
    // The view points into `text` itself, and the HTML writers rely on this to work out the
    // position of an "&".
    return {cp, std::string_view(text).substr(start, pos - start)};
}

template <typename Visit>
void forEachChar(const std::string& text, Visit visit) {
    for (std::size_t pos = 0; pos < text.size();) visit(nextChar(text, pos));
}

const char* const kUpperHex = "0123456789ABCDEF";
const char* const kLowerHex = "0123456789abcdef";

// "\u" and four hex digits of a UTF-16 code unit.
void appendU16(std::string& out, char32_t unit, const char* hex) {
    // Holds sixteen bits only, so a code point above 0xFFFF must be split into two units by the
    // caller.
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xF];
}

void appendHexByte(std::string& out, const char* prefix, unsigned char c, const char* hex) {
    out += prefix;
    out += hex[c >> 4];
    out += hex[c & 0xF];
}

// DEL counts as a control character, but the codes 0x80 to 0x9F do not.
bool isControl(char32_t cp) { return cp < 0x20 || cp == 0x7F; }

// The escape of a control character inside a PHP double-quoted literal.
void appendPhpDoubleControl(std::string& out, char32_t cp) {
    switch (cp) {
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '\v': out += "\\v"; return;
        case '\f': out += "\\f"; return;
        case 0x1B: out += "\\e"; return;
        // Both digits are written every time, so a following hex digit is not drawn in: code 1
        // before "A" gives "\x01A", and PHP reads at most two digits.
        default: appendHexByte(out, "\\x", static_cast<unsigned char>(cp), kUpperHex);  // "\x00": never octal
    }
}

std::string removeCommentMarks(std::string text) {
    for (bool changed = true; changed;) {
        changed = false;
        for (const std::string_view mark : {std::string_view("/*"), std::string_view("*/")}) {
            for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
                text.erase(at, mark.size());
                changed = true;
            }
        }
    }
    return text;
}

}  // namespace

// The result is a complete PHP expression, quotes included. A line feed between "a" and "b" gives
// ('a' . "\n" . 'b'), where the parentheses keep the concatenation a single operand wherever it is
// inserted. An empty text gives ''.
std::string phpSingleQuoted(const std::string& text) {
    // Most texts are printable ASCII: one single-quoted run, at once.
    if (std::all_of(text.begin(), text.end(), [](char ch) {
            const auto c = static_cast<unsigned char>(ch);
            return (c >= 0x20 && c < 0x7F) || c == '\t';
        })) {
        std::string quoted;
        quoted.reserve(text.size() + 2);
        quoted += '\'';
        for (char c : text) {
            if (c == '\\' || c == '\'') quoted += '\\';
            quoted += c;
        }
        return quoted += '\'';
    }
    // Runs of plain characters in single quotes, runs of control characters in double quotes.
    std::string expression, run;
    bool controlRun = false;
    int runs = 0;
    const auto closeRun = [&] {
        if (runs > 0) expression += " . ";
        expression += controlRun ? "\"" + run + "\"" : "'" + run + "'";
        run.clear();
        ++runs;
    };
    forEachChar(text, [&](const Char& c) {
        // Tab and DEL stay in the single-quoted run as they are.
        const bool control = isControl(c.cp) && c.cp != '\t' && c.cp != 0x7F;
        // The run is closed before `controlRun` changes, since closeRun picks the quotes of the
        // finished run from that flag.
        if (control != controlRun && !run.empty()) closeRun();
        controlRun = control;
        if (control) appendPhpDoubleControl(run, c.cp);
        else if (c.cp == '\\') run += "\\\\";
        else if (c.cp == '\'') run += "\\'";
        else run += c.bytes;
    });
    if (!run.empty() || runs == 0) closeRun();
    return runs == 1 ? expression : "(" + expression + ")";
}

std::string phpDoubleQuoted(const std::string& text) {
    std::string out = "\"";
    forEachChar(text, [&](const Char& c) {
        switch (c.cp) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            // An escaped "$" keeps PHP from putting a variable's value in its place, also in the
            // "{$" form.
            case '$': out += "\\$"; break;
            default:
                if (isControl(c.cp)) appendPhpDoubleControl(out, c.cp);
                else out += c.bytes;
        }
    });
    return out + "\"";
}

std::string jsString(const std::string& text) {
    std::string out = "'";
    forEachChar(text, [&](const Char& c) {
        switch (c.cp) {
            case '\\': out += "\\\\"; break;
            case '\'': out += "\\'"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '<':
            case '>':
            case '&':
            case 0x2028:
            // Writing "<" as a code keeps "</script>" from ending an inline script. U+2028 and
            // U+2029 count as line ends in older JavaScript, where they would break the literal.
            case 0x2029: appendU16(out, c.cp, kUpperHex); break;
            default:
                if (isControl(c.cp)) appendU16(out, c.cp, kUpperHex);
                else out += c.bytes;
        }
    });
    return out + "'";
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    forEachChar(text, [&](const Char& c) {
        switch (c.cp) {
            case '\\': out += "\\\\"; break;
            case '/': out += "\\/"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '<': out += "\\u003C"; break;
            case '>': out += "\\u003E"; break;
            case '&': out += "\\u0026"; break;
            case '\'': out += "\\u0027"; break;
            case '"': out += "\\u0022"; break;
            default:
                if (c.cp < 0x20) {
                    appendU16(out, c.cp, kLowerHex);
                } else if (c.cp < 0x80) {
                    out += static_cast<char>(c.cp);
                } else if (c.cp < 0x10000) {
                    appendU16(out, c.cp, kLowerHex);
                } else {
                    const char32_t v = c.cp - 0x10000;
                    appendU16(out, 0xD800 + (v >> 10), kLowerHex);
                    appendU16(out, 0xDC00 + (v & 0x3FF), kLowerHex);
                }
        }
    });
    return out + "\"";
}

namespace {

// Whether `text` holds a complete character or entity reference ("&#233;", "&#xE9;", "&amp;") at
// `pos`, where an "&" stands.
bool referenceAt(const std::string& text, std::size_t pos) {
    const auto digit = [](char c, bool hex) {
        return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    };
    std::size_t i = pos + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex) ++i;
        const std::size_t start = i;
        while (i < text.size() && digit(text[i], hex)) ++i;
        // At least one digit and the closing semicolon are required, so "&#;" and "&#12" are no
        // references.
        return i > start && i < text.size() && text[i] == ';';
    }
    const std::size_t start = i;
    while (i < text.size() && (digit(text[i], false) || (text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z'))) ++i;
    // Names are judged by form alone, not looked up: "&foo;" counts as a reference as well.
    return i > start && i < text.size() && text[i] == ';';
}

std::string htmlTextOf(const std::string& text, bool keepReferences) {
    std::string out;
    out.reserve(text.size());
    forEachChar(text, [&](const Char& c) {
        switch (c.cp) {
            // An "&" is a valid character, so its bytes lie in `text` and the pointer difference
            // is its position there.
            case '&': out += keepReferences && referenceAt(text, static_cast<std::size_t>(c.bytes.data() - text.data())) ? "&" : "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // An HTML parser turns a raw carriage return into a line feed; the reference preserves
            // it.
            case '\r': out += "&#13;"; break;
            case 0: out += kReplacementBytes; break;
            default: out += c.bytes;
        }
    });
    return out;
}

// Both kinds of quote are escaped, so the value fits between either. Line feeds and tabs become
// references as well, which keeps the attribute on one line.
std::string htmlAttributeOf(const std::string& text, bool keepReferences, bool quotes) {
    std::string out = quotes ? "\"" : "";
    forEachChar(text, [&](const Char& c) {
        switch (c.cp) {
            case '&': out += keepReferences && referenceAt(text, static_cast<std::size_t>(c.bytes.data() - text.data())) ? "&" : "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            case '\r': out += "&#13;"; break;
            case '\n': out += "&#10;"; break;
            case '\t': out += "&#9;"; break;
            case 0: out += kReplacementBytes; break;
            default: out += c.bytes;
        }
    });
    return quotes ? out + "\"" : out;
}

}  // namespace

std::string htmlText(const std::string& text) { return htmlTextOf(text, false); }
std::string htmlAttribute(const std::string& text) { return htmlAttributeOf(text, false, true); }
std::string htmlTextWithReferences(const std::string& text) { return htmlTextOf(text, true); }
// Returns the value without quotes, unlike htmlAttribute, so the caller has to write them around
// it.
std::string htmlAttributeWithReferences(const std::string& text) { return htmlAttributeOf(text, true, false); }

std::string htmlInPhpPage(const std::string& html) {
    std::string out;
    out.reserve(html.size());
    for (std::size_t i = 0; i < html.size(); ++i) {
        // "<?" would open a PHP tag in the page. Only the "<" is replaced and the "?" follows in
        // the next round; all other markup stays as it is.
        if (html[i] == '<' && i + 1 < html.size() && html[i + 1] == '?') out += "&lt;";
        else out += html[i];
    }
    return out;
}

// An identifier may not begin with a digit, nor with a hyphen and a digit, so such a digit is
// written as a hex escape: "1a" becomes "\31 a". An empty text gives an empty result, which is no
// identifier.
std::string cssIdentifier(const std::string& text) {
    std::string out;
    // A hex escape ends with a blank, so a hex digit after it cannot be read as part of it.
    const auto hexEscape = [&](char32_t cp) {
        out += '\\';
        bool started = false;
        for (int shift = 20; shift >= 0; shift -= 4) {
            const unsigned digit = (cp >> shift) & 0xF;
            // Leading zeros are dropped, but the last digit is written in any case.
            if (digit == 0 && !started && shift > 0) continue;
            started = true;
            out += kLowerHex[digit];
        }
        out += ' ';
    };
    std::size_t index = 0;
    char32_t first = 0;
    forEachChar(text, [&](const Char& c) {
        const char32_t cp = c.cp;
        const bool digit = cp >= '0' && cp <= '9';
        if (index == 0) first = cp;
        if (cp == 0) out += kReplacementBytes;
        else if (isControl(cp)) hexEscape(cp);
        else if (digit && (index == 0 || (index == 1 && first == '-'))) hexEscape(cp);
        else if (index == 0 && cp == '-' && text.size() == 1) out += "\\-";
        else if (cp >= 0x80 || cp == '-' || cp == '_' || digit || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'))
            out += c.bytes;
        else {
            // Letters and digits were handled above, so the backslash cannot be read as the start
            // of a hex escape here.
            out += '\\';
            out += c.bytes;
        }
        ++index;
    });
    return out;
}

std::string sqlIdentifier(const std::string& name) {
    // An empty name or one with NUL is refused by an exception, as quoting cannot make it valid;
    // callers must be ready for that.
    if (name.empty()) throw std::invalid_argument("An SQL name cannot be empty.");
    if (name.find('\0') != std::string::npos)
        throw std::invalid_argument("An SQL name cannot hold the character NUL.");
    std::string out = "`";
    forEachChar(name, [&](const Char& c) {
        // Inside backticks only the backtick needs care, and it is doubled; a backslash is an
        // ordinary character there.
        if (c.cp == '`') out += "``";
        else out += c.bytes;
    });
    return out + "`";
}

// The backslash escapes are those of MySQL and hold as long as the server's NO_BACKSLASH_ESCAPES
// mode is off.
std::string sqlString(const std::string& text) {
    std::string out = "'";
    forEachChar(text, [&](const Char& c) {
        switch (c.cp) {
            case '\\': out += "\\\\"; break;
            case '\'': out += "\\'"; break;
            case 0: out += "\\0"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case 0x1A: out += "\\Z"; break;
            default: out += c.bytes;
        }
    });
    return out + "'";
}

std::string sqlComment(const std::string& text) {
    std::string clean;
    forEachChar(text, [&](const Char& c) {
        if (c.cp == 0) clean += kReplacementBytes;
        else clean += c.bytes;
    });
    return "/* " + removeCommentMarks(clean) + " */";
}

}  // namespace dravona
