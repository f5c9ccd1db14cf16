#include "generators/records/RecordFunctions.h"

// Not written yet: a record script without these functions leaves a table page with its table view
// only, as the data list checks for each function before calling it.

namespace dravona {

std::string DoDMLInsert(RunContext&, MyTable&) { return {}; }
std::string DoDMLCopyChildren(RunContext&, MyTable&) { return {}; }
std::string DoDMLDelete(RunContext&, MyTable&) { return {}; }
std::string DoDMLUpdate(RunContext&, MyTable&) { return {}; }

}  // namespace dravona
