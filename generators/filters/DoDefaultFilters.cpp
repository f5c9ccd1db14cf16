#include "generators/filters/DoDefaultFilters.h"

#include "generation/RunContext.h"
#include "generators/TextSlots.h"

namespace dravona {

std::string defaultFiltersText() {
    return fixedText(TextName<"generators/filters/text/">("defaultFilters.php"), TextForm::Lines);
}

void DoDefaultFilters(RunContext& ctx) { ctx.save("defaultFilters.php", defaultFiltersText()); }

}  // namespace dravona
