#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/admin/RecordPages.h"

namespace dravona {

void DoPageAssignOwners(RunContext& ctx) {
    ctx.save("admin/pageAssignOwners.php", fixedText(TextPath("generators/admin/text/records/pageAssignOwners.php")));
}

}  // namespace dravona
