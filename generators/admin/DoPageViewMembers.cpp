#include "generators/admin/AdminMembers.h"
#include "generators/admin/GroupMemberPages.h"

namespace dravona {

void DoPageViewMembers(RunContext& ctx) { saveAdminFile(ctx, "pageViewMembers.php", pageViewMembersText()); }

}  // namespace dravona
