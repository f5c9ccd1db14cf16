#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/admin/RecordPages.h"

namespace dravona {

void DoPageFixRecordOwners(RunContext& ctx) {
    ctx.save("admin/pageFixRecordOwners.php", fixedText(TextPath("generators/admin/text/records/pageFixRecordOwners.php")));
}

}  // namespace dravona
