#include "generators/admin/AdminMembers.h"
#include "generators/admin/GroupMemberPages.h"

namespace dravona {

void DoPageEditMemberPermissions(RunContext& ctx) { saveAdminFile(ctx, "pageEditMemberPermissions.php", pageEditMemberPermissionsText()); }

}  // namespace dravona
