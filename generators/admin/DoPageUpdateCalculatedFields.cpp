#include "generators/admin/AdminTools.h"

#include "generation/RunContext.h"

namespace dravona {

// The page learns the project at run time from the generated function library; its text is fixed.
void DoPageUpdateCalculatedFields(RunContext& ctx) {
    ctx.save("admin/pageUpdateCalculatedFields.php", fixedText(ToolsText("pageUpdateCalculatedFields.php")));
}

}  // namespace dravona
