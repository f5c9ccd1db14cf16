#include "generators/TextSlots.h"

#include <stdexcept>

#include "generators/EmbeddedText.h"

namespace dravona {

std::string fixedText(const std::string& path, bool endWithNewline) {
    const std::string_view fixed = embeddedText(path);
    std::string text;
    text.reserve(fixed.size() + 1);
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        if (fixed[i] == '\r' && i + 1 < fixed.size() && fixed[i + 1] == '\n') continue;
        text.push_back(fixed[i]);
    }
    if (endWithNewline && !text.empty() && text.back() != '\n') text.push_back('\n');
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

}  // namespace dravona
