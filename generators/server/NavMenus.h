#pragma once
// The table-group menus of the navigation bar: NavMenus() of incCommon.php.
#include <string>

namespace dravona {

// The text of the PHP function NavMenus($options = []).
std::string FnNavMenus();

}  // namespace dravona
