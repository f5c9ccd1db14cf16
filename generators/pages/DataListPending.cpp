#include "generators/pages/DataListPending.h"

namespace dravona {

// Replaced by the data list generator.
std::optional<std::string> dataListClassText() { return std::nullopt; }

}  // namespace dravona
