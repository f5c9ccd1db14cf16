#pragma once
// The text of datalist.php (the data list class of the generated application) comes with the data
// list generator, which is not part of the program yet.
#include <string>

namespace dravona {

// The whole text of datalist.php, saved unchanged. Until the data list generator lands this throws
// std::runtime_error, so that no incomplete datalist.php is written.
std::string dataListClassText();

}  // namespace dravona
