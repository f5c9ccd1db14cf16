#include "model/PageEncoding.h"

#include <array>
#include <utility>

#include "base/TextEscaping.h"
#include "model/MyDB.h"

namespace dravona {

std::string pageCharEncoding(const MyDB& project) {
    // the name of the bytes of a database character set that an encoding of the list names otherwise
    static const std::array<std::pair<const char*, const char*>, 9> byMySQL = {{
        {"latin7", "iso-8859-13"},
        {"gbk", "GBK"},
        {"greek", "iso-8859-7"},
        {"eucjpms", "EUC-JP"},
        {"ujis", "EUC-JP"},
        {"euckr", "EUC-KR"},
        {"hebrew", "iso-8859-8"},
        {"utf8", "UTF-8"},
        {"utf8mb4", "UTF-8"},
    }};
    const std::string mysql = project.MySQLCharEncoding();
    for (const auto& [charset, name] : byMySQL)
        if (mysql == charset) return asciiLower(project.CharEncoding) == asciiLower(name) ? project.CharEncoding : name;
    return project.CharEncoding;
}

}  // namespace dravona
