#include "generators/server/DoIncCommonText.h"

#include "generators/TextSlots.h"

#include <stdexcept>

#include "generation/GenerationLog.h"
#include "generators/EmbeddedText.h"

namespace dravona {

std::string commonText(const std::string& name) {
    std::string text = fixedText("generators/server/text/common/" + name);
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
    return text;
}

std::string commonPiece(const std::string& name) {
    std::string text = commonText(name);
    if (text.rfind("<?php\n", 0) == 0) text.erase(0, 6);
    return text;
}

void fillSlot(std::string& text, const std::string& name, const std::string& value) {
    const std::string slot = "{{" + name + "}}";
    std::size_t pos = text.find(slot);
    if (pos == std::string::npos) throw std::logic_error("no slot " + slot + " in the fixed text");
    while (pos != std::string::npos) {
        text.replace(pos, slot.size(), value);
        pos = text.find(slot, pos + value.size());
    }
}

void logTableFailures(GenerationLog& log, const std::string& relPath, const std::vector<TableFailure>& failures) {
    for (const TableFailure& f : failures) {
        log.add("Generating " + relPath + " for table " + f.table + " ...");
        log.completeLast(" Failed (" + f.reason + ")", failedColour, true, true);
    }
}

}  // namespace dravona
