#include "generators/admin/AdminMembers.h"
#include "generators/admin/GroupMemberPages.h"

namespace dravona {

void DoPageDeleteMember(RunContext& ctx) { saveAdminFile(ctx, "pageDeleteMember.php", pageDeleteMemberText()); }

}  // namespace dravona
