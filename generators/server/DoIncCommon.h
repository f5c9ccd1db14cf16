#pragma once
// incCommon.php: the user area's function library, with the per-table data of the project
// (groups, queries, keys, defaults, table lists, child-table configuration) written as PHP
// array literals.
#include <string>
#include <vector>

#include "generators/server/DoIncCommonText.h"

namespace dravona {

class MyDB;
class RunContext;
struct DataFormats;

struct IncCommonText {
    std::string text;
    // Tables whose data could not be built; they are missing from the literals.
    std::vector<TableFailure> failures;
};

// The whole text of incCommon.php for `project`, its queries' formatted columns from `formats`. A
// table whose data cannot be built is left out of the literals and reported in `failures`; the
// other tables are still written.
IncCommonText incCommonText(MyDB& project, const DataFormats& formats);

// Writes incCommon.php into the output folder of the run; a table that failed gets a log entry
// of its own, marked Failed.
void DoIncCommon(RunContext& ctx);

}  // namespace dravona
