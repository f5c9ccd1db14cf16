#include "generators/admin/AdminTools.h"

#include "generators/admin/ToolPages.h"

namespace dravona {

// The tables to update are found when the page runs, from calculated_fields() of the generated
// function library; the text is fixed.
std::string pageUpdateCalculatedFieldsText() {
    return toolPageText({"update calculated fields", fixedText(ToolsText("pageUpdateCalculatedFields.php"), TextForm::PhpBody)});
}

void DoPageUpdateCalculatedFields(RunContext& ctx) {
    saveAdminFile(ctx, "pageUpdateCalculatedFields.php", pageUpdateCalculatedFieldsText());
}

}  // namespace dravona
