#include "project/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace dravona {

namespace fs = std::filesystem;

namespace {
std::string& installationOverride() {
    static std::string folder;
    return folder;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/tmp";
}

std::string xdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // The XDG rules ignore relative paths.
    if (value && *value == '/') return std::string(value) + "/dravona";
    return homeFolder() + "/" + fallback + "/dravona";
}
}  // namespace

std::string installationFolder() {
    if (!installationOverride().empty()) return installationOverride();
    if (const char* home = std::getenv("DRAVONA_HOME"); home && *home) {
        std::string h = home;
        while (h.size() > 1 && h.back() == '/') h.pop_back();
        return h;
    }
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "installation";
    return (exe.parent_path() / "installation").string();
}

void setInstallationFolder(const std::string& folder) { installationOverride() = folder; }

std::string configFolder() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string cacheFolder() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }

bool makePrivateFolder(const std::string& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    fs::path p(folder);
    if (p.has_parent_path() && p.parent_path() != p) makePrivateFolder(p.parent_path().string());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return fs::is_directory(folder, ec);
}

}  // namespace dravona
