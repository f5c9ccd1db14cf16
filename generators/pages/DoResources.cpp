#include "generators/pages/DoResources.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/pages/FrameCommon.h"
#include "model/MyDB.h"
#include "project/OutputFolders.h"
#include "project/Paths.h"

namespace dravona {

namespace fs = std::filesystem;

const std::vector<std::string>& resourceFolderNames() {
    static const std::vector<std::string> names{"csv",       "datepicker", "images", "initializr",
                                                "jquery",    "select2",    "table_icons", "timepicker",
                                                "moment",    "bootstrap-datetimepicker", "lib", "hotkeys"};
    return names;
}

const std::vector<std::string>& fixedTableIconFiles() {
    static const std::vector<std::string> names{"administrator.png", "index.html", "license.txt"};
    return names;
}

bool isInstalledTableIcon(const std::string& iconsFolder, const std::string& icon) {
    return isBareFileName(icon) && fileExists(iconsFolder + "/" + icon);
}

namespace {

// Copies one file over the destination; false when the file system refuses.
bool copyFileOver(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

// Copies the tree below `from` onto `to`, going on past entries that cannot be copied.
bool copyTree(const fs::path& from, const fs::path& to) {
    bool ok = true;
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return false;
    fs::directory_iterator it(from, ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) return false;
        const fs::path target = to / it->path().filename();
        std::error_code sec;
        if (it->is_directory(sec)) ok = copyTree(it->path(), target) && ok;
        else if (it->is_regular_file(sec)) ok = copyFileOver(it->path(), target) && ok;
    }
    return ok;
}

}  // namespace

bool copyResourceFolder(const std::string& filesFolder, const std::string& outputFolder, const std::string& folder,
                        const std::vector<std::string>& tableIcons) {
    if (!isBareFileName(folder)) throw std::runtime_error("Not a resource folder name: \"" + folder + "\"");
    const fs::path source = fs::path(filesFolder) / "resources" / folder;
    const fs::path target = fs::path(outputFolder) / "resources" / folder;
    std::error_code ec;
    if (!fs::is_directory(source, ec))
        throw std::runtime_error("Path not found: the installation has no folder " + source.string() +
                                 " (DoResources(\"" + folder + "\"))");

    if (folder != "table_icons") return copyTree(source, target);

    bool ok = true;
    fs::create_directories(target, ec);
    if (ec) return false;
    for (const std::string& icon : tableIcons) {
        if (icon.empty() || !isInstalledTableIcon(source.string(), icon)) continue;  // passed over silently
        ok = copyFileOver(source / icon, target / icon) && ok;
    }
    for (const std::string& name : fixedTableIconFiles()) ok = copyFileOver(source / name, target / name) && ok;
    return ok;
}

void DoResources(const std::string& folder) {
    generationLog().add("Copying " + folder + " files ...");
    std::vector<std::string> icons;
    if (folder == "table_icons" && db)
        for (const MyTable& table : db->Tables) icons.push_back(table.tableIcon);
    const bool ok = copyResourceFolder(installationFolder() + "/files", Folder, folder, icons);
    if (ok) generationLog().completeLast(" Done.", doneColour, false, false);
    else generationLog().completeLast(" Failed.", failedColour, false, false);
}

}  // namespace dravona
