#include "project/ProjectContext.h"

namespace dravona {

namespace {
std::string& outputFolderSlot() {
    static std::string folder;
    return folder;
}
}  // namespace

void setProjectOutputFolder(const std::string& folder) { outputFolderSlot() = folder; }
const std::string& projectOutputFolder() { return outputFolderSlot(); }

}  // namespace dravona
