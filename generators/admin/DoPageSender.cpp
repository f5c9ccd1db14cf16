#include "generators/admin/AdminMembers.h"
#include "generators/admin/GroupMemberPages.h"

namespace dravona {

void DoPageSender(RunContext& ctx) { saveAdminFile(ctx, "pageSender.php", pageSenderText()); }

}  // namespace dravona
