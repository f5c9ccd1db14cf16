#include "generators/admin/AdminShell.h"

#include "generation/RunContext.h"

namespace dravona {

std::string adminMaintenanceModeText() { return fixedText(AdminShellText("ajax-maintenance-mode.php")); }

void DoAjaxMaintenanceMode(RunContext& ctx) { ctx.save("admin/ajax-maintenance-mode.php", adminMaintenanceModeText()); }

}  // namespace dravona
