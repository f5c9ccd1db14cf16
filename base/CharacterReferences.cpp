/*
 * Scans a text once and turns numeric references to characters above code 127 into UTF-8, copying
 * everything else byte by byte. The lambda `reference` only parses; the main loop decides whether
 * the parsed code is decoded or left as written.
 */
#include "base/CharacterReferences.h"

#include "base/TextEscaping.h"

namespace dravona {

std::string nonAsciiReferencesDecoded(const std::string& text) {
    if (text.find("&#") == std::string::npos) return text;
    // the code of the reference at `i` and the position after it; 0 for none
    const auto reference = [&](size_t i, size_t& after) -> unsigned long {
        if (text.compare(i, 2, "&#") != 0) return 0;
        const bool hex = i + 2 < text.size() && (text[i + 2] == 'x' || text[i + 2] == 'X');
        size_t j = i + (hex ? 3 : 2);
        unsigned long cp = 0;
        bool digits = false;
        for (; j < text.size(); ++j) {
            const char c = text[j];
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
            if (d < 0) break;
            digits = true;
            cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(d);
            // Checked after each digit, so a long run of digits is given up before `cp` can
            // overflow.
            if (cp > 0x10FFFF) return 0;
        }
        if (!digits || j >= text.size() || text[j] != ';') return 0;
        after = j + 1;
        return cp;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t after = i;
        unsigned long cp = reference(i, after);
        // a character beyond the first 65536 written as its two halves, one reference each
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            size_t afterLow = after;
            const unsigned long low = reference(after, afterLow);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // The two halves carry ten bits each: "&#xD83D;&#xDE00;" gives 0x10000 + (0x3D <<
                // 10) + 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                after = afterLow;
            }
        }
        // A half without its partner is no character and stays as written, as does an ASCII
        // reference such as "&#38;".
        if (cp > 127 && !(cp >= 0xD800 && cp <= 0xDFFF)) {
            appendUtf8(out, static_cast<char32_t>(cp));
            i = after;
            continue;
        }
        out += text[i++];
    }
    return out;
}

}  // namespace dravona
