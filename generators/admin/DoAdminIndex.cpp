#include "generators/admin/AdminShell.h"

#include "generation/RunContext.h"

namespace dravona {

std::string adminIndexText() { return fixedText(AdminShellText("index.php")); }

void DoAdminIndex(RunContext& ctx) { ctx.save("admin/index.php", adminIndexText()); }

}  // namespace dravona
