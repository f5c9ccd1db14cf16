#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/admin/AdminBackup.h"
#include "generators/admin/ToolPages.h"

namespace dravona {

std::string pageSqlJsText() {
    return fixedText(TextName<"generators/admin/text/sql/">("pageSQL.js"), TextForm::Lines);
}

void DoPageSQLJS(RunContext& ctx) { saveAdminTool(ctx, "pageSQL.js", pageSqlJsText()); }

}  // namespace dravona
