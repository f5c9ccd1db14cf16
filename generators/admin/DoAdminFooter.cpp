#include "generators/admin/AdminShell.h"

#include "generation/RunContext.h"

namespace dravona {

std::string adminFooterText() { return fixedText(AdminShellText("incFooter.php")); }

void DoAdminFooter(RunContext& ctx) { ctx.save("admin/incFooter.php", adminFooterText()); }

}  // namespace dravona
