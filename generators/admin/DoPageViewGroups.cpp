#include "generators/TextSlots.h"
#include "generators/admin/GroupMemberPages.h"

namespace dravona {

std::string pageViewGroupsText() { return fixedText(TextName<"generators/admin/text/groups/">("pageViewGroups.php")); }

void DoPageViewGroups(RunContext& ctx) { saveAdminFile(ctx, "pageViewGroups.php", pageViewGroupsText()); }

}  // namespace dravona
