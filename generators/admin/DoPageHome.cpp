#include "generators/admin/AdminShell.h"

#include "generation/RunContext.h"

namespace dravona {

std::string adminPageHomeText() { return fixedText(AdminShellText("pageHome.php"), TextForm::Lines); }

void DoPageHome(RunContext& ctx) { ctx.save("admin/pageHome.php", adminPageHomeText()); }

}  // namespace dravona
