#pragma once
// The fixed texts that generators are built from: reading them, and filling their named slots
// ({{NAME}}).
#include <string>

namespace dravona {

// The fixed text compiled in from `path` (relative to the source root, e.g.
// "generators/server/text/setup/db.php") with "\n" line ends, whatever the checkout did to them.
// With `endWithNewline` a text that does not end in "\n" gets one.
std::string fixedText(const std::string& path, bool endWithNewline = false);

// Replaces the line that holds only `slot` (e.g. "{{PATHS}}") by `lines`: "" removes the line,
// otherwise `lines` is one or more "\n"-ended lines. Throws std::logic_error when the slot is missing.
std::string fillSlotLine(const std::string& text, const std::string& slot, const std::string& lines);

// Replaces every `slot` inside the text by `value`.
std::string fillSlot(const std::string& text, const std::string& slot, const std::string& value);

}  // namespace dravona
