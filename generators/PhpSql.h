#pragma once
// The model's SQL in generated PHP.
#include <string>

namespace dravona {

// The SQL as a PHP expression whose value is that SQL: a single-quoted literal, or, where the SQL
// holds the upload folder of the running application (kUploadFolderSlot), literals joined around
// getUploadDir('').
std::string phpSqlExpression(const std::string& sql);

}  // namespace dravona
