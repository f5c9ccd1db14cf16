#pragma once
// Bytes as lower-case hexadecimal and back: how tests carry texts with any bytes through command
// lines, program output and SQL results.
#include <string>

namespace dravona::test {

inline std::string hexOf(const std::string& bytes) {
    static const char* const digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::string fromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

}  // namespace dravona::test
