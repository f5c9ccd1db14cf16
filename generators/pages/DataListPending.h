#pragma once
// The text of datalist.php (the data list class of the generated application) comes with the data
// list generator, which is not part of the program yet.
#include <optional>
#include <string>

namespace dravona {

// The whole text of datalist.php, saved unchanged; none while the data list generator is not part
// of the program, so that no incomplete datalist.php is ever written.
std::optional<std::string> dataListClassText();

}  // namespace dravona
