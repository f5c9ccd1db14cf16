#pragma once
// datalist.php: the data list class of the generated application (the engine of every table page).
// Its text is fixed: the same for every project.
#include <string>

namespace dravona {

class RunContext;

// The whole text of datalist.php ("\n" line ends).
std::string dataListText();

// Writes datalist.php into the run's output folder.
void DoDataListPhp(RunContext& ctx);

}  // namespace dravona
