#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/admin/AdminBackup.h"
#include "generators/admin/ToolPages.h"

namespace dravona {

std::string utilDownloadBackupText() {
    return fixedText(TextName<"generators/admin/text/backup/">("utilDownloadBackup.php"), TextForm::Lines);
}

void DoUtilDownloadBackup(RunContext& ctx) { saveAdminTool(ctx, "utilDownloadBackup.php", utilDownloadBackupText()); }

}  // namespace dravona
