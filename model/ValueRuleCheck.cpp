/*
 * Checks a typed value against a field's rule or option list and returns the message to show, or
 * an empty string when the value is accepted. Numbers are judged from their written digits first
 * and only then as floating-point values, so that digit limits do not suffer from rounding. Option
 * lists are first split into choices, against which the value is compared. An empty value is
 * accepted throughout, so whether a field must be filled in is not decided here.
 */
#include "model/ValueRuleCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>

#include "base/CharacterReferences.h"

namespace dravona {

namespace {

// The blanks that PHP's trim() takes away.
std::string trimmed(const std::string& s) {
    const char* blanks = " \t\n\r\v";
    // The zero byte is added as a single character because inside the literal it would end the
    // string.
    const std::size_t first = s.find_first_not_of(std::string(blanks) + '\0');
    if (first == std::string::npos) return "";
    const std::size_t last = s.find_last_not_of(std::string(blanks) + '\0');
    return s.substr(first, last - first + 1);
}

// Replaces the first [x] and the first [y] only; a text without them comes back unchanged.
std::string say(std::string text, const std::string& x, const std::string& y = "") {
    if (const auto at = text.find("[x]"); at != std::string::npos) text.replace(at, 3, x);
    if (const auto at = text.find("[y]"); at != std::string::npos) text.replace(at, 3, y);
    return text;
}

// -1, 0 or 1 as the integer written in `a` is below, equal to or above the one in `b`, of any size.
int compareIntegers(const std::string& a, const std::string& b) {
    // Drops signs and leading zeros so that a longer string means a larger number: "-007" becomes
    // "7" and "000" becomes "0".
    const auto digits = [](const std::string& s) {
        std::size_t i = 0;
        while (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        while (i < s.size() && s[i] == '0') ++i;
        return i == s.size() ? std::string("0") : s.substr(i);
    };
    const std::string da = digits(a), db = digits(b);
    // Zero counts as positive whatever its sign, so "-0" equals "0".
    const int sa = da == "0" || a[0] != '-' ? 1 : -1, sb = db == "0" || b[0] != '-' ? 1 : -1;
    if (sa != sb) return sa < sb ? -1 : 1;
    // With equal lengths, text order is number order. The sign turns the result round for
    // negatives: for -12 and -5 the magnitude gives 1 and the answer is -1.
    int magnitude = da.size() != db.size() ? (da.size() < db.size() ? -1 : 1) : (da < db ? -1 : da > db ? 1 : 0);
    return sa * magnitude;
}

// The application's example values in its messages, written as a stored value.
const char* const kExampleDateTime = "2026-01-31 13:45:00";
const char* const kExampleTime = "13:45:00";

}  // namespace

// Counts UTF-8 characters by leaving out continuation bytes, whose top bits are 10: an accented
// letter of two bytes counts as one.
std::size_t textCharacters(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::string valueRuleRefusal(const ValueRule& rule, const std::string& typed, const TextBytes& bytesOf) {
    // Text is measured as typed, blanks included; the other kinds are judged without the blanks at
    // their ends.
    const std::string value = rule.kind == ValueRule::Kind::Text ? typed : trimmed(typed);
    if (value.empty()) return "";
    switch (rule.kind) {
        case ValueRule::Kind::None:
            return "";
        case ValueRule::Kind::Whole: {
            // The pattern is tested first because compareIntegers() expects a written integer.
            // Comparing text lets limits beyond 64 bits work.
            static const std::regex whole(R"([-+]?[0-9]+)");
            if (!std::regex_match(value, whole) || compareIntegers(value, rule.low) < 0 || compareIntegers(value, rule.high) > 0)
                return say("This field must be an integer between [x] and [y].", rule.low, rule.high);
            return "";
        }
        case ValueRule::Kind::Number: {
            static const std::regex number(R"([-+]?([0-9]*)(?:\.([0-9]*))?(?:[eE]([-+]?[0-9]+))?)");
            const std::string between = say("This field must be a number between [x] and [y].", rule.low, rule.high);
            // The pattern alone would let "." or "e5" through, so at least one digit before or
            // after the point is required.
            std::smatch m;
            if (!std::regex_match(value, m, number) || m[1].str() + m[2].str() == "") return between;
            // the digits before and after the point, as written (1.50 has one decimal, 1e3 none)
            std::string digits = m[1].str() + m[2].str();
            // The place of the decimal point within digits, moved by the exponent. "0.0250" gives
            // digits "00250" and point 1; cutting two leading zeros and one trailing zero leaves
            // "25" with point -1, hence 0 whole digits and 2 + 1 = 3 decimals.
            long long point = static_cast<long long>(m[1].length()) + (m[3].matched ? std::atoll(m[3].str().c_str()) : 0);
            std::size_t lead = 0;
            while (lead < digits.size() && digits[lead] == '0') ++lead;
            digits = digits.substr(lead);
            while (!digits.empty() && digits.back() == '0') digits.pop_back();
            point -= static_cast<long long>(lead);
            // When only zeros were typed nothing is left in digits, and both counts are 0.
            const long long whole = digits.empty() ? 0 : std::max(0LL, point);
            const long long decimals = digits.empty() ? 0 : std::max(0LL, static_cast<long long>(digits.size()) - point);
            // A negative limit means that this count is not checked. Without a total number of
            // digits to name, the refusal falls back on the range message.
            if ((rule.decimals >= 0 && decimals > rule.decimals) || (rule.wholeDigits >= 0 && whole > rule.wholeDigits)) {
                if (rule.digits <= 0) return between;
                if (rule.decimals == 0)
                    return say("This field must be a whole number with up to [x] digits.", std::to_string(rule.digits));
                return say("This field must be a number with up to [x] digits, including up to [y] decimal places.",
                           std::to_string(rule.digits), std::to_string(rule.decimals));
            }
            // the number as the column checks it: rounded to its decimals where it has them (a
            // FLOAT(8,3) takes 99999.999, which it keeps as the single-precision 100000), else a
            // FLOAT in single precision
            double n = std::strtod(value.c_str(), nullptr);
            if (rule.decimals >= 0 && std::isfinite(n)) {
                // Extra decimals were refused above, so the rounding only evens out the binary
                // form of the number. If scaling would overflow, the number is left as it is.
                const double scale = std::pow(10.0, rule.decimals);
                if (std::isfinite(n * scale)) n = std::round(n * scale) / scale;
            } else if (rule.single && std::isfinite(n)) {
                n = static_cast<double>(static_cast<float>(n));
            }
            // A value such as 1e999 is read as infinity and refused here.
            if (!std::isfinite(n) || n < std::strtod(rule.low.c_str(), nullptr) || n > std::strtod(rule.high.c_str(), nullptr))
                return between;
            return "";
        }
        case ValueRule::Kind::Text: {
            // as the column counts it: characters, and for the TEXT types their bytes
            const std::size_t characters = textCharacters(value);
            if (rule.maxChars == 1 && characters > 1) return "This field can hold 1 character.";
            if (rule.maxChars > 0 && characters > static_cast<std::size_t>(rule.maxChars))
                return say("This field can hold up to [x] characters.", std::to_string(rule.maxChars));
            // When bytesOf is given, it supplies the byte count; otherwise the size of the string
            // itself is used.
            if (rule.maxBytes > 0 && (bytesOf ? bytesOf(value) : value.size()) > static_cast<std::size_t>(rule.maxBytes))
                return say("This field can hold up to [x] bytes of text (a letter with an accent takes 2, an emoji 4).",
                           std::to_string(rule.maxBytes));
            // an address as a browser takes it in an e-mail field
            static const std::regex email(
                R"([a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?(?:\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*)");
            // The address is matched without the blanks at its ends, although they counted towards
            // the lengths above.
            if (rule.email && !std::regex_match(trimmed(value), email)) return "Invalid Email Address";
            return "";
        }
        case ValueRule::Kind::Timestamp: {
            static const std::regex stamp(R"([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2})");
            if (!std::regex_match(value, stamp))
                return say("This field must be a date and time that exist (like [x]).", kExampleDateTime);
            // Every part has a fixed width and the largest unit comes first, so comparing as text
            // compares in time.
            if (value < "1970-01-01 00:00:01" || value > "2038-01-19 03:14:07")
                return say("This field must be a date and time between [x] and [y].", "1970-01-01 00:00:01", "2038-01-19 03:14:07");
            return "";
        }
        case ValueRule::Kind::DateTime: {
            // The time may be left out, but only as a whole.
            static const std::regex moment(R"(([0-9]{4})-([0-9]{2})-([0-9]{2})(?: ([0-9]{2}):([0-9]{2}):([0-9]{2}))?)");
            static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            std::smatch m;
            bool valid = std::regex_match(value, m, moment);
            if (valid) {
                const int y = std::stoi(m[1]), mo = std::stoi(m[2]), d = std::stoi(m[3]);
                const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
                // The month is tested before it indexes days, and the order must stay so.
                // 2024-02-29 passes, while 1900-02-29 does not, as 1900 is not divisible by 400.
                valid = y >= 1000 && mo >= 1 && mo <= 12 && d >= 1 && d <= days[mo - 1] + (mo == 2 && leap ? 1 : 0);
                if (valid && m[4].matched) valid = std::stoi(m[4]) <= 23 && std::stoi(m[5]) <= 59 && std::stoi(m[6]) <= 59;
            }
            if (!valid) return say("This field must be a date and time that exist (like [x]).", kExampleDateTime);
            return "";
        }
        case ValueRule::Kind::Time: {
            // a time of day, as stored
            static const std::regex time(R"(([0-9]{2}):([0-9]{2}):([0-9]{2}))");
            std::smatch m;
            // The pattern comes first, so that std::stoi() only sees two digits. Hours stop at 23
            // because this is a time of day, not a duration.
            if (!std::regex_match(value, m, time) || std::stoi(m[1]) > 23 || std::stoi(m[2]) > 59 || std::stoi(m[3]) > 59)
                return say("This field must be a time of day (like [x]).", kExampleTime);
            return "";
        }
    }
    return "";
}

std::vector<std::string> optionListChoices(const std::string& list) {
    // as the application converts the list: ";;;" is ";" and the separator, ";;" the separator
    std::string text;
    for (std::size_t at = 0; at < list.size();) {
        // The longer run must be tested first: "a;;;b" means "a;" and "b", and would otherwise
        // split into "a" and ";b".
        if (list.compare(at, 3, ";;;") == 0) {
            text += ";||";
            at += 3;
        } else if (list.compare(at, 2, ";;") == 0) {
            text += "||";
            at += 2;
        } else {
            text += list[at++];
        }
    }
    // Separators at either end are cut, so they make no empty choices; two in a row in the middle
    // still do.
    const std::size_t first = text.find_first_not_of('|');
    text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of('|') - first + 1);
    // Decoded after the split marks are set, because a reference ends in ";" itself: in
    // "caf&#233;;;tea" the run of three keeps the first one for the reference.
    text = nonAsciiReferencesDecoded(text);
    std::vector<std::string> options;
    // Runs at least once, so an empty list gives a single empty choice.
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find("||", from);
        options.push_back(trimmed(text.substr(from, end == std::string::npos ? std::string::npos : end - from)));
        if (end == std::string::npos) break;
        from = end + 2;
    }
    return options;
}

std::string optionListRefusal(const std::string& list, bool multiple, const std::string& typed) {
    // as the form posts it: the blanks at its ends cut
    const std::string value = trimmed(typed);
    if (value.empty()) return "";
    const std::vector<std::string> options = optionListChoices(list);
    if (std::find(options.begin(), options.end(), value) != options.end()) return "";
    if (multiple) {
        // options joined with ", " (an option may hold ", " itself): the places where a next one may start
        std::vector<bool> starts(value.size() + 1, false);
        // A place is marked when everything before it reads as whole options, each followed by ",
        // ". With options "a", "a, b" and "c", the value "a, b, c" marks 3 and 6; nothing fits at
        // 3, but "c" at 6 reaches the end and the value is accepted.
        starts[0] = true;
        for (std::size_t at = 0; at < value.size(); ++at) {
            if (!starts[at]) continue;
            for (const std::string& option : options) {
                // An empty option would match at every place without moving on.
                if (option.empty() || value.compare(at, option.size(), option) != 0) continue;
                const std::size_t end = at + option.size();
                if (end == value.size()) return "";
                // Both characters were found inside the value, so end + 2 is at most its size, for
                // which starts has a place.
                if (value.compare(end, 2, ", ") == 0) starts[end + 2] = true;
            }
        }
    }
    return "The value is not one of the options of the field.";
}

}  // namespace dravona
