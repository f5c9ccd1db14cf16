#include "generators/admin/AdminTools.h"

#include "generation/RunContext.h"

namespace dravona {

// The page learns the project at run time from the generated function library; its text is fixed.
void DoPageRebuildFields(RunContext& ctx) {
    ctx.save("admin/pageRebuildFields.php", fixedText(ToolsText("pageRebuildFields.php")));
}

}  // namespace dravona
