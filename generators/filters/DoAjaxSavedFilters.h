#pragma once
// ajax-saved-filters.php: saves, lists and deletes a member's titled links of filtered table views.
#include <string>

namespace dravona {

class RunContext;

// The whole text of ajax-saved-filters.php; the same for every project.
std::string ajaxSavedFiltersText();

void DoAjaxSavedFilters(RunContext& ctx);

}  // namespace dravona
