#include "generators/pages/FrameCommon.h"

#include <stdexcept>

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "project/EmbeddedText.h"
#include "project/FileWriter.h"

namespace dravona {

std::string frameText(const std::string& name) {
    const std::string_view fixed = embeddedText("generators/pages/text/frame/" + name);
    std::string text;
    text.reserve(fixed.size());
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        if (fixed[i] == '\r' && i + 1 < fixed.size() && fixed[i + 1] == '\n') continue;
        text.push_back(fixed[i]);
    }
    return text;
}

void saveGeneratedFile(const std::string& relPath, const std::string& text) {
    generationLog().add("Generating " + relPath + " ...");
    SaveFile(Folder + "/" + relPath, relPath, text, true);
}

bool isBareFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace dravona
