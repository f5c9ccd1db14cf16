#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/admin/RecordPages.h"

namespace dravona {

void DoPagePrintRecord(RunContext& ctx) {
    ctx.save("admin/pagePrintRecord.php", fixedText(TextPath("generators/admin/text/records/pagePrintRecord.php")));
}

}  // namespace dravona
