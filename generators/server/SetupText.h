#pragma once
// Shared helpers of the generators of db.php, settings-manager.php, definitions.php and setup.php.
#include <string>
#include <utility>
#include <vector>

namespace dravona {

// The fixed text generators/server/text/setup/<name>, with "\n" line ends whatever the checkout has.
std::string setupTextFile(const std::string& name);

// Replaces every "{{NAME}}" by its value. A slot of the text without a value, or a value without
// its slot, is a fault of the generator and throws std::logic_error.
std::string fillSlots(std::string text, const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace dravona
