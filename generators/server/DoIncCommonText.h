#pragma once
// Fixed pieces of the common server library (lib.php, incCommon.php, updateDB.php, lang.js.php),
// kept as real PHP files under generators/server/text/common/, and the small helpers that join
// them.
#include <string>
#include <utility>
#include <vector>

namespace dravona {

class GenerationLog;

// A table whose share of a generated file could not be built: its name and the reason.
struct TableFailure {
    std::string table;
    std::string reason;
};

// Adds one log entry per failed table, each completed as Failed, so that the log shows which
// tables are missing from `relPath`.
void logTableFailures(GenerationLog& log, const std::string& relPath, const std::vector<TableFailure>& failures);

}  // namespace dravona
