/*
 * Loads fixed setup texts and fills their "{{NAME}}" slots. The filling is one pass from left to
 * right that copies plain characters and swaps each slot for its value, while a record of used
 * names lets it check texts and values against each other in both directions.
 */
#include "generators/server/SetupText.h"

#include "generators/TextSlots.h"

#include <map>
#include <stdexcept>

#include "generators/EmbeddedText.h"

namespace dravona {

std::string setupTextFile(const std::string& name) {
    std::string text = fixedText("generators/server/text/setup/" + name);
    return text;
}

namespace {
// Length of the slot name at `pos` ("{{" + capitals and underscores + "}}"), 0 when none starts there.
std::size_t slotLength(const std::string& text, std::size_t pos) {
    // For "{{AB}}" at 0 the scan stops at 4 and the result is 6. "{{}}", digits and lower-case
    // names give 0 and stay plain text.
    if (text.compare(pos, 2, "{{") != 0) return 0;
    std::size_t i = pos + 2;
    while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || text[i] == '_')) ++i;
    if (i == pos + 2 || text.compare(i, 2, "}}") != 0) return 0;
    return i + 2 - pos;
}
}  // namespace

std::string fillSlots(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    std::map<std::string, const std::string*> byName;
    std::map<std::string, bool> used;
    for (const auto& [name, value] : values) {
        // Points into `values`, which outlives the call; for a repeated name the last value wins.
        byName[name] = &value;
        used[name] = false;
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = slotLength(text, i);
        if (n == 0) {
            out.push_back(text[i++]);
            continue;
        }
        // Drops the two braces on either side, hence 2 and 4.
        const std::string name = text.substr(i + 2, n - 4);
        auto it = byName.find(name);
        if (it == byName.end()) throw std::logic_error("slot {{" + name + "}} left unfilled");
        // The value goes straight to the output and is not scanned again, so a "{{X}}" inside it
        // stays as it is.
        out += *it->second;
        used[name] = true;
        i += n;
    }
    for (const auto& [name, wasUsed] : used)
        if (!wasUsed) throw std::logic_error("text has no slot {{" + name + "}}");
    return out;
}

}  // namespace dravona
