#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/admin/RecordPages.h"

namespace dravona {

void DoGetUsers(RunContext& ctx) {
    ctx.save("admin/getUsers.php", fixedText(TextPath("generators/admin/text/records/getUsers.php")));
}

}  // namespace dravona
