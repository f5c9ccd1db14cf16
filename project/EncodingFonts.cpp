/*
 * Both functions search one constant table, keyed by encoding name, that pairs a font name with a
 * character-set number, and each returns its own half of the pair or a fallback.
 */
#include "project/EncodingFonts.h"

#include <map>
#include <utility>

namespace dravona {

namespace {
const std::map<std::string, std::pair<const char*, int>>& table() {
    // Built on the first call and then shared. Keys compare case-sensitively, so "utf-8" misses
    // the "UTF-8" row.
    static const std::map<std::string, std::pair<const char*, int>> t = {
        {"shift_jis", {"MS UI Gothic", 128}}, {"ks_c_5601", {"GulimChe", 129}}, {"Windows-1250", {"Arial", 238}},
        {"Windows-1256", {"Arial", 178}},     {"Windows-1255", {"David", 177}}, {"Windows-1251", {"Arial", 204}},
        {"Windows-1253", {"Arial", 161}},     {"Windows-874", {"Angsana New", 222}}, {"gb2312", {"SimSun", 134}},
        {"big5", {"MingLiu", 136}},           {"Windows-1254", {"Arial", 162}}, {"Windows-1258", {"Arial", 163}},
        {"Windows-1257", {"Arial", 186}},     {"UTF-8", {"Lucida Sans Unicode", 0}}};
    return t;
}
}  // namespace

std::string fontForCharset(const std::string& charEncoding) {
    auto it = table().find(charEncoding);
    return it == table().end() ? "Arial" : it->second.first;
}

int charsetNumberForEncoding(const std::string& charEncoding) {
    auto it = table().find(charEncoding);
    // The UTF-8 row also holds 0, so 0 alone does not mean an unknown encoding.
    return it == table().end() ? 0 : it->second.second;
}

}  // namespace dravona
