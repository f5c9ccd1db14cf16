#pragma once
// Small routines shared by windows, generators and the uploader.
#include <string>
#include <variant>
#include <vector>

namespace dravona {

// n characters drawn from A-Z, a-z and 0-9 (not for secrets); n <= 0 gives "".
std::string randomString(int n);

// With a name: starts a stopwatch entry and returns its 12-character key. With a key (or
// neither): removes that entry and returns "".
std::string stopwatch(const std::string& name, const std::string& key = {});
// Milliseconds since the entry of `key` started, or -1 when there is no such entry.
long long stopwatchElapsed(const std::string& key);

// The program-wide memo cache: keys compared exactly; an absent key gives the empty value.
using CacheValue = std::variant<std::monostate, bool, long long, double, std::string>;
CacheValue cacheValue(const std::string& key, const CacheValue& value = {}, bool store = false);

// The items of `a` followed by those of `b` (joined and split at "____", as lists are stored).
std::vector<std::string> mergeArrays(const std::vector<std::string>& a, const std::vector<std::string>& b);

// True when an item equals `value` exactly; `position` receives its index (0 when none).
bool inArray(const std::vector<std::string>& list, const std::string& value, long* position = nullptr);

double roundUp(double number);
double minOf(double a, double b);
double maxOf(double a, double b);
// The value, held between the bounds (the lower bound wins when the bounds are crossed).
double clampValue(double lower, double value, double upper);
// True for a non-empty text of ASCII letters and digits only.
bool isAlphanumeric(const std::string& text);

}  // namespace dravona
