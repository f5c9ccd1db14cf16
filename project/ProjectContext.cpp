#include "project/ProjectContext.h"

namespace dravona {

namespace {
std::string& encodingSlot() {
    static std::string encoding = "UTF-8";
    return encoding;
}
std::string& outputFolderSlot() {
    static std::string folder;
    return folder;
}
}  // namespace

void setWriterEncoding(const std::string& charEncoding) { encodingSlot() = charEncoding; }
const std::string& writerEncoding() { return encodingSlot(); }

void setProjectOutputFolder(const std::string& folder) { outputFolderSlot() = folder; }
const std::string& projectOutputFolder() { return outputFolderSlot(); }

}  // namespace dravona
