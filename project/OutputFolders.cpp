#include "project/OutputFolders.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "project/AtomicFile.h"
#include "project/ErrorReport.h"
#include "project/FileWriter.h"
#include "project/TextEscaping.h"
#include "project/Utilities.h"

namespace dravona {

namespace fs = std::filesystem;

bool fileExists(const std::string& path) {
    if (path.empty()) return false;
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const std::string& path, bool noCache) {
    const std::string key = "isDir:" + path;
    if (!noCache) {
        CacheValue cached = cacheValue(key);
        if (auto* b = std::get_if<bool>(&cached)) return *b;
    }
    struct stat st{};
    bool exists = !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    cacheValue(key, exists, true);
    return exists;
}

void deleteFile(const std::string& path) {
    if (fileExists(path)) ::unlink(path.c_str());
}

namespace {

bool hasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// Copies one file through a temporary file beside the target, so a failed copy keeps the old one.
void copyOneFile(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) throw std::system_error(errno ? errno : ENOENT, std::generic_category(), from.string());
    std::ostringstream data;
    data << in.rdbuf();
    if (in.bad()) throw std::system_error(EIO, std::generic_category(), from.string());
    struct stat st{};
    mode_t mode = ::stat(from.c_str(), &st) == 0 ? (st.st_mode & 0777) | 0600 : 0666;
    AtomicWriteResult r = writeFileAtomically(to.string(), data.str(), mode);
    if (!r.ok()) throw std::system_error(r.error, std::generic_category(), to.string());
}

// Whether an existing destination file may be replaced; throws when the list has no entry for it.
bool mayReplace(const std::string& destination) {
    if (overwriteMode == 1) return true;
    std::string prefix = Folder + "/";
    const GenFile* file = nullptr;
    if (destination.compare(0, prefix.size(), prefix) == 0) file = genFiles.find(destination.substr(prefix.size()));
    if (!file) throw std::runtime_error("Not in the list of generated files: " + destination);
    return file->overWrite;
}

}  // namespace

void copyResource(const std::string& source, const std::string& destination, bool logEntry) {
    try {
        fs::path src(source);
        std::string pattern = src.filename().string();
        if (hasWildcard(pattern)) {
            // A pattern copies every matching file of its folder into the destination folder.
            if (pattern == "*.*") pattern = "*";
            if (!fs::is_directory(destination)) throw std::system_error(ENOTDIR, std::generic_category(), destination);
            bool any = false;
            for (const auto& entry : fs::directory_iterator(src.parent_path())) {
                if (!entry.is_regular_file()) continue;
                std::string name = entry.path().filename().string();
                if (::fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) != 0) continue;
                copyOneFile(entry.path(), fs::path(destination) / name);
                any = true;
            }
            if (!any) throw std::system_error(ENOENT, std::generic_category(), source);
        } else {
            if (fileExists(destination) && !mayReplace(destination)) {
                logSkipped(logEntry);
                return;
            }
            copyOneFile(src, destination);
        }
        if (logEntry) generationLog().completeLast(" Done.", doneColour, false, false);
    } catch (const std::exception&) {
        if (logEntry) generationLog().completeLast(" Failed.", failedColour, true, false);
    }
}

void makeInternalFolders(const std::string& outputFolder) {
    static const char* const folders[] = {"admin",     "admin/images",          "templates", "images",
                                          "resources", "resources/table_icons", "hooks",     "language"};
    auto complain = [&](const std::error_code& ec) {
        showMessage("Error " + std::to_string(ec.value()) + ":\r\n" + ec.message() + "\r\nSource: makeInternalFolders(" +
                        outputFolder + ")",
                    MessageIcon::Information);
    };
    for (const char* folder : folders) {
        std::string path = outputFolder + "/" + folder;
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) complain(std::error_code(errno, std::generic_category()));
        folderExists(path, true);
    }
    const std::string guard = "<!-- directory browsing disabled -->";
    auto writeGuard = [&](const std::string& folder) {
        std::string path = outputFolder + "/" + folder + "/index.html";
        AtomicWriteResult r = writeFileAtomically(path, guard);
        if (!r.ok()) complain(std::error_code(r.error, std::generic_category()));
    };
    if (!fileExists(outputFolder + "/hooks/index.html")) writeGuard("hooks");
    for (const char* folder : {"admin/images", "templates", "images", "language"}) writeGuard(folder);
}

std::string GetDocsFolder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    // The documents folder of the user's XDG folder list, else ~/Documents, else the home folder.
    std::string configHome;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') configHome = x;
    else configHome = std::string(home) + "/.config";
    std::ifstream dirs(configHome + "/user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
        if (line.rfind("XDG_DOCUMENTS_DIR=", 0) != 0) continue;
        std::string value = line.substr(18);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        value = replaceAll(value, "$HOME", home);
        if (folderExists(value, true)) return value;
    }
    std::string docs = std::string(home) + "/Documents";
    if (folderExists(docs, true)) return docs;
    return folderExists(home, true) ? home : "";
}

std::string getTempFolder() {
    std::error_code ec;
    fs::path p = fs::temp_directory_path(ec);
    if (ec) return "";
    std::string s = p.string();
    if (s.empty()) return "";
    if (s.back() != '/') s += '/';
    return s;
}

std::string parentFolderOf(const std::string& path) {
    if (path.empty() || !fileExists(path)) return "";
    fs::path p(path);
    if (p.filename().string().rfind('.', 0) == 0) return "";  // hidden files do not count
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

}  // namespace dravona
