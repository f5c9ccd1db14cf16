#pragma once
// setup.php: the first-run setup wizard of the generated application.
#include <string>

namespace dravona {

class RunContext;

// The whole text of setup.php ("\n" line ends). It reads nothing of the project: every
// application gets the same wizard.
std::string onePageSetupText();

// Writes setup.php into the output folder.
void DoOnePageSetup(RunContext& ctx);

}  // namespace dravona
