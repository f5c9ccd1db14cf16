#include "generators/server/NavMenus.h"

#include "generators/server/DoIncCommonText.h"

namespace dravona {

std::string FnNavMenus() { return commonPiece("snippets/NavMenus.php"); }

}  // namespace dravona
