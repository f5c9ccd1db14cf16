#pragma once
// The resource folders that every generated application carries: copies of the installation's
// files/resources/<folder> into resources/<folder> of the output folder. They always overwrite,
// whatever the run's overwrite mode.
#include <string>
#include <vector>

#include "project/AtomicFile.h"

namespace dravona {

class RunContext;

// The twelve folders, in the order in which the generation run copies them.
const std::vector<std::string>& resourceFolderNames();

// The files of the icon folder that every application gets besides the icons its tables use.
const std::vector<std::string>& fixedTableIconFiles();

// True when `icon` may be copied from `iconsFolder`: a bare file name (no folder part) of a file
// that exists there. Other names, such as "../../lib/x.php", are passed over.
bool isInstalledTableIcon(const std::string& iconsFolder, const std::string& icon);

// Copies one resource folder from `filesFolder` (the installation's files folder) into
// `outputFolder`. For "table_icons" only `tableIcons` that pass isInstalledTableIcon are copied,
// then the fixed icon-folder files; any other folder is copied whole, with its subfolders, over
// what is there (files only in the output stay), each file copied whole through `copy` (the
// run's staged copier), else to a temporary name and renamed. A file that cannot be copied does not stop the
// others; the answer is then false, and `failure` (when given) names the first path that failed
// and the system's reason. Throws std::runtime_error when the installation lacks the folder
// (nothing is copied then).
bool copyResourceFolder(const std::string& filesFolder, const std::string& outputFolder, const std::string& folder,
                        const std::vector<std::string>& tableIcons, const FileCopy& copy = {},
                        std::string* failure = nullptr);

// Logs "Copying <folder> files ...", copies the folder from the installation into the run's output
// folder (table icons: those of the project's tables) and completes the entry with " Done." or
// " Failed (<path>: <reason>)." naming the first file or folder that could not be copied. Every file is replaced whole, through the run's temporary folder.
void DoResources(RunContext& ctx, const std::string& folder);

}  // namespace dravona
