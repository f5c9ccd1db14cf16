#include "generators/pages/DataListPending.h"

#include <stdexcept>

namespace dravona {

// Stub: replaced by the data list generator.
std::string dataListClassText() {
    throw std::runtime_error("The data list class (datalist.php) is not available in this build yet.");
}

}  // namespace dravona
