#pragma once
// index.html: sends a browser that asks for the application's folder on to index.php at once.
#include <string>

namespace dravona {

class RunContext;

// The whole text of index.html ("\n" line ends, none after "</html>").
std::string indexHtmlText();

// Logs "Generating index.html ..." and writes the file into the run's output folder.
void DoIndexHtml(RunContext& ctx);

}  // namespace dravona
