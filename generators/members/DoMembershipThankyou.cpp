#include "generators/members/MemberPages.h"
#include "generators/members/SignupPages.h"

namespace dravona {

void DoMembershipThankyou(RunContext& ctx) {
    saveUnlessLoginHidden(ctx, "membership_thankyou.php", thankyouPhpText());
}

}  // namespace dravona
