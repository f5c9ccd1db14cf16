/*
 * Saves the fixed offline page as it stands: no slot is filled and nothing of the project is read.
 */
#include "generators/TextSlots.h"
#include "generators/pages/DoPWAOffline.h"

#include "generation/RunContext.h"

#include "generators/pages/FrameCommon.h"

namespace dravona {

std::string pwaOfflineText() { return fixedText(FrameText("pwa-offline.php")); }

void DoPWAOffline(RunContext& ctx) { ctx.save("pwa-offline.php", pwaOfflineText()); }

}  // namespace dravona
