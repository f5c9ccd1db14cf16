#include "model/DefaultValues.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <string_view>

#include "base/CharacterReferences.h"
#include "model/MyField.h"
#include "model/ModelText.h"
#include "model/ValueRuleCheck.h"

namespace dravona {

using namespace modeltext;

namespace {

bool holdsPlaceholder(const std::string& s) {
    const std::size_t at = s.find("<%%");
    return at != std::string::npos && s.find("%%>", at + 3) != std::string::npos;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Only ASCII digits, between `min` and `max` of them.
bool allDigits(std::string_view s, size_t min, size_t max) {
    return s.size() >= min && s.size() <= max && std::all_of(s.begin(), s.end(), isDigit);
}

// A sign or none, then one ASCII digit or more.
bool isWhole(std::string_view s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    return allDigits(s, 1, std::string_view::npos);
}

struct Moment {
    int year = 0, month = 0, day = 0;
    bool hasTime = false;
    int hour = 0, minute = 0, second = 0;
};

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool validDate(int y, int m, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1000 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    return d <= days[m - 1] + (m == 2 && leapYear(y) ? 1 : 0);
}

// yyyy-m-d, with a time h:ii[:ss] after one blank when `withTime` allows it.
std::optional<Moment> readMoment(const std::string& s, bool withTime) {
    static const std::regex date(R"(([0-9]{4})-([0-9]{1,2})-([0-9]{1,2}))");
    static const std::regex dateTime(R"(([0-9]{4})-([0-9]{1,2})-([0-9]{1,2}) ([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)");
    std::smatch m;
    Moment t;
    if (std::regex_match(s, m, date)) {
    } else if (withTime && std::regex_match(s, m, dateTime)) {
        t.hasTime = true;
        t.hour = std::stoi(m[4]);
        t.minute = std::stoi(m[5]);
        t.second = m[6].matched ? std::stoi(m[6]) : 0;
        if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    } else {
        return std::nullopt;
    }
    t.year = std::stoi(m[1]);
    t.month = std::stoi(m[2]);
    t.day = std::stoi(m[3]);
    if (!validDate(t.year, t.month, t.day)) return std::nullopt;
    return t;
}

// A time offset of a date-time: a sign, a number, one of the units s, m, h, d, and an optional 0
// (which sets the smaller units to zero).
struct TimeOffset {
    long long amount = 0;
    char unit = 's';
    bool toZero = false;
};

std::optional<TimeOffset> readTimeOffset(const std::string& s) {
    static const std::regex offset(R"(([+-][0-9]{1,9})([smhd])(0?))");
    std::smatch m;
    if (!std::regex_match(s, m, offset)) return std::nullopt;
    return TimeOffset{std::stoll(m[1]), m[2].str()[0], m[3].length() == 1};
}

std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string dateText(const Moment& t) { return std::to_string(t.year) + "-" + two(t.month) + "-" + two(t.day); }

// Years a TIMESTAMP holds whole, whatever the server's time zone: 1970-01-02 to 2038-01-18.
bool timestampHolds(const Moment& t) {
    const int ymd = t.year * 10000 + t.month * 100 + t.day;
    return ymd >= 19700102 && ymd <= 20380118;
}

enum class Meaning { Number, Date, DateTime, Time, Text };

Meaning meaningOf(int type) {
    if (type == dtDate) return Meaning::Date;
    if (type == dtDateTime || type == dtTimeStamp) return Meaning::DateTime;
    if (type == dtTime) return Meaning::Time;
    if ((type >= dtTinyInt && type <= dtDecimal) || type == dtYear) return Meaning::Number;
    return Meaning::Text;
}

}  // namespace

bool columnTakesDefault(const MyField& f) {
    const std::string& d = f.pDefault;
    if (d.empty() || holdsPlaceholder(d)) return true;
    const int type = f.pDataType;
    if (type >= dtTinyInt && type <= dtDecimal) {
        const auto n = parseNumber(d);
        if (!n) return false;
        if (type <= dtBigInt && !isWhole(trimBlanks(d))) return false;
        return *n >= f.columnMinValue() && *n <= f.columnMaxValue();
    }
    switch (type) {
        case dtDate:
            return readMoment(d, false).has_value() || (isWhole(d) && d.size() <= 7);
        case dtDateTime:
        case dtTimeStamp: {
            if (readTimeOffset(d)) return true;
            const auto t = readMoment(d, true);
            return t && (type == dtDateTime || timestampHolds(*t));
        }
        case dtTime: {
            static const std::regex time(R"(-?([0-9]{1,3}):([0-5][0-9])(?::([0-5][0-9]))?)");
            std::smatch m;
            return std::regex_match(d, m, time) && std::stoi(m[1]) <= 838;
        }
        case dtYear: {
            if (!allDigits(d, 1, 4)) return false;
            const int y = std::stoi(d);
            return y == 0 || (y >= 1901 && y <= 2155);
        }
        default:
            return true;
    }
}

std::string defaultRefusal(const MyField& f, const TextBytes& bytesOf) {
    const std::string& d = f.pDefault;
    if (d.empty() || holdsPlaceholder(d) || !f.ParentTable.empty() || !columnTakesDefault(f)) return "";
    // the default as the new record's form holds it
    std::string value = d;
    switch (f.pDataType) {
        case dtDateTime:
        case dtTimeStamp: {
            // an offset is the moment it names when the form opens
            if (readTimeOffset(d)) return "";
            const auto t = readMoment(d, true);
            if (!t) return "";
            value = dateText(*t) + " " + two(t->hour) + ":" + two(t->minute) + ":" + two(t->second);
            break;
        }
        case dtTime: {
            static const std::regex time(R"((-?)([0-9]{1,3}):([0-5][0-9])(?::([0-5][0-9]))?)");
            std::smatch m;
            if (!std::regex_match(d, m, time)) return "";
            const int hour = std::stoi(m[2]);
            value = m[1].str() + (hour < 10 ? "0" : "") + std::to_string(hour) + ":" + m[3].str() + ":" +
                    (m[4].matched ? m[4].str() : "00");
            break;
        }
        default:
            break;
    }
    if (std::string why = valueRuleRefusal(f.valueRule(), value, bytesOf); !why.empty()) return why;
    // an option list's default is one of its options, as the application checks what a form sends
    if (!f.CSValueList.empty())
        return optionListRefusal(f.CSValueList, f.pDataType >= dtTinyBlob && f.CSValueListType == 3,
                                 nonAsciiReferencesDecoded(value));
    return "";
}

std::optional<RefusedOption> refusedOption(const MyField& f, const TextBytes& bytesOf) {
    if (!f.ParentTable.empty() || f.CSValueList.empty()) return std::nullopt;
    const ValueRule rule = f.valueRule();
    for (const std::string& option : optionListChoices(f.CSValueList)) {
        if (option.empty()) continue;
        if (std::string why = valueRuleRefusal(rule, option, bytesOf); !why.empty()) return RefusedOption{option, why};
    }
    return std::nullopt;
}

std::optional<std::string> defaultForNewType(const MyField& f, int fromType) {
    const std::string& d = f.pDefault;
    const int to = f.pDataType;
    if (d.empty() || holdsPlaceholder(d) || fromType == to) return std::nullopt;
    const Meaning was = meaningOf(fromType), now = meaningOf(to);
    if (columnTakesDefault(f) && (was == now || was == Meaning::Text || now == Meaning::Text)) return std::nullopt;
    std::optional<std::string> converted;
    if (was == Meaning::Date && now == Meaning::DateTime) {
        if (const auto t = readMoment(d, false)) converted = dateText(*t) + " 00:00:00";
        else if (isWhole(d) && d.size() <= 7) {
            // a day offset: 1 today, 2 tomorrow, -1 yesterday (0, no date, has no time offset)
            const long n = std::stol(d);
            if (n != 0) converted = (n >= 1 ? "+" + std::to_string(n - 1) : std::to_string(n)) + "d0";
        }
    } else if (was == Meaning::DateTime && now == Meaning::Date) {
        if (const auto t = readMoment(d, true)) converted = dateText(*t);
        else if (const auto o = readTimeOffset(d)) {
            if (o->unit == 'd') converted = std::to_string(o->amount >= 0 ? o->amount + 1 : o->amount);
            else if (o->amount == 0) converted = "1";
        }
    } else if (was == Meaning::DateTime && now == Meaning::Time) {
        if (const auto t = readMoment(d, true); t && t->hasTime)
            converted = two(t->hour) + ":" + two(t->minute) + ":" + two(t->second);
    } else if (was == Meaning::Number && now == Meaning::Number && fromType != dtYear && to != dtYear) {
        // a whole number written with decimals ("0.00") is that number
        if (const auto n = parseNumber(d); n && std::floor(*n) == *n && std::fabs(*n) < 1e15)
            converted = std::to_string(static_cast<long long>(*n));
    }
    if (converted) {
        MyField probe = f;
        probe.pDefault = *converted;
        probe.plugins.reset();
        probe.unknownElements.reset();
        if (columnTakesDefault(probe)) return converted;
    }
    return std::string();
}

std::string defaultValueHint(const MyField& f) {
    // the field's own limits where it has them, within what the column holds
    double low = f.columnMinValue(), high = f.columnMaxValue();
    if (f.canHaveMinMaxValues() && f.pDataType >= dtTinyInt && f.pDataType <= dtDecimal) {
        if (f.minValueGiven) low = std::max(low, f.minValue);
        if (f.maxValueGiven) high = std::min(high, f.maxValue);
        if (f.pDataType <= dtBigInt) low = std::ceil(low), high = std::floor(high);
    }
    switch (f.pDataType) {
        case dtTinyInt: case dtSmallInt: case dtMediumInt: case dtInt: case dtBigInt:
            return "Type a whole number from " + formatDouble(low) + " to " + formatDouble(high) + ".";
        case dtFloat: case dtDouble: case dtDecimal:
            return "Type a number from " + formatDouble(low) + " to " + formatDouble(high) + ".";
        case dtDate: return "Type a date (yyyy-mm-dd) or a day offset (1 for today, 2 for tomorrow, -1 for yesterday).";
        case dtDateTime:
            return "Type a date and time (yyyy-mm-dd hh:ii:ss) or a time offset (+0s for now, +1h, -2d, +0d0 for today at 00:00).";
        case dtTimeStamp:
            return "Type a date and time (yyyy-mm-dd hh:ii:ss) from 1970-01-02 to 2038-01-18, or a time offset (+0s for now, "
                   "+1h, -2d, +0d0 for today at 00:00).";
        case dtTime: return "Type a time of day in the 24-hour format (hh:ii or hh:ii:ss).";
        case dtYear: return "Type a year from 1901 to 2155.";
        default: return "";
    }
}

std::string defaultMeaning(int dataType, const std::string& value) {
    if (dataType == dtDate && isWhole(value) && value.size() <= 7) {
        const long n = std::stol(value);
        const long days = n >= 1 ? n - 1 : n;
        if (n == 0) return "no date";
        if (days == 0) return "today";
        if (days == 1) return "tomorrow";
        if (days == -1) return "yesterday";
        return days > 0 ? std::to_string(days) + " days from today" : std::to_string(-days) + " days before today";
    }
    if (dataType == dtDateTime || dataType == dtTimeStamp) {
        const auto o = readTimeOffset(value);
        if (!o) return "";
        if (o->unit == 'd' && o->toZero) {
            const long long days = o->amount;
            const std::string day = days == 0 ? "today" : days == 1 ? "tomorrow" : days == -1 ? "yesterday"
                                    : days > 0 ? std::to_string(days) + " days from today"
                                               : std::to_string(-days) + " days before today";
            return day + " at 00:00";
        }
        if (o->amount == 0) return "the current time";
    }
    return "";
}

}  // namespace dravona
