#include "generators/TextSlots.h"
#include "generators/admin/GroupMemberPages.h"

namespace dravona {

std::string ajaxToggle2faText() { return fixedText(TextName<"generators/admin/text/groups/">("ajax-toggle-2fa.php")); }

void DoAjaxToggle2FA(RunContext& ctx) { saveAdminFile(ctx, "ajax-toggle-2fa.php", ajaxToggle2faText()); }

}  // namespace dravona
