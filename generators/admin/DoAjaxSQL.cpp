#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/admin/AdminBackup.h"
#include "generators/admin/ToolPages.h"
#include "model/MyDB.h"

namespace dravona {

using SqlText = TextName<"generators/admin/text/sql/">;

std::string sqlEndpointText(const std::string& fixed) {
    // both endpoints open alike: the administrator's sign-in, then the form token
    return fillSlots(fixed, {{"OPENING", fixedText(SqlText("endpoint-opening.php"), TextForm::PhpBody)}});
}

std::string ajaxSqlText(bool interactiveSqlOn) {
    return withToolSwitch(sqlEndpointText(fixedText(SqlText("ajax-sql.php"), TextForm::Lines)), interactiveSqlOn);
}

void DoAjaxSQL(RunContext& ctx) { saveAdminTool(ctx, "ajax-sql.php", ajaxSqlText(ctx.project.adminInteractiveSQL)); }

}  // namespace dravona
