#include "generators/TextSlots.h"
#include "generators/admin/GroupMemberPages.h"

namespace dravona {

std::string pageDeleteGroupText() { return fixedText(TextName<"generators/admin/text/groups/">("pageDeleteGroup.php")); }

void DoPageDeleteGroup(RunContext& ctx) { saveAdminFile(ctx, "pageDeleteGroup.php", pageDeleteGroupText()); }

}  // namespace dravona
