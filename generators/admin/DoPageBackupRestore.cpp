#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/admin/AdminBackup.h"
#include "generators/admin/ToolPages.h"

namespace dravona {

using BackupText = TextName<"generators/admin/text/backup/">;

std::string pageBackupRestoreText() {
    return fillSlots(fixedText(BackupText("pageBackupRestore.php"), TextForm::Lines),
                     {{"PAGE_SCRIPT", fixedText(BackupText("pageBackupRestore.js"), TextForm::Lines)}});
}

void DoPageBackupRestore(RunContext& ctx) { saveAdminTool(ctx, "pageBackupRestore.php", pageBackupRestoreText()); }

}  // namespace dravona
