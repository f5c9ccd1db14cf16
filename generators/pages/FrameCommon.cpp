#include "generators/pages/FrameCommon.h"

#include "generators/TextSlots.h"

#include <stdexcept>

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "project/EmbeddedText.h"
#include "project/FileWriter.h"

namespace dravona {

std::string frameText(const std::string& name) {
    std::string text = fixedText("generators/pages/text/frame/" + name);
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
