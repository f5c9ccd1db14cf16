#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/admin/AdminBackup.h"
#include "generators/admin/ToolPages.h"
#include "model/MyDB.h"

namespace dravona {

std::string ajaxSqlText(bool interactiveSqlOn) {
    return withToolSwitch(fixedText(TextName<"generators/admin/text/sql/">("ajax-sql.php"), TextForm::Lines),
                          interactiveSqlOn);
}

void DoAjaxSQL(RunContext& ctx) { saveAdminTool(ctx, "ajax-sql.php", ajaxSqlText(ctx.project.adminInteractiveSQL)); }

}  // namespace dravona
