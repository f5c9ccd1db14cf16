#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/admin/AdminBackup.h"
#include "generators/admin/ToolPages.h"
#include "model/MyDB.h"

namespace dravona {

std::string pageSqlText(bool interactiveSqlOn) {
    const std::string body = fixedText(TextName<"generators/admin/text/sql/">("pageSQL.php"), TextForm::PhpBody);
    return withToolSwitch(toolPageText({"", body}), interactiveSqlOn);
}

void DoPageSQL(RunContext& ctx) { saveAdminTool(ctx, "pageSQL.php", pageSqlText(ctx.project.adminInteractiveSQL)); }

}  // namespace dravona
