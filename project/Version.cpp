#include "project/Version.h"

namespace dravona {

std::string designerVersion() {
    const std::string full = DRAVONA_VERSION;
    const std::size_t first = full.find('.');
    if (first == std::string::npos) return full;
    const std::size_t second = full.find('.', first + 1);
    return second == std::string::npos ? full : full.substr(0, second);
}

}  // namespace dravona
