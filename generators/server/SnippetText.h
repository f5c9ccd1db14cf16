#pragma once
// Reading the fixed texts of the PHP function snippets.
#include <string>

#include "generators/TextSlots.h"

namespace dravona {

// The text of generators/server/text/snippets/<name>.php: its first line "<?php" (which only makes
// the file itself valid PHP) removed and every line ending in "\n".
std::string snippetFile(const std::string& name);

}  // namespace dravona
