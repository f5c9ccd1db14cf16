#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/admin/RecordPages.h"

namespace dravona {

void DoPageTransferOwnership(RunContext& ctx) {
    ctx.save("admin/pageTransferOwnership.php", fixedText(TextPath("generators/admin/text/records/pageTransferOwnership.php")));
}

}  // namespace dravona
