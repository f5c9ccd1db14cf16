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
// The ten upload exclusions ("config.php", "plugins", "admin/backups", ...).
const std::vector<std::string>& uploadExclusions();

// The program-wide lists, rebuilt from the installation's languages by InitAppDirs.
extern std::vector<std::string> appDirs;
extern std::vector<std::string> uploadExcludes;
void InitAppDirs();

}  // namespace dravona
