#include "generators/admin/AdminTools.h"

#include "generators/admin/ToolPages.h"

namespace dravona {

// The page learns the project at run time from the generated function library; its text is fixed.
std::string pageRebuildFieldsText() {
    return toolPageText({"view or rebuild fields", fixedText(ToolsText("pageRebuildFields.php"), TextForm::PhpBody)});
}

void DoPageRebuildFields(RunContext& ctx) { saveAdminFile(ctx, "pageRebuildFields.php", pageRebuildFieldsText()); }

}  // namespace dravona
