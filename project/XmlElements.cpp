#include "project/XmlElements.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "base/TextEscaping.h"

namespace dravona {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string numberText(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Parses a decimal number (optional sign, digits, point, exponent) at the start of `s`; the
// number of characters taken goes to `used` (0 when there is no number).
bool parseLeadingNumber(const std::string& s, size_t from, double& value, size_t& used) {
    size_t i = from;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // Only digits or a point followed by a digit start a number (no "inf", "nan" or hex).
    bool digitFirst = i < s.size() && s[i] >= '0' && s[i] <= '9';
    bool pointFirst = i + 1 < s.size() && s[i] == '.' && s[i + 1] >= '0' && s[i + 1] <= '9';
    if (!digitFirst && !pointFirst) {
        used = 0;
        return false;
    }
    double v = 0;
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Far too large (or small) for a double: let the range checks of the callers refuse it.
        v = HUGE_VAL;
        const char* p = r.ptr;
        // Tiny values (negative exponent) are simply 0.
        std::string taken(s.data() + i, p);
        auto e = taken.find_first_of("eE");
        if (e != std::string::npos && e + 1 < taken.size() && taken[e + 1] == '-') v = 0;
    } else if (r.ec != std::errc()) {
        used = 0;
        return false;
    }
    value = negative ? -v : v;
    used = static_cast<size_t>(r.ptr - s.data()) - from;
    return true;
}

int toIntInRange(double value, double low, double high) {
    double r = std::nearbyint(value);  // the default rounding mode: to nearest, halves to even
    if (std::isnan(value) || r < low || r > high) {
        XmlConversionError e(errOverflow, "Overflow");
        e.hasRange = true;
        e.low = static_cast<long long>(low);
        e.high = static_cast<long long>(high);
        throw e;
    }
    return static_cast<int>(r);
}

void appendEscapedText(std::string& out, const char* text) {
    for (const char* c = text; *c; ++c) {
        switch (*c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\r': out += "&#13;"; break;
            default: out += *c;
        }
    }
}

// A carriage return cannot stand in a CDATA section: a reader turns CR LF into LF there. It goes
// between two sections as a character reference, and the reader, which joins the pieces, gets it back.
void appendCdata(std::string& out, const char* text) {
    out += "<![CDATA[";
    for (const char* c = text; *c; ++c) {
        if (*c == '\r') out += "]]>&#13;<![CDATA[";
        else out += *c;
    }
    out += "]]>";
}

bool holdsOnlyText(pugi::xml_node element) {
    for (pugi::xml_node child : element.children())
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) return false;
    return true;
}

bool holdsText(pugi::xml_node element) {
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_pcdata) return true;
    return false;
}

// True when every attribute of the element declares a namespace (a project's root may carry the
// declarations of the elements it keeps).
bool declaresOnly(pugi::xml_node element) {
    for (pugi::xml_attribute a : element.attributes()) {
        const std::string_view name = a.name();
        if (name != "xmlns" && !name.starts_with("xmlns:")) return false;
    }
    return true;
}

// The elements of the project's own structure (the root, its tables, their fields) are laid out in
// lines whatever attributes they carry (another program's, kept by the reader), and a value with
// attributes is written as a value; any other element with attributes is written as it was read.
bool isStructureElement(pugi::xml_node node, int depth) {
    const std::string_view name = node.name();
    return depth == 0 || (depth == 1 && name == "table") ||
           (depth == 2 && name == "field" && std::string_view(node.parent().name()) == "table");
}

void appendAttributeValue(std::string& out, const char* text) {
    for (const char* c = text; *c; ++c) {
        switch (*c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '"': out += "&quot;"; break;
            case '\r': out += "&#13;"; break;
            case '\n': out += "&#10;"; break;
            case '\t': out += "&#9;"; break;
            default: out += *c;
        }
    }
}

void appendIndented(std::string& out, pugi::xml_node node, int depth) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    if (node.type() != pugi::node_element || std::string_view(node.name()) == "plugins" ||
        (!declaresOnly(node) && !isStructureElement(node, depth) && !holdsOnlyText(node)) ||
        (holdsText(node) && !holdsOnlyText(node))) {
        std::ostringstream s;
        node.print(s, "", pugi::format_raw, pugi::encoding_utf8);
        // The library writes a carriage return of a text as it is, which a reader turns into a line
        // feed; as a character reference it reads back. (A parsed CDATA section holds none.)
        out += indent + replaceAll(s.str(), "\r", "&#13;") + "\n";
        return;
    }
    out += indent + "<" + node.name();
    for (pugi::xml_attribute a : node.attributes()) {
        out += std::string(" ") + a.name() + "=\"";
        appendAttributeValue(out, a.value());
        out += "\"";
    }
    if (!node.first_child()) {
        out += "/>\n";
        return;
    }
    out += ">";
    if (holdsOnlyText(node)) {
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_cdata) appendCdata(out, child.value());
            else appendEscapedText(out, child.value());
        }
    } else {
        out += "\n";
        for (pugi::xml_node child : node.children()) appendIndented(out, child, depth + 1);
        out += indent;
    }
    out += "</" + std::string(node.name()) + ">\n";
}

}  // namespace

