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

// One step of a round: a takes b + ((a + f(b, c, d) + word + constant) rotated left by s).
#define MD5_STEP(f, a, b, c, d, word, constant, s) \
    a += f(b, c, d) + (word) + (constant);          \
    a = b + rotl(a, s)
#define MD5_F(x, y, z) (((x) & (y)) | (~(x) & (z)))
#define MD5_G(x, y, z) (((z) & (x)) | (~(z) & (y)))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

// The 64 steps written out, each with its word, constant and rotation as constants: the digest
// of every file a run writes is taken, so this loop is the run's own hot spot.
void MD5Class::transform(const unsigned char block[64]) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
               uint32_t(block[i * 4 + 3]) << 24;
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];

    MD5_STEP(MD5_F, a, b, c, d, m[0], K[0], 7);
    MD5_STEP(MD5_F, d, a, b, c, m[1], K[1], 12);
    MD5_STEP(MD5_F, c, d, a, b, m[2], K[2], 17);
    MD5_STEP(MD5_F, b, c, d, a, m[3], K[3], 22);
    MD5_STEP(MD5_F, a, b, c, d, m[4], K[4], 7);
    MD5_STEP(MD5_F, d, a, b, c, m[5], K[5], 12);
    MD5_STEP(MD5_F, c, d, a, b, m[6], K[6], 17);
    MD5_STEP(MD5_F, b, c, d, a, m[7], K[7], 22);
    MD5_STEP(MD5_F, a, b, c, d, m[8], K[8], 7);
    MD5_STEP(MD5_F, d, a, b, c, m[9], K[9], 12);
    MD5_STEP(MD5_F, c, d, a, b, m[10], K[10], 17);
    MD5_STEP(MD5_F, b, c, d, a, m[11], K[11], 22);
    MD5_STEP(MD5_F, a, b, c, d, m[12], K[12], 7);
    MD5_STEP(MD5_F, d, a, b, c, m[13], K[13], 12);
    MD5_STEP(MD5_F, c, d, a, b, m[14], K[14], 17);
    MD5_STEP(MD5_F, b, c, d, a, m[15], K[15], 22);

    MD5_STEP(MD5_G, a, b, c, d, m[1], K[16], 5);
    MD5_STEP(MD5_G, d, a, b, c, m[6], K[17], 9);
    MD5_STEP(MD5_G, c, d, a, b, m[11], K[18], 14);
    MD5_STEP(MD5_G, b, c, d, a, m[0], K[19], 20);
    MD5_STEP(MD5_G, a, b, c, d, m[5], K[20], 5);
    MD5_STEP(MD5_G, d, a, b, c, m[10], K[21], 9);
    MD5_STEP(MD5_G, c, d, a, b, m[15], K[22], 14);
    MD5_STEP(MD5_G, b, c, d, a, m[4], K[23], 20);
    MD5_STEP(MD5_G, a, b, c, d, m[9], K[24], 5);
    MD5_STEP(MD5_G, d, a, b, c, m[14], K[25], 9);
    MD5_STEP(MD5_G, c, d, a, b, m[3], K[26], 14);
    MD5_STEP(MD5_G, b, c, d, a, m[8], K[27], 20);
    MD5_STEP(MD5_G, a, b, c, d, m[13], K[28], 5);
    MD5_STEP(MD5_G, d, a, b, c, m[2], K[29], 9);
    MD5_STEP(MD5_G, c, d, a, b, m[7], K[30], 14);
    MD5_STEP(MD5_G, b, c, d, a, m[12], K[31], 20);

    MD5_STEP(MD5_H, a, b, c, d, m[5], K[32], 4);
    MD5_STEP(MD5_H, d, a, b, c, m[8], K[33], 11);
    MD5_STEP(MD5_H, c, d, a, b, m[11], K[34], 16);
    MD5_STEP(MD5_H, b, c, d, a, m[14], K[35], 23);
    MD5_STEP(MD5_H, a, b, c, d, m[1], K[36], 4);
    MD5_STEP(MD5_H, d, a, b, c, m[4], K[37], 11);
    MD5_STEP(MD5_H, c, d, a, b, m[7], K[38], 16);
    MD5_STEP(MD5_H, b, c, d, a, m[10], K[39], 23);
    MD5_STEP(MD5_H, a, b, c, d, m[13], K[40], 4);
    MD5_STEP(MD5_H, d, a, b, c, m[0], K[41], 11);
    MD5_STEP(MD5_H, c, d, a, b, m[3], K[42], 16);
    MD5_STEP(MD5_H, b, c, d, a, m[6], K[43], 23);
    MD5_STEP(MD5_H, a, b, c, d, m[9], K[44], 4);
    MD5_STEP(MD5_H, d, a, b, c, m[12], K[45], 11);
    MD5_STEP(MD5_H, c, d, a, b, m[15], K[46], 16);
    MD5_STEP(MD5_H, b, c, d, a, m[2], K[47], 23);

    MD5_STEP(MD5_I, a, b, c, d, m[0], K[48], 6);
    MD5_STEP(MD5_I, d, a, b, c, m[7], K[49], 10);
    MD5_STEP(MD5_I, c, d, a, b, m[14], K[50], 15);
    MD5_STEP(MD5_I, b, c, d, a, m[5], K[51], 21);
    MD5_STEP(MD5_I, a, b, c, d, m[12], K[52], 6);
    MD5_STEP(MD5_I, d, a, b, c, m[3], K[53], 10);
    MD5_STEP(MD5_I, c, d, a, b, m[10], K[54], 15);
    MD5_STEP(MD5_I, b, c, d, a, m[1], K[55], 21);
    MD5_STEP(MD5_I, a, b, c, d, m[8], K[56], 6);
    MD5_STEP(MD5_I, d, a, b, c, m[15], K[57], 10);
    MD5_STEP(MD5_I, c, d, a, b, m[6], K[58], 15);
    MD5_STEP(MD5_I, b, c, d, a, m[13], K[59], 21);
    MD5_STEP(MD5_I, a, b, c, d, m[4], K[60], 6);
    MD5_STEP(MD5_I, d, a, b, c, m[11], K[61], 10);
    MD5_STEP(MD5_I, c, d, a, b, m[2], K[62], 15);
    MD5_STEP(MD5_I, b, c, d, a, m[9], K[63], 21);

    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

#undef MD5_STEP
#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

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
