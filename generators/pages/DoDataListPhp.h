#pragma once
// datalist.php: the data list class of the generated application (the engine of every table page).
// Its text is fixed, but for the pieces that the kinds of the project's fields add to it.
#include <string>

namespace dravona {

class MyDB;
class RunContext;

// The whole text of datalist.php for `project` ("\n" line ends).
std::string dataListText(const MyDB& project);

// Writes datalist.php into the run's output folder.
void DoDataListPhp(RunContext& ctx);

}  // namespace dravona
