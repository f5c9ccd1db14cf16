#include "generation/RunContext.h"
#include "generators/members/MemberPages.h"

namespace dravona {

void DoMembershipProfile(RunContext& ctx) { ctx.save("membership_profile.php", profilePhpText()); }

}  // namespace dravona
