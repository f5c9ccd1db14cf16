#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/admin/RecordPages.h"

namespace dravona {

void DoPageDeleteRecord(RunContext& ctx) {
    ctx.save("admin/pageDeleteRecord.php", fixedText(TextPath("generators/admin/text/records/pageDeleteRecord.php")));
}

}  // namespace dravona
