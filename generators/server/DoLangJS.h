#pragma once
// lang.js.php: hands the application's interface texts to the browser as Dravona.Translate.
#include <string>

namespace dravona {

class RunContext;

// The whole text of lang.js.php. It depends on nothing of the project.
std::string langJSText();

// Writes lang.js.php into the output folder of the run.
void DoLangJS(RunContext& ctx);

}  // namespace dravona
