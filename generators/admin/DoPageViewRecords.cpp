#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/admin/RecordPages.h"

namespace dravona {

void DoPageViewRecords(RunContext& ctx) {
    ctx.save("admin/pageViewRecords.php", fixedText(TextPath("generators/admin/text/records/pageViewRecords.php")));
}

}  // namespace dravona
