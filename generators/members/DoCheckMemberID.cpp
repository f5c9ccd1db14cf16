#include "generation/RunContext.h"
#include "generators/members/MemberPages.h"

namespace dravona {

void DoCheckMemberID(RunContext& ctx) { ctx.save("checkMemberID.php", checkMemberIdPhpText()); }

}  // namespace dravona
