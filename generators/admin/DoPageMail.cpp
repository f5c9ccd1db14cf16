#include "generators/admin/AdminMembers.h"
#include "generators/admin/GroupMemberPages.h"

namespace dravona {

void DoPageMail(RunContext& ctx) { saveAdminFile(ctx, "pageMail.php", pageMailText()); }

}  // namespace dravona
