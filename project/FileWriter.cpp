#include "project/FileWriter.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "base/TextEscaping.h"
#include "project/PhpSource.h"

namespace dravona {

namespace {

// Converter names of the project's encodings (HTML charsets as the project stores them).
std::string converterName(const std::string& charEncoding) {
    static const std::map<std::string, std::string> names = {
        {"iso-8869-4", "ISO-8859-4"}, {"x-euc-jp", "EUC-JP"}, {"ks_c_5601", "CP949"},
        {"dos-862", "CP862"},         {"hz-gb-2312", "GB2312"}, {"us-ascii", "ISO-8859-1"},
        {"", "WINDOWS-1252"},         {"0", "ISO-8859-1"}};
    auto it = names.find(asciiLower(charEncoding));
    return it != names.end() ? it->second : charEncoding;
}

std::string reference(char32_t cp) { return "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";"; }

}  // namespace

std::string toCrLf(const std::string& text) {
    // Where the line feeds are, found once: the copy is sized from them and made in whole runs up
    // to each bare "\n", which gets its "\r".
    std::vector<std::size_t> bare;
    bare.reserve(text.size() / 32);
    for (const char* lf = static_cast<const char*>(std::memchr(text.data(), '\n', text.size())); lf;) {
        const std::size_t at = static_cast<std::size_t>(lf - text.data());
        if (at == 0 || text[at - 1] != '\r') bare.push_back(at);
        lf = static_cast<const char*>(std::memchr(lf + 1, '\n', text.size() - at - 1));
    }
    std::string out(text.size() + bare.size(), '\0');
    char* to = out.data();
    std::size_t from = 0;
    for (std::size_t lf : bare) {
        std::memcpy(to, text.data() + from, lf - from);
        to += lf - from;
        *to++ = '\r';
        from = lf;
    }
    std::memcpy(to, text.data() + from, text.size() - from);
    return out;
}

namespace {

// One conversion from UTF-8 into a project's encoding, for many texts of one file.
class Encoder {
public:
    explicit Encoder(const std::string& charEncoding) {
        cd_ = iconv_open(converterName(charEncoding).c_str(), "UTF-8");
        if (cd_ == reinterpret_cast<iconv_t>(-1)) cd_ = iconv_open("WINDOWS-1252", "UTF-8");
    }
    ~Encoder() {
        if (open()) iconv_close(cd_);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // The bytes of `text` appended to `out`: every character that the encoding cannot hold (or a
    // broken sequence) as "&#<code point>;", any shift state ended at the end.
    void append(std::string& out, const std::string& text) {
        if (!open()) {
            out += unicode2html(text, false);
            return;
        }
        char buffer[4096];
        size_t pos = 0;
        auto flushOut = [&](char* start, char* end) { out.append(start, static_cast<size_t>(end - start)); };
        while (pos < text.size()) {
            char* in = const_cast<char*>(text.data() + pos);
            size_t inLeft = text.size() - pos;
            char* o = buffer;
            size_t oLeft = sizeof buffer;
            size_t r = iconv(cd_, &in, &inLeft, &o, &oLeft);
            int err = errno;
            flushOut(buffer, o);
            pos = static_cast<size_t>(in - text.data());
            if (r != static_cast<size_t>(-1)) break;
            if (err == E2BIG) continue;
            // A character the encoding cannot hold (or a broken sequence): end any shift state,
            // write a reference and go on after the character.
            o = buffer;
            oLeft = sizeof buffer;
            iconv(cd_, nullptr, nullptr, &o, &oLeft);
            flushOut(buffer, o);
            out += reference(decodeUtf8At(text, pos));
        }
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &o, &oLeft);
        flushOut(buffer, o);
    }
    std::string operator()(const std::string& text) {
        std::string out;
        append(out, text);
        return out;
    }

private:
    bool open() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The stretches of `source` that PHP reads alike.
std::string stretchText(const std::string& source, const PhpStretch& s) { return source.substr(s.begin, s.end - s.begin); }

// Where the bytes `bytes`, read by PHP, stop standing for the UTF-8 source `text` written in the
// encoding of `encode`: the offset in `bytes` of the first stretch that PHP reads otherwise (a
// literal that ends elsewhere, text that stops being a literal, an escape that stands for other
// bytes), or nullopt when PHP reads every stretch as the text has it.
std::optional<size_t> firstMisread(const std::string& text, const std::string& bytes, Encoder& encode) {
    const std::vector<PhpStretch> meant = phpStretches(text), read = phpStretches(bytes);
    const size_t common = std::min(meant.size(), read.size());
    for (size_t k = 0; k < common; ++k) {
        const PhpStretch& m = meant[k];
        const PhpStretch& r = read[k];
        const std::string mText = stretchText(text, m), rText = stretchText(bytes, r);
        bool same = m.kind == r.kind;
        if (same && !escapes(m.kind)) {
            same = isAscii(mText) ? mText == rText : encode(mText) == rText;
        } else if (same) {
            std::vector<PhpReadPiece> expected = phpLiteralReading(m.kind, mText);
            for (PhpReadPiece& piece : expected)
                if (!piece.escape && !isAscii(piece.text)) piece.text = encode(piece.text);
            same = expected == phpLiteralReading(r.kind, rText);
        }
        if (!same) return r.begin;
    }
    if (meant.size() != read.size()) return common < read.size() ? read[common].begin : bytes.size();
    return std::nullopt;
}

}  // namespace

std::string encodeText(const std::string& text, const std::string& charEncoding) {
    if (asciiLower(charEncoding) == "utf-8") return text;
    return Encoder(charEncoding)(text);
}

PhpSourceBytes encodePhpSource(const std::string& text, const std::string& charEncoding) {
    PhpSourceBytes made;
    if (asciiLower(charEncoding) == "utf-8" || isAscii(text)) {
        made.bytes = encodeText(text, charEncoding);
        return made;
    }
    Encoder encode(charEncoding);
    std::string& out = made.bytes;
    out.reserve(text.size() + text.size() / 8);
    std::string run;
    for (const PhpStretch& s : phpStretches(text)) {
        if (!escapes(s.kind)) {
            encode.append(out, stretchText(text, s));
            continue;
        }
        // in a literal, each run of characters beyond ASCII is converted on its own: every byte of
        // a backslash that the conversion makes is doubled, and PHP reads it back as one
        for (size_t i = s.begin; i < s.end;) {
            size_t j = i;
            const bool wide = static_cast<unsigned char>(text[i]) >= 0x80;
            while (j < s.end && (static_cast<unsigned char>(text[j]) >= 0x80) == wide) ++j;
            if (!wide) {
                out.append(text, i, j - i);
            } else {
                run.clear();
                encode.append(run, text.substr(i, j - i));
                for (char c : run) {
                    if (c == '\\') out += '\\';
                    out += c;
                }
            }
            i = j;
        }
    }
    made.misreadAt = firstMisread(text, out, encode);
    return made;
}

std::optional<std::string> decodeText(const std::string& bytes, const std::string& charEncoding) {
    iconv_t cd = iconv_open("UTF-8", converterName(charEncoding).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    char buffer[4096];
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    bool ok = true;
    while (ok && inLeft > 0) {
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        const int err = errno;
        out.append(buffer, static_cast<size_t>(o - buffer));
        ok = r != static_cast<size_t>(-1) || err == E2BIG;
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    return out;
}

std::string firstCharacterOutside(const std::string& text, const std::string& charEncoding) {
    if (asciiLower(charEncoding) == "utf-8") return "";
    iconv_t cd = iconv_open(converterName(charEncoding).c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("WINDOWS-1252", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    std::string outside;
    for (size_t pos = 0; pos < text.size() && outside.empty();) {
        const size_t start = pos;
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        decodeUtf8At(text, pos);
        std::string one = text.substr(start, pos - start);
        char* in = one.data();
        size_t inLeft = one.size();
        char buffer[32];
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        if (iconv(cd, &in, &inLeft, &o, &oLeft) == static_cast<size_t>(-1)) outside = text.substr(start, pos - start);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return outside;
}

}  // namespace dravona
