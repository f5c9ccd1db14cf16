/*
 * Splits SQL at each upload folder slot and quotes the pieces between for PHP.
 */
#include "generators/PhpSql.h"

#include "base/Escape.h"
#include "model/MyTable.h"

namespace dravona {

std::string phpSqlExpression(const std::string& sql) {
    std::string expression;
    const auto join = [&](const std::string& part) { expression += (expression.empty() ? "" : " . ") + part; };
    std::size_t from = 0;
    for (std::size_t at; (at = sql.find(kUploadFolderSlot, from)) != std::string::npos;) {
        if (at > from) join(phpSingleQuoted(sql.substr(from, at - from)));
        join("getUploadDir('')");
        from = at + kUploadFolderSlot.size();
    }
    // Empty SQL still yields an empty literal, while a slot at the very end adds none after its
    // call.
    if (from < sql.size() || expression.empty()) join(phpSingleQuoted(sql.substr(from)));
    return expression;
}

}  // namespace dravona
