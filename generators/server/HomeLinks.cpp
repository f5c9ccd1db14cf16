/*
 * Fetches two independent PHP function texts from the common snippets in PhpBody form; neither
 * depends on the other or on the project.
 */
#include "generators/TextSlots.h"
#include "generators/server/HomeLinks.h"

#include "generators/server/DoIncCommonText.h"

namespace dravona {

std::string FnGetHomeLinks() { return fixedText(CommonText("snippets/get_home_links.php"), TextForm::PhpBody); }
std::string FnPrepareUploadedFile() { return fixedText(CommonText("snippets/PrepareUploadedFile.php"), TextForm::PhpBody); }

}  // namespace dravona
