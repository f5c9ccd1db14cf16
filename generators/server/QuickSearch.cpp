/*
 * Reads the PHP text of quick_search_html() from the common snippets in PhpBody form, unchanged
 * between calls.
 */
#include "generators/TextSlots.h"
#include "generators/server/QuickSearch.h"

#include "generators/server/DoIncCommonText.h"

namespace dravona {

std::string FnQuickSearchHtml() { return fixedText(CommonText("snippets/quick_search_html.php"), TextForm::PhpBody); }

}  // namespace dravona
