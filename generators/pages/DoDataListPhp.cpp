#include "generators/pages/DoDataListPhp.h"

#include "generation/RunContext.h"
#include "generators/pages/DataListPending.h"

namespace dravona {

void DoDataListPhp(RunContext& ctx) {
    // Nothing to write while the program has no data list class.
    const std::optional<std::string> text = dataListClassText();
    if (!text) return;
    ctx.save("datalist.php", *text);
}

}  // namespace dravona
