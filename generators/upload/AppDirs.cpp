#include "generators/upload/AppDirs.h"

#include <algorithm>
#include <filesystem>

#include "project/Utilities.h"

namespace dravona {

std::vector<std::string> appDirsFor(const AppLanguages& languages) {
    std::vector<std::string> dirs = {"", "admin", "admin/images", "hooks", "images", "templates", "resources"};
    const std::vector<std::string> resources = {
        "resources/bootstrap-datetimepicker", "resources/csv", "resources/datepicker", "resources/datepicker/css",
        "resources/datepicker/js", "resources/datepicker/js/lang", "resources/datepicker/media", "resources/hotkeys",
        "resources/images", "resources/initializr", "resources/initializr/css", "resources/initializr/fonts",
        "resources/initializr/img", "resources/initializr/js", "resources/initializr/js/vendor", "resources/jquery",
        "resources/jquery/js", "resources/lib", "resources/lib/PHPMailer", "resources/lib/PHPMailer/PHPMailer",
        "resources/moment", "resources/select2", "resources/table_icons", "resources/timepicker"};
    std::vector<std::string> languageDirs = {"language"};
    for (const auto& [code, name] : languages) languageDirs.push_back("language/" + code);
    return mergeArrays(mergeArrays(dirs, resources), languageDirs);
}

std::vector<std::string> appDirsIn(const std::string& appFolder, const AppLanguages& languages) {
    namespace fs = std::filesystem;
    std::vector<std::string> dirs = appDirsFor(languages);
    if (appFolder.empty()) return dirs;
    // A language folder that the application lacks is not one of its folders: the server's copy
    // of the uploader would make it, empty.
    std::erase_if(dirs, [&appFolder](const std::string& d) {
        std::error_code ec;
        return d.starts_with("language/") && !fs::is_directory(fs::path(appFolder) / d, ec);
    });
    const auto leftOut = [](const std::string& rel, const std::string& name) {
        if (name.empty() || name[0] == '.') return true;
        for (const std::string& exclusion : uploadExclusions()) {
            const std::string folder = exclusion.back() == '/' ? exclusion.substr(0, exclusion.size() - 1) : exclusion;
            if (rel == folder || name == folder) return true;
        }
        return false;
    };
    std::vector<std::string> found;
    for (const std::string tree : {"admin", "hooks", "images", "resources", "templates", "language"}) {
        std::error_code ec;
        const fs::path root = fs::path(appFolder) / tree;
        if (!fs::is_directory(root, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code e;
            if (!it->is_directory(e) || it->is_symlink(e)) continue;
            // Lexically: the walk is below `root` already, and the file system needs no asking.
            const std::string rel = tree + "/" + it->path().lexically_relative(root).generic_string();
            if (leftOut(rel, it->path().filename().string())) {
                it.disable_recursion_pending();
                continue;
            }
            found.push_back(rel);
        }
    }
    // Sorted, a parent comes before its children.
    std::sort(found.begin(), found.end());
    for (const std::string& folder : found)
        if (!inArray(dirs, folder)) dirs.push_back(folder);
    return dirs;
}

const std::vector<std::string>& uploadExclusions() {
    static const std::vector<std::string> list = {"setup.md5", "config.php", ".git", ".gitignore", ".htaccess",
                                                  "file-uploader.php", "import-csv/", "plugins", "admin/backups",
                                                  "admin/csv"};
    return list;
}

}  // namespace dravona
