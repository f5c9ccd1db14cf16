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

std::string fillSlotLine(const std::string& text, const std::string& slot, const std::string& lines) {
    const std::string line = slot + "\n";
    std::size_t pos = text.find(line);
    while (pos != std::string::npos && pos != 0 && text[pos - 1] != '\n') pos = text.find(line, pos + 1);
    if (pos == std::string::npos) throw std::logic_error("The fixed text has no line " + slot);
    return text.substr(0, pos) + lines + text.substr(pos + line.size());
}

std::string fillSlot(const std::string& text, const std::string& slot, const std::string& value) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t pos; (pos = text.find(slot, from)) != std::string::npos; from = pos + slot.size())
        out.append(text, from, pos - from).append(value);
    return out.append(text, from, std::string::npos);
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
