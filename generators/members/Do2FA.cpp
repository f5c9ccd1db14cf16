#include "generation/RunContext.h"
#include "generators/members/MemberPages.h"

namespace dravona {

void Do2FA(RunContext& ctx) { ctx.save("2fa.php", twoFactorPhpText()); }

}  // namespace dravona
