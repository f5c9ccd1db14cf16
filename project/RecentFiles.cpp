#include "project/RecentFiles.h"

#include "project/OutputFolders.h"
#include "project/Settings.h"

namespace dravona {

std::string shortRecentPath(const std::string& path) {
    if (path.size() <= 40) return path;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    const std::string name = path.substr(slash + 1);
    if (name.size() >= 36) return name;
    return path.substr(0, 36 - name.size()) + ".../" + name;
}

std::string recentMenuCaption(int n, const std::string& path) {
    return "&" + std::to_string(n + 1) + " " + shortRecentPath(path);
}

std::string lastExistingProject(ProgramSettings& settings, int& index) {
    index = -1;
    for (int n = 0; n < 10; ++n) {
        const std::string candidate = settings.RegisteryGetSetting("recentFile" + std::to_string(n), "");
        if (!candidate.empty() && fileExists(candidate)) {
            index = n;
            return candidate;
        }
    }
    return "";
}

std::string shortStartPath(const std::string& path) {
    if (path.size() <= 50) return path;
    return path.substr(0, 10) + "..." + path.substr(path.size() - 37);
}

}  // namespace dravona
