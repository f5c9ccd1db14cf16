#pragma once
// pwa-offline.php: the page the service worker shows for a page that cannot be loaded offline.
#include <string>

namespace dravona {

class RunContext;

// The same text for every project.
std::string pwaOfflineText();

// Logs "Generating pwa-offline.php ..." and writes the file.
void DoPWAOffline(RunContext& ctx);

}  // namespace dravona
