#pragma once
// Fixed pieces of the common server library (lib.php, incCommon.php, updateDB.php, lang.js.php),
// kept as real PHP files under generators/server/text/common/, and the small helpers that join
// them.
#include <string>
#include <utility>
#include <vector>

namespace dravona {

// A table whose share of a generated file could not be built: its name and the reason. The
// generator reports each to the run (RunContext::tableFailed) once its file is written.
struct TableFailure {
    std::string table;
    std::string reason;
};

}  // namespace dravona
