#pragma once
// defaultFilters.php: the advanced filters page of every table view (condition groups, sort levels,
// ownership choice), which the data list includes for its filters view.
#include <string>

namespace dravona {

class RunContext;

// The whole text of defaultFilters.php; the same for every project.
std::string defaultFiltersText();

void DoDefaultFilters(RunContext& ctx);

}  // namespace dravona
