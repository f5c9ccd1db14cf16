#pragma once
// manifest.json.php: the web-app manifest, answered as JSON; an empty array while the project does
// not allow the application to be installed.
#include <string>

namespace dravona {

class RunContext;

std::string manifestJsonText(bool allowPWA);

// Logs "Generating manifest.json.php ..." and writes the file for the open project.
void DoManifestJson(RunContext& ctx);

}  // namespace dravona
