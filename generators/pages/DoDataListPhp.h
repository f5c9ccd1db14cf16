#pragma once
// datalist.php: the data list class of the generated application (the engine of every table page).
// Its text is fixed: the same for every project.
#include <string>

namespace dravona {

// The whole text of datalist.php ("\n" line ends).
std::string dataListText();

// Logs "Generating datalist.php ..." and writes datalist.php into the run's output folder.
void DoDataListPhp();

}  // namespace dravona
