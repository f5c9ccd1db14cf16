#include "generators/admin/AdminShell.h"

#include "generation/RunContext.h"

namespace dravona {

std::string adminIncCommonText() { return fixedText(AdminShellText("incCommon.php")); }

void DoAdminIncCommon(RunContext& ctx) { ctx.save("admin/incCommon.php", adminIncCommonText()); }

}  // namespace dravona
