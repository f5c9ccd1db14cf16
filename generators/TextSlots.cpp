#include "generators/TextSlots.h"

#include <stdexcept>

namespace dravona {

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
