#include "generators/pages/DoPWAOffline.h"

#include "generators/pages/FrameCommon.h"

namespace dravona {

std::string pwaOfflineText() { return frameText("pwa-offline.php"); }

void DoPWAOffline() { saveGeneratedFile("pwa-offline.php", pwaOfflineText()); }

}  // namespace dravona
