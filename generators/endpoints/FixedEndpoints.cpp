#include "generators/endpoints/Endpoints.h"

#include "generation/RunContext.h"
#include "generators/TextSlots.h"

namespace dravona {

// These scripts learn the project at run time from the generated function library; their text is fixed.

void DoAjaxCheckUnique(RunContext& ctx) {
    ctx.save("ajax_check_unique.php", fixedText(TextPath("generators/endpoints/text/ajax_check_unique.php")));
}

void DoAjaxCheckLogin(RunContext& ctx) {
    ctx.save("ajax_check_login.php", fixedText(TextPath("generators/endpoints/text/ajax_check_login.php")));
}

void DoAjaxAdminTools(RunContext& ctx) {
    ctx.save("ajax_admin_tools.php", fixedText(TextPath("generators/endpoints/text/ajax_admin_tools.php")));
}

void DoAjaxUpdateCalculatedFields(RunContext& ctx) {
    ctx.save("ajax-update-calculated-fields.php",
             fixedText(TextPath("generators/endpoints/text/ajax-update-calculated-fields.php")));
}

void DoCliUpdateCalculatedFields(RunContext& ctx) {
    ctx.save("cli-update-calculated-fields.php",
             fixedText(TextPath("generators/endpoints/text/cli-update-calculated-fields.php")));
}

}  // namespace dravona
