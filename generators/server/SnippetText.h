#pragma once
// Reading the fixed texts of the PHP function snippets.
#include <string>

namespace dravona {

// The text of generators/server/text/snippets/<name>.php: its first line "<?php" (which only makes
// the file itself valid PHP) removed and every line ending in "\n".
std::string snippetFile(const std::string& name);

// Replaces the line that holds only `slot` (for example "{{SCHEMA}}") by `lines`, which is either
// empty (the slot line disappears) or a run of lines each ending in "\n". Throws
// std::logic_error when the text holds no such line.
std::string fillSlotLine(const std::string& text, const std::string& slot, const std::string& lines);

}  // namespace dravona
