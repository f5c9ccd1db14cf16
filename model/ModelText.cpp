/*
 * Stateless string helpers, plus conversion between doubles and text. The two number functions
 * rest on std::to_chars and std::from_chars, which ignore the C locale, so a point is the decimal
 * separator in both directions. Numbers that formatDouble writes, its exponent form included, can
 * be read back by parseNumber, to 15 significant digits.
 */
#include "model/ModelText.h"

#include "base/TextEscaping.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace dravona::modeltext {

// Empty items are kept: "a,,b" gives "a", "" and "b", and an empty string gives one empty item,
// not an empty list.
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
    // Only ASCII letters change, so the bytes of a multi-byte UTF-8 character pass through intact.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Strips the space character alone; tabs and line breaks stay, unlike in parseNumber.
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
    // The size test comes first because the unsigned subtraction would wrap for a suffix longer
    // than the text.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string formatDouble(double v) {
    // Catches negative zero too, which to_chars would write as "-0".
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
    // The sign is cut off here and applied at the end, because from_chars accepts no leading plus.
    if (s[i] == '+' || s[i] == '-') { neg = s[i] == '-'; ++i; }
    std::size_t digits = 0;
    std::size_t start = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) { ++i; ++digits; }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) { ++i; ++digits; }
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." does not.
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
    // On an out-of-range result from_chars leaves v untouched, so the branch below sets it:
    // "1e400" becomes infinity and "1e-400" becomes 0.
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
