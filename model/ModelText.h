#pragma once
// Small text helpers private to the model: escaping for the SQL fragments it writes, and
// numbers written and read without the user's locale.
#include <optional>
#include <string>
#include <vector>

namespace dravona::modeltext {

// Every backslash doubled (or quadrupled), then every " and ' preceded by a backslash.
std::string escapeBackslashQuotesForModel(const std::string& s, bool quadruple);
// Every backslash doubled, then every ' preceded by a backslash.
std::string phpSingleQuoteEscapeForModel(const std::string& s);
// Every character above code 127 (by UTF-16 code unit) as "&#code;"; with escapeSpecials also
// " ' & > < as named references.
std::string unicode2htmlForModel(const std::string& s, bool escapeSpecials);
// Numeric and named character references resolved (text that is not well-formed is taken as is).
std::string xmlEntityDecodeForModel(const std::string& s);
// The list-item codec of the table groups.
std::string encodeListItemForModel(const std::string& item, bool decode);
// Strips every repetition of c at the start and then at the end.
std::string trimCharForModel(const std::string& s, char c);

std::string replaceAll(std::string s, const std::string& from, const std::string& to);
std::vector<std::string> split(const std::string& s, char sep);
std::string join(const std::vector<std::string>& items, const std::string& sep);
std::string toLower(std::string s);
std::string trimBlanks(const std::string& s);
bool startsWith(const std::string& s, const std::string& prefix);
bool endsWith(const std::string& s, const std::string& suffix);

// A double as text: up to 15 significant digits, plain while it fits them, exponent form beyond
// (9E+18), always with a point as decimal separator.
std::string formatDouble(double v);
// A number written with optional blanks, sign, digits, one point and an exponent; nullopt for
// anything else. Independent of the user's locale.
std::optional<double> parseNumber(const std::string& s);

}  // namespace dravona::modeltext
