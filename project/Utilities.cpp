#include "project/Utilities.h"

#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <unordered_map>

#include "base/TextEscaping.h"

namespace dravona {

std::string randomString(int n) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 gen{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 61);
    std::string out;
    for (int i = 0; i < n; ++i) out += alphabet[pick(gen)];
    return out;
}

namespace {
struct StopwatchEntry {
    std::string name;
    std::chrono::steady_clock::time_point start;
};
std::map<std::string, StopwatchEntry>& stopwatches() {
    static std::map<std::string, StopwatchEntry> table;
    return table;
}
}  // namespace

std::string stopwatch(const std::string& name, const std::string& key) {
    auto& table = stopwatches();
    if (key.empty() && !name.empty()) {
        std::string k;
        do k = randomString(12);
        while (table.count(k));
        table[k] = {name, std::chrono::steady_clock::now()};
        return k;
    }
    table.erase(key);
    return "";
}

long long stopwatchElapsed(const std::string& key) {
    auto& table = stopwatches();
    auto it = table.find(key);
    if (it == table.end()) return -1;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 it->second.start)
        .count();
}

CacheValue cacheValue(const std::string& key, const CacheValue& value, bool store) {
    static std::unordered_map<std::string, CacheValue> cache;
    if (store) return cache[key] = value;
    auto it = cache.find(key);
    return it == cache.end() ? CacheValue{} : it->second;
}

std::vector<std::string> mergeArrays(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const std::string sep = "____";
    auto join = [&](const std::vector<std::string>& v) {
        std::string s;
        for (size_t i = 0; i < v.size(); ++i) s += (i ? sep : "") + v[i];
        return s;
    };
    std::string all = join(a) + sep + join(b);
    std::vector<std::string> out;
    size_t pos = 0;
    for (;;) {
        size_t hit = all.find(sep, pos);
        if (hit == std::string::npos) break;
        out.push_back(all.substr(pos, hit - pos));
        pos = hit + sep.size();
    }
    out.push_back(all.substr(pos));
    return out;
}

bool inArray(const std::vector<std::string>& list, const std::string& value, long* position) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == value) {
            if (position) *position = static_cast<long>(i);
            return true;
        }
    }
    if (position) *position = 0;
    return false;
}

double roundUp(double number) { return std::ceil(number); }
double minOf(double a, double b) { return a > b ? b : a; }
double maxOf(double a, double b) { return a < b ? b : a; }

double clampValue(double lower, double value, double upper) {
    double r = value;
    if (value > upper) r = upper;
    if (value < lower) r = lower;
    return r;
}

bool isAlphanumeric(const std::string& text) {
    if (text.empty()) return false;
    return alphanumericOnly(text) == text;
}

}  // namespace dravona
