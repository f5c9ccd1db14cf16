#include "generators/admin/AdminMembers.h"
#include "generators/admin/GroupMemberPages.h"

namespace dravona {

void DoPageChangeMemberStatus(RunContext& ctx) { saveAdminFile(ctx, "pageChangeMemberStatus.php", pageChangeMemberStatusText()); }

}  // namespace dravona
