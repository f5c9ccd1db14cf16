#include "generators/admin/AdminSettings.h"

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"

namespace dravona {

std::string ajaxSendTestEmailText() {
    return fillSlots(fixedText(TextPath("generators/admin/text/settings/ajax-send-test-email.php")),
                     {{"SECRET_KEPT", phpSingleQuoted(kSettingsSecretKept)}});
}

void DoAjaxSendTestEmail(RunContext& ctx) { ctx.save("admin/ajax-send-test-email.php", ajaxSendTestEmailText()); }

}  // namespace dravona
