#include "generators/admin/AdminTools.h"

#include "generation/RunContext.h"

namespace dravona {

// The page learns the project at run time from the generated function library; its text is fixed.
void DoPageQueryLogs(RunContext& ctx) {
    ctx.save("admin/pageQueryLogs.php", fixedText(ToolsText("pageQueryLogs.php")));
}

}  // namespace dravona
