#pragma once
// Snippet texts that the generators of settings-manager.php and setup.php append, until the
// snippet library is in. Replaced by generators/server/Snippets.h at integration, then deleted.
#include <string>

namespace dravona {

// latest_jquery(): the newest jquery*.min.js of resources/jquery/js, after a 57-rule.
std::string FnLatestJquery();

}  // namespace dravona
