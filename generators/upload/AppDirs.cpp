#include "generators/upload/AppDirs.h"

#include "project/Utilities.h"

namespace dravona {

std::vector<std::string> appDirs;
std::vector<std::string> uploadExcludes;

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

const std::vector<std::string>& uploadExclusions() {
    static const std::vector<std::string> list = {"setup.md5", "config.php", ".git", ".gitignore", ".htaccess",
                                                  "file-uploader.php", "import-csv/", "plugins", "admin/backups",
                                                  "admin/csv"};
    return list;
}

void InitAppDirs() {
    appDirs = appDirsFor(getAppLanguages());
    uploadExcludes = uploadExclusions();
}

}  // namespace dravona
