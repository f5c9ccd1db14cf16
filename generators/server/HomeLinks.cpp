#include "generators/server/HomeLinks.h"

#include "generators/server/DoIncCommonText.h"

namespace dravona {

std::string FnGetHomeLinks() { return commonPiece("snippets/get_home_links.php"); }
std::string FnPrepareUploadedFile() { return commonPiece("snippets/PrepareUploadedFile.php"); }

}  // namespace dravona
