#pragma once
// Small text helpers of the model: lists, case and blanks, and numbers written and read without
// the user's locale. Escaping lives in base/Escape.h.
#include <optional>
#include <string>
#include <vector>

namespace dravona::modeltext {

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
