#include "generators/admin/AdminMembers.h"
#include "generators/admin/GroupMemberPages.h"

namespace dravona {

void DoPageEditMember(RunContext& ctx) { saveAdminFile(ctx, "pageEditMember.php", pageEditMemberText()); }

}  // namespace dravona
