#pragma once
// Filling the named slots ({{NAME}}) of the fixed texts that generators are built from.
#include <string>

namespace dravona {

// Replaces the line that holds only `slot` (e.g. "{{PATHS}}") by `lines`: "" removes the line,
// otherwise `lines` is one or more "\n"-ended lines. Throws std::logic_error when the slot is missing.
std::string fillSlotLine(const std::string& text, const std::string& slot, const std::string& lines);

// Replaces every `slot` inside the text by `value`.
std::string fillSlot(const std::string& text, const std::string& slot, const std::string& value);

}  // namespace dravona
