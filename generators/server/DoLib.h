#pragma once
// lib.php: the include chain every page of the generated application's user area starts with.
#include <string>

namespace dravona {

// The whole text of lib.php. It depends on nothing of the project.
std::string libText();

// Writes lib.php into the output folder of the run.
void DoLib();

}  // namespace dravona
