#include "generators/filters/DoAjaxSavedFilters.h"

#include "generation/RunContext.h"
#include "generators/TextSlots.h"

namespace dravona {

std::string ajaxSavedFiltersText() {
    return fixedText(TextName<"generators/filters/text/">("ajax-saved-filters.php"), TextForm::Lines);
}

void DoAjaxSavedFilters(RunContext& ctx) { ctx.save("ajax-saved-filters.php", ajaxSavedFiltersText()); }

}  // namespace dravona
