/*
 * Reads the PHP text of NavMenus() from the common snippets in PhpBody form.
 */
#include "generators/TextSlots.h"
#include "generators/server/NavMenus.h"

#include "generators/server/DoIncCommonText.h"

namespace dravona {

std::string FnNavMenus() { return fixedText(CommonText("snippets/NavMenus.php"), TextForm::PhpBody); }

}  // namespace dravona
