#include "model/ModelText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace dravona::modeltext {

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    if (from.empty()) return s;
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = s.find(from, pos);
        if (hit == std::string::npos) break;
        out.append(s, pos, hit - pos);
        out += to;
        pos = hit + from.size();
    }
    out.append(s, pos, std::string::npos);
    return out;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t hit = s.find(sep, start);
        if (hit == std::string::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, hit - start));
        start = hit + 1;
    }
}

std::string join(const std::vector<std::string>& items, const std::string& sep) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += sep;
        out += items[i];
    }
    return out;
}

std::string toLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string trimBlanks(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string escapeBackslashQuotesForModel(const std::string& s, bool quadruple) {
    std::string r = replaceAll(s, "\\", quadruple ? "\\\\\\\\" : "\\\\");
    r = replaceAll(r, "\"", "\\\"");
    return replaceAll(r, "'", "\\'");
}

std::string phpSingleQuoteEscapeForModel(const std::string& s) {
    return replaceAll(replaceAll(s, "\\", "\\\\"), "'", "\\'");
}

namespace {

// Decodes one UTF-8 sequence at i; invalid bytes are taken as Latin-1 code points.
char32_t nextCodePoint(const std::string& s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) { ++i; return b; }
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) { ++i; return b; }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += len;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) {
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

}  // namespace

std::string unicode2htmlForModel(const std::string& s, bool escapeSpecials) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t cp = nextCodePoint(s, i);
        if (cp > 127) {
            if (cp >= 0x10000) {  // one reference per half of the surrogate pair
                char32_t v = cp - 0x10000;
                out += "&#" + std::to_string(0xD800 + (v >> 10)) + ";";
                out += "&#" + std::to_string(0xDC00 + (v & 0x3FF)) + ";";
            } else {
                out += "&#" + std::to_string(static_cast<unsigned>(cp)) + ";";
            }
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

std::string xmlEntityDecodeForModel(const std::string& s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '&') {
            std::size_t semi = s.find(';', i + 1);
            if (semi != std::string::npos && semi - i <= 12) {
                std::string ent = s.substr(i + 1, semi - i - 1);
                std::optional<char32_t> cp;
                if (ent == "amp") cp = U'&';
                else if (ent == "lt") cp = U'<';
                else if (ent == "gt") cp = U'>';
                else if (ent == "quot") cp = U'"';
                else if (ent == "apos") cp = U'\'';
                else if (ent.size() > 1 && ent[0] == '#') {
                    unsigned long v = 0;
                    const char* b = ent.data() + 1;
                    const char* e = ent.data() + ent.size();
                    int base = 10;
                    if (*b == 'x' || *b == 'X') { ++b; base = 16; }
                    auto res = std::from_chars(b, e, v, base);
                    if (res.ec == std::errc() && res.ptr == e && b != e && v > 0 && v <= 0x10FFFF)
                        cp = static_cast<char32_t>(v);
                }
                if (cp) {
                    char32_t c = *cp;
                    // Join a surrogate pair written as two references.
                    if (c >= 0xD800 && c <= 0xDBFF && s.compare(semi + 1, 2, "&#") == 0) {
                        std::size_t semi2 = s.find(';', semi + 1);
                        if (semi2 != std::string::npos) {
                            unsigned long lo = 0;
                            const char* b = s.data() + semi + 3;
                            const char* e = s.data() + semi2;
                            auto res = std::from_chars(b, e, lo);
                            if (res.ec == std::errc() && res.ptr == e && lo >= 0xDC00 && lo <= 0xDFFF) {
                                appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00));
                                i = semi2 + 1;
                                continue;
                            }
                        }
                    }
                    appendUtf8(out, c);
                    i = semi + 1;
                    continue;
                }
            }
        }
        out += s[i++];
    }
    return out;
}

std::string encodeListItemForModel(const std::string& item, bool decode) {
    if (decode) return xmlEntityDecodeForModel(replaceAll(item, "&comma;", ","));
    return replaceAll(unicode2htmlForModel(item, true), ",", "&comma;");
}

std::string trimCharForModel(const std::string& s, char c) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == c) ++b;
    while (e > b && s[e - 1] == c) --e;
    return s.substr(b, e - b);
}

std::string formatDouble(double v) {
    if (v == 0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    std::string s(buf, res.ptr);
    std::size_t e = s.find('e');
    if (e == std::string::npos) return s;
    // Exponent form as 9E+18 / 1E-05.
    std::string mant = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    char sign = '+';
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) { sign = exp[0]; exp = exp.substr(1); }
    while (exp.size() > 2 && exp[0] == '0') exp = exp.substr(1);
    while (exp.size() < 2) exp = "0" + exp;
    return mant + "E" + sign + exp;
}

std::optional<double> parseNumber(const std::string& text) {
    std::string s = text;
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    s = s.substr(b, e - b);
    if (s.empty()) return std::nullopt;
    std::size_t i = 0;
    bool neg = false;
    if (s[i] == '+' || s[i] == '-') { neg = s[i] == '-'; ++i; }
    std::size_t digits = 0;
    std::size_t start = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) { ++i; ++digits; }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) { ++i; ++digits; }
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        std::size_t expDigits = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) { ++j; ++expDigits; }
        if (expDigits == 0) return std::nullopt;
        i = j;
    }
    if (i != s.size()) return std::nullopt;
    double v = 0;
    auto res = std::from_chars(s.data() + start, s.data() + s.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond a double: too large or too small in magnitude.
        std::size_t ePos = s.find_first_of("eE");
        bool tiny = ePos != std::string::npos && ePos + 1 < s.size() && s[ePos + 1] == '-';
        v = tiny ? 0.0 : HUGE_VAL;
    } else if (res.ec != std::errc() || res.ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return neg ? -v : v;
}

}  // namespace dravona::modeltext
