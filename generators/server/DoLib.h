#pragma once
// lib.php: the include chain every page of the generated application's user area starts with.
#include <string>

namespace dravona {

class RunContext;

// The whole text of lib.php. It depends on nothing of the project.
std::string libText();

// Writes lib.php into the output folder of the run.
void DoLib(RunContext& ctx);

}  // namespace dravona
