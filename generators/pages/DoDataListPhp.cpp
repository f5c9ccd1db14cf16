#include "generators/pages/DoDataListPhp.h"

#include "generation/RunContext.h"
#include "generators/TextSlots.h"

namespace dravona {

std::string dataListText() { return fixedText(TextPath("generators/pages/text/datalist/datalist.php"), TextForm::Lines); }

void DoDataListPhp(RunContext& ctx) { ctx.save("datalist.php", dataListText()); }

}  // namespace dravona
