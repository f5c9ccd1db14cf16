#pragma once
// The MD5 message digest of RFC 1321, as 32 upper-case hexadecimal digits.
#include <array>
#include <cstdint>
#include <string>

#include "project/EventPump.h"

namespace dravona {

class MD5Class {
public:
    MD5Class() { MD5Init(); }

    // The state words as signed 32-bit decimal numbers.
    std::string RegisterA() const;
    std::string RegisterB() const;
    std::string RegisterC() const;
    std::string RegisterD() const;

    // Digest of a file's bytes, with `eventPump` called after each block read; throws
    // std::system_error when the file cannot be read.
    std::string DigestFileToHexStr(const std::string& path, const EventPump& eventPump = {});
    // Digest of the text's bytes.
    std::string DigestStrToHexStr(const std::string& sourceString);
    // A, B, C, D, each as its bytes from lowest to highest, two upper-case digits per byte.
    std::string GetValues() const;

    void MD5Init();
    void MD5Final();
    void MD5Update(const void* input, size_t inputLen);

    // Rotates `value` left by `bits` mod 32; `bits` keeps `bits` mod 32.
    static uint32_t LongLeftRotate(uint32_t& value, int32_t& bits);

private:
    void transform(const unsigned char block[64]);

    uint64_t count_ = 0;
    std::array<unsigned char, 64> buffer_{};
    uint32_t state_[4]{};
};

// Digest of a text's bytes, upper-case hexadecimal.
std::string md5Hex(const std::string& text);

}  // namespace dravona
