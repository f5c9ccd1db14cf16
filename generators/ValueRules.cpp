#include "generators/ValueRules.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/MyField.h"

namespace dravona {

namespace {

// The entries of the rule as name/value pairs, each value already a literal of both languages.
std::vector<std::pair<std::string, std::string>> entries(const MyField& field) {
    const ValueRule rule = field.valueRule();
    auto quoted = [](const std::string& digits) { return "'" + digits + "'"; };
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    switch (rule.kind) {
        case ValueRule::Kind::Whole:
            if (rule.year) return {{"kind", "'whole'"}, {"low", quoted(rule.low)}, {"high", quoted(rule.high)}, {"year", "true"}};
            return {{"kind", "'whole'"}, {"low", quoted(rule.low)}, {"high", quoted(rule.high)}};
        case ValueRule::Kind::Number:
            return {{"kind", "'number'"},
                    {"low", rule.low},
                    {"high", rule.high},
                    {"digits", std::to_string(rule.digits)},
                    {"whole", std::to_string(rule.wholeDigits)},
                    {"decimals", std::to_string(rule.decimals)},
                    {"single", flag(rule.single)}};
        case ValueRule::Kind::Text:
            return {{"kind", "'text'"},
                    {"chars", std::to_string(rule.maxChars)},
                    {"bytes", std::to_string(rule.maxBytes)},
                    {"email", flag(rule.email)}};
        // the rules of a date and time, a time and a timestamp: both checks know them by name
        case ValueRule::Kind::Timestamp:
            return {{"kind", "'timestamp'"}};
        case ValueRule::Kind::DateTime:
            return {{"kind", "'datetime'"}};
        case ValueRule::Kind::Time:
            return {{"kind", "'time'"}};
        case ValueRule::Kind::None:
            break;
    }
    return {};
}

}  // namespace

std::string jsValueRule(const MyField& field) {
    std::string out;
    for (const auto& [name, value] : entries(field)) out += (out.empty() ? "{" : ", ") + name + ": " + value;
    return out.empty() ? out : out + "}";
}

std::string phpValueRule(const MyField& field) {
    std::string out;
    for (const auto& [name, value] : entries(field)) out += (out.empty() ? "[" : ", ") + ("'" + name + "'") + " => " + value;
    return out.empty() ? out : out + "]";
}

}  // namespace dravona
