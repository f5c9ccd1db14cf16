#include "project/Scrambler.h"

#include <chrono>
#include <random>

#include "project/UploadKey.h"

namespace dravona {

namespace {
const char hexDigits[] = "0123456789ABCDEF";

std::string hex2(int v) { return {hexDigits[(v >> 4) & 15], hexDigits[v & 15]}; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string scrambleText(const std::string& text) {
    if (text.empty()) return {};
    std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> digit(0, 15), bit(0, 1);
    std::string salt, pattern;
    for (int i = 0; i < 8; ++i) {
        salt += hexDigits[digit(random)];
        pattern += bit(random) ? '1' : '0';
    }
    std::string body;
    for (std::size_t k = 1; k <= text.size(); ++k) {
        const int c = static_cast<unsigned char>(text[k - 1]);
        const int d = static_cast<unsigned char>(salt[(k - 1) % 8]);
        int v = (k % 2 == 1) ? c + d : c - d;
        if (v >= 256) v -= 255;
        if (v < 0) v += 255;
        body += hex2(v);
    }
    for (int j = 0; j < 8; ++j) {
        if (pattern[static_cast<std::size_t>(j)] == '1') body.insert(body.begin(), salt[static_cast<std::size_t>(j)]);
        else body += salt[static_cast<std::size_t>(j)];
    }
    return hex2(static_cast<int>(binaryToNumber(pattern))) + body;
}

std::string unscrambleText(const std::string& scrambled) {
    if (scrambled.empty()) return {};
    if (scrambled.size() < 10 || scrambled.size() % 2 != 0) return {};
    for (char c : scrambled)
        if (hexValue(c) < 0) return {};
    const int pattern = hexValue(scrambled[0]) * 16 + hexValue(scrambled[1]);
    std::string rest = scrambled.substr(2);
    // Salt digits with a "1" bit were put in front, each before the previous one; the others were
    // appended in order.
    std::string salt(8, '0');
    int front = 0;
    for (int j = 0; j < 8; ++j) front += (pattern >> (7 - j)) & 1;
    const std::string head = rest.substr(0, static_cast<std::size_t>(front));
    const std::string tail = rest.substr(rest.size() - static_cast<std::size_t>(8 - front));
    std::size_t h = head.size(), t = 0;
    for (int j = 0; j < 8; ++j) {
        if ((pattern >> (7 - j)) & 1) salt[static_cast<std::size_t>(j)] = head[--h];
        else salt[static_cast<std::size_t>(j)] = tail[t++];
    }
    const std::string body = rest.substr(static_cast<std::size_t>(front), rest.size() - 8);
    std::string text;
    for (std::size_t k = 1; 2 * k <= body.size(); ++k) {
        const int v = hexValue(body[2 * k - 2]) * 16 + hexValue(body[2 * k - 1]);
        const int d = static_cast<unsigned char>(salt[(k - 1) % 8]);
        int c = (k % 2 == 1) ? v - d : v + d;
        if (c < 0) c += 255;
        if (c > 255) c -= 255;
        text += static_cast<char>(c);
    }
    return text;
}

std::string encryptThis(const std::string& text) { return scrambleText(scrambleText(text)); }

std::string decryptThis(const std::string& text) { return unscrambleText(unscrambleText(text)); }

}  // namespace dravona
