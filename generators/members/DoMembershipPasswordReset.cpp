#include "generation/RunContext.h"
#include "generators/members/MemberPages.h"

namespace dravona {

void DoMembershipPasswordReset(RunContext& ctx) { ctx.save("membership_passwordReset.php", passwordResetPhpText()); }

}  // namespace dravona
