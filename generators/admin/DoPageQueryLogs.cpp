#include "generators/admin/AdminTools.h"

#include "generators/admin/ToolPages.h"

namespace dravona {

// A fixed text, without a page title of its own.
std::string pageQueryLogsText() {
    return toolPageText({"", fixedText(ToolsText("pageQueryLogs.php"), TextForm::PhpBody)});
}

void DoPageQueryLogs(RunContext& ctx) { saveAdminFile(ctx, "pageQueryLogs.php", pageQueryLogsText()); }

}  // namespace dravona
