#include "generators/admin/AdminSettings.h"

#include "generation/RunContext.h"
#include "generators/TextSlots.h"

namespace dravona {

std::string pageInstallPluginText() {
    return fixedText(TextPath("generators/admin/text/plugins/pageInstallPlugin.php"));
}

void DoPageInstallPlugin(RunContext& ctx) { ctx.save("admin/pageInstallPlugin.php", pageInstallPluginText()); }

}  // namespace dravona
