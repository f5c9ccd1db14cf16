/*
 * Picks one of two fixed texts for the web-app manifest: without the project's install permission
 * the disabled one goes out unchanged, otherwise the ICONS slot is filled with one PHP array entry
 * per icon size.
 */
#include "generators/TextSlots.h"
#include "generators/pages/DoManifestJson.h"

#include "generation/RunContext.h"

#include "generators/pages/FrameCommon.h"
#include "model/MyDB.h"

namespace dravona {

std::string manifestJsonText(bool allowPWA) {
    if (!allowPWA) return fixedText(FrameText("manifest-disabled.json.php"));
    std::string icons;
    // 512 must stay last, because the comma below is left out by comparing with that size, not by
    // position. Size 72 gives app-icon-72.png and '72x72'.
    const int sizes[] = {72, 96, 144, 192, 384, 512};
    for (int size : sizes) {
        const std::string n = std::to_string(size);
        icons += "\t\t[\n"
                 "\t\t\t'src' => './resources/images/app-icon-" + n + ".png',\n"
                 "\t\t\t'sizes' => '" + n + "x" + n + "',\n"
                 "\t\t\t'type' => 'image/png'\n"
                 "\t\t]" + std::string(size == 512 ? "" : ",") + "\n";
    }
    return fillSlots(fixedText(FrameText("manifest.json.php")), {{"ICONS", icons}});
}

void DoManifestJson(RunContext& ctx) { ctx.save("manifest.json.php", manifestJsonText(ctx.project.allowPWA)); }

}  // namespace dravona
