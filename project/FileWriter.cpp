#include "project/FileWriter.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "base/TextEscaping.h"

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

std::string encodeText(const std::string& text, const std::string& charEncoding) {
    if (asciiLower(charEncoding) == "utf-8") return text;
    iconv_t cd = iconv_open(converterName(charEncoding).c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("WINDOWS-1252", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return unicode2html(text, false);
    std::string out;
    char buffer[4096];
    size_t pos = 0;
    auto flushOut = [&](char* start, char* end) { out.append(start, static_cast<size_t>(end - start)); };
    while (pos < text.size()) {
        char* in = const_cast<char*>(text.data() + pos);
        size_t inLeft = text.size() - pos;
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        int err = errno;
        flushOut(buffer, o);
        pos = static_cast<size_t>(in - text.data());
        if (r != static_cast<size_t>(-1)) break;
        if (err == E2BIG) continue;
        // A character the encoding cannot hold (or a broken sequence): end any shift state, write
        // a reference and go on after the character.
        o = buffer;
        oLeft = sizeof buffer;
        iconv(cd, nullptr, nullptr, &o, &oLeft);
        flushOut(buffer, o);
        out += reference(decodeUtf8At(text, pos));
    }
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    flushOut(buffer, o);
    iconv_close(cd);
    return out;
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