std::string indentedXmlText(const pugi::xml_document& doc) {
    std::string out;
    for (pugi::xml_node node : doc.children()) {
        if (node.type() == pugi::node_declaration) {
            out += "<?xml";
            for (pugi::xml_attribute a : node.attributes()) out += std::string(" ") + a.name() + "=\"" + a.value() + "\"";
            out += "?>\n";
        } else {
            appendIndented(out, node, 0);
        }
    }
    return out;
}

std::string xmlSafeText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        char32_t cp = decodeUtf8At(text, pos);
        bool bad = cp == 0xFFFD && !(pos - start == 3 && text.compare(start, 3, "\xEF\xBF\xBD") == 0);
        if (bad) {
            out += "\xEF\xBF\xBD";
            continue;
        }
        if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') continue;
        if (cp == 0xFFFE || cp == 0xFFFF) continue;
        out.append(text, start, pos - start);
    }
    return out;
}

bool holdsBytesNotUtf8(const std::string& text) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        if (decodeUtf8At(text, pos) == 0xFFFD && !(pos - start == 3 && text.compare(start, 3, "\xEF\xBF\xBD") == 0))
            return true;
    }
    return false;
}

pugi::xml_node appendXmlElement(const std::string& name, const XmlValue& value, pugi::xml_node parent,
                                bool cdata) {
    std::string elementName = replaceAll(name, " ", "_");
    pugi::xml_node element = parent.append_child(elementName.c_str());
    std::string text;
    if (auto b = std::get_if<bool>(&value)) {
        element.append_child(pugi::node_pcdata).set_value(*b ? "True" : "False");
        return element;
    }
    if (auto n = std::get_if<long long>(&value)) text = std::to_string(*n);
    else if (auto d = std::get_if<double>(&value)) text = numberText(*d);
    else if (auto s = std::get_if<std::string>(&value)) text = xmlSafeText(*s);
    if (cdata) {
        // "]]>" cannot stand inside one section: close the section after "]]" and open a new
        // one for ">", so the reader, which joins the sections, gets the text back whole.
        size_t from = 0;
        for (;;) {
            size_t hit = text.find("]]>", from);
            if (hit == std::string::npos) break;
            element.append_child(pugi::node_cdata).set_value(text.substr(from, hit + 2 - from).c_str());
            from = hit + 2;
        }
        element.append_child(pugi::node_cdata).set_value(text.substr(from).c_str());
    } else if (!text.empty()) {
        element.append_child(pugi::node_pcdata).set_value(text.c_str());
    }
    return element;
}

std::string elementText(pugi::xml_node element) {
    std::string text;
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return text;
}

std::string elementMarkup(pugi::xml_node element) {
    std::ostringstream markup;
    for (pugi::xml_node child : element.children()) child.print(markup, "", pugi::format_raw, pugi::encoding_utf8);
    return markup.str();
}

bool isValueElement(pugi::xml_node element) {
    // A comment or processing instruction inside a value does not make it another kind of element.
    for (pugi::xml_node child : element.children())
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata &&
            child.type() != pugi::node_comment && child.type() != pugi::node_pi)
            return false;
    return true;
}

bool xmlToBoolean(const std::string& text) {
    std::string lower = asciiLower(trimWhitespace(text));
    if (lower == "true") return true;
    if (lower == "false") return false;
    double v = xmlStrictNumber(text);
    return v != 0;
}

double xmlStrictNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    double v = 0;
    size_t used = 0;
    if (!parseLeadingNumber(text, i, v, used)) throw XmlConversionError(errTypeMismatch, "Type mismatch");
    i += used;
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i != text.size()) throw XmlConversionError(errTypeMismatch, "Type mismatch");
    return v;
}

double xmlLenientNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    double v = 0;
    size_t used = 0;
    if (!parseLeadingNumber(text, i, v, used)) return 0;
    return v;
}

std::string conversionErrorPlace(const XmlConversionError& e) {
    std::string text = e.element.empty() ? std::string("a value") : "the element <" + e.element + ">";
    if (!e.field.empty()) text += " of the field '" + e.field + "'";
    if (!e.table.empty()) text += (e.field.empty() ? " of the table '" : " in the table '") + e.table + "'";
    if (!e.element.empty()) text += " holds '" + e.value + "'";
    return text;
}

std::string conversionErrorRange(const XmlConversionError& e) {
    if (!e.hasRange) return "";
    return "a whole number from " + std::to_string(e.low) + " to " + std::to_string(e.high);
}

int xmlToInt16(double value) { return toIntInRange(value, -32768.0, 32767.0); }
int xmlToInt32(double value) { return toIntInRange(value, -2147483648.0, 2147483647.0); }

}  // namespace dravona
