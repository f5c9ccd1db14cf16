#include "generators/client/ThemeList.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "project/Paths.h"

namespace dravona {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

}  // namespace

std::string themeDisplayName(const std::string& fileName) {
    std::string name = replaceAll(fileName, ".css", "");
    std::replace(name.begin(), name.end(), '-', ' ');
    std::replace(name.begin(), name.end(), '_', ' ');
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

bool isSkippedThemeFile(const std::string& fileName) {
    static const char* const kSkipped[] = {"bootstrap_compact.css", "bootstrap_RTL.css", "amelia.css",
                                           "lumen.css",             "rtl.css",           "bootstrap-theme.css"};
    for (const char* s : kSkipped)
        if (fileName == s) return true;
    return false;
}

std::vector<std::string> listThemeFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return files;
    for (const fs::directory_entry& entry : it) {
        std::error_code typeEc;
        if (!entry.is_regular_file(typeEc)) continue;
        const std::string name = entry.path().filename().string();
        if (name.size() < 4 || lower(name.substr(name.size() - 4)) != ".css") continue;
        if (isSkippedThemeFile(name)) continue;
        files.push_back(name);
    }
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lower(a), lb = lower(b);
        return la != lb ? la < lb : a < b;
    });
    return files;
}

ThemeList loadThemeList() {
    ThemeList list;
    list.themeFiles = listThemeFiles(installationFolder() + "/files/resources/initializr/css/");
    for (const std::string& f : list.themeFiles) list.themeNames.push_back(themeDisplayName(f));
    return list;
}

}  // namespace dravona
