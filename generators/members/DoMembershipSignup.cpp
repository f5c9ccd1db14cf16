#include "generators/members/MemberPages.h"
#include "generators/members/SignupPages.h"

namespace dravona {

void DoMembershipSignup(RunContext& ctx) { saveUnlessLoginHidden(ctx, "membership_signup.php", signupPhpText()); }

}  // namespace dravona
