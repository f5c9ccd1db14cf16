#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/admin/RecordPages.h"

namespace dravona {

void DoPageEditOwnership(RunContext& ctx) {
    ctx.save("admin/pageEditOwnership.php", fixedText(TextPath("generators/admin/text/records/pageEditOwnership.php")));
}

}  // namespace dravona
