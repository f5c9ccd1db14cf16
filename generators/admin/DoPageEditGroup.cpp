#include "generators/TextSlots.h"
#include "generators/admin/GroupMemberPages.h"

namespace dravona {

std::string pageEditGroupText() { return fixedText(TextName<"generators/admin/text/groups/">("pageEditGroup.php")); }

void DoPageEditGroup(RunContext& ctx) { saveAdminFile(ctx, "pageEditGroup.php", pageEditGroupText()); }

}  // namespace dravona
