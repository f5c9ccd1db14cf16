#include "generators/server/QuickSearch.h"

#include "generators/server/DoIncCommonText.h"

namespace dravona {

std::string FnQuickSearchHtml() { return commonPiece("snippets/quick_search_html.php"); }

}  // namespace dravona
