#pragma once
// The designer's own version.
#include <string>

namespace dravona {

// Major and minor number of the designer, e.g. "0.1".
std::string designerVersion();

}  // namespace dravona
