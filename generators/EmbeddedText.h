#pragma once
// Fixed texts compiled into the program from the `text/` folders beside the generators.
#include <map>
#include <string>
#include <string_view>

namespace dravona {

// Path relative to the source root, e.g. "generators/server/text/db.php". Throws std::out_of_range.
std::string_view embeddedText(const std::string& path);
const std::map<std::string, std::string_view>& embeddedTexts();

}  // namespace dravona
