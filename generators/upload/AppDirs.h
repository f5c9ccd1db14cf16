#pragma once
// The folders of a generated application and the paths that an upload never touches. The upload
// script carries both lists, and the uploader's file list checks local files against them.
#include <string>
#include <vector>

#include "project/UploadLog.h"

namespace dravona {

// The application's folders relative to its root, "/" between folder names, the root as "": the
// fixed folders, then "language" and one "language/<code>" per language of `languages` in its order.
std::vector<std::string> appDirsFor(const AppLanguages& languages);
// The folders of `appDirsFor` but the "language/<code>" folders that `appFolder` lacks (the generated
// application has folders for the languages it holds only), then every other folder that the application folder `appFolder` really
// holds below its trees ("admin", "hooks", "images", "resources", "templates", "language"), parents
// before their children, such as the nested folders of the libraries in "resources/lib". Folders that
// an upload leaves out ("admin/backups", dot folders, ...) stay out, with everything below them.
std::vector<std::string> appDirsIn(const std::string& appFolder, const AppLanguages& languages);
// The ten upload exclusions ("config.php", "plugins", "admin/backups", ...).
const std::vector<std::string>& uploadExclusions();

}  // namespace dravona
