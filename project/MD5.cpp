#include "project/MD5.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "project/EventPump.h"

namespace dravona {

namespace {
constexpr uint32_t K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int S[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                       5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                       4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                       6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

inline uint32_t rotl(uint32_t x, int c) { return c == 0 ? x : (x << c) | (x >> (32 - c)); }

std::string signedText(uint32_t v) { return std::to_string(static_cast<int32_t>(v)); }
}  // namespace

std::string MD5Class::RegisterA() const { return signedText(state_[0]); }
std::string MD5Class::RegisterB() const { return signedText(state_[1]); }
std::string MD5Class::RegisterC() const { return signedText(state_[2]); }
std::string MD5Class::RegisterD() const { return signedText(state_[3]); }

void MD5Class::MD5Init() {
    count_ = 0;
    buffer_.fill(0);
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
}

void MD5Class::transform(const unsigned char block[64]) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
               uint32_t(block[i * 4 + 3]) << 24;
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) { f = (b & c) | (~b & d); g = i; }
        else if (i < 32) { f = (d & b) | (~d & c); g = (5 * i + 1) % 16; }
        else if (i < 48) { f = b ^ c ^ d; g = (3 * i + 5) % 16; }
        else { f = c ^ (b | ~d); g = (7 * i) % 16; }
        uint32_t tmp = d;
        d = c;
        c = b;
        b = b + rotl(a + f + K[i] + m[g], S[i]);
        a = tmp;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void MD5Class::MD5Update(const void* input, size_t inputLen) {
    auto* in = static_cast<const unsigned char*>(input);
    size_t used = static_cast<size_t>(count_ % 64);
    count_ += inputLen;
    size_t i = 0;
    if (used) {
        size_t take = std::min<size_t>(64 - used, inputLen);
        std::memcpy(buffer_.data() + used, in, take);
        i = take;
        if (used + take < 64) return;
        transform(buffer_.data());
    }
    for (; i + 64 <= inputLen; i += 64) transform(in + i);
    if (i < inputLen) std::memcpy(buffer_.data(), in + i, inputLen - i);
}

void MD5Class::MD5Final() {
    uint64_t bits = count_ * 8;
    unsigned char pad[64] = {0x80};
    size_t used = static_cast<size_t>(count_ % 64);
    size_t padLen = used < 56 ? 56 - used : 120 - used;
    MD5Update(pad, padLen);
    unsigned char length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(bits >> (8 * i));
    MD5Update(length, 8);
}

std::string MD5Class::GetValues() const {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (uint32_t word : state_)
        for (int i = 0; i < 4; ++i) {
            unsigned char byte = static_cast<unsigned char>(word >> (8 * i));
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    return out;
}

std::string MD5Class::DigestStrToHexStr(const std::string& sourceString) {
    MD5Init();
    MD5Update(sourceString.data(), sourceString.size());
    MD5Final();
    return GetValues();
}

std::string MD5Class::DigestFileToHexStr(const std::string& path, const EventPump& eventPump) {
    MD5Init();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw std::system_error(errno, std::generic_category(), path);
    unsigned char block[64 * 1024];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
        MD5Update(block, n);
        pumpEvents(eventPump);
    }
    bool failed = std::ferror(f);
    int err = errno;
    std::fclose(f);
    if (failed) throw std::system_error(err, std::generic_category(), path);
    MD5Final();
    return GetValues();
}

uint32_t MD5Class::LongLeftRotate(uint32_t& value, int32_t& bits) {
    bits %= 32;
    if (bits > 0) value = rotl(value, bits);
    return value;
}

std::string md5Hex(const std::string& text) { return MD5Class().DigestStrToHexStr(text); }

}  // namespace dravona
