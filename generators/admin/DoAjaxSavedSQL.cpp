#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/admin/AdminBackup.h"
#include "generators/admin/ToolPages.h"

namespace dravona {

std::string ajaxSavedSqlText() {
    return sqlEndpointText(fixedText(TextName<"generators/admin/text/sql/">("ajax-saved-sql.php"), TextForm::Lines));
}

void DoAjaxSavedSQL(RunContext& ctx) { saveAdminTool(ctx, "ajax-saved-sql.php", ajaxSavedSqlText()); }

}  // namespace dravona
