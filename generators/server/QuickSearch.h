#pragma once
// The quick search box of the table views: quick_search_html() of incCommon.php.
#include <string>

namespace dravona {

// The text of the PHP function quick_search_html($search_term, $label, $separate_dv = true).
std::string FnQuickSearchHtml();

}  // namespace dravona
