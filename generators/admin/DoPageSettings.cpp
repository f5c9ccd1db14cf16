#include "generators/admin/AdminSettings.h"

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"

namespace dravona {

std::string pageSettingsText() {
    return fillSlots(fixedText(TextPath("generators/admin/text/settings/pageSettings.php")),
                     {{"SECRET_KEPT", phpSingleQuoted(kSettingsSecretKept)}});
}

void DoPageSettings(RunContext& ctx) { ctx.save("admin/pageSettings.php", pageSettingsText()); }

}  // namespace dravona
