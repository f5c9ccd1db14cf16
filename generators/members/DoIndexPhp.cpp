#include "generation/RunContext.h"
#include "generators/members/MemberPages.h"

namespace dravona {

void DoIndexPhp(RunContext& ctx) {
    ctx.save("index.php", indexPhpText());
    ctx.save("login.php", loginPhpText());
    ctx.save("home.php", homePhpText(quickSearchTables(ctx.project)));
}

}  // namespace dravona
