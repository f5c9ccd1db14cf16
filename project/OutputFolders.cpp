#include "project/OutputFolders.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "project/AtomicFile.h"
#include "project/ErrorReport.h"
#include "project/FileWriter.h"
#include "base/TextEscaping.h"
#include "project/Utilities.h"

namespace dravona {

namespace fs = std::filesystem;

bool fileExists(const std::string& path) {
    if (path.empty()) return false;
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FolderLock::FolderLock(const std::string& folder) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    int r;
    while ((r = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r == 0) return;
    busy_ = errno == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

bool folderExists(const std::string& path, bool) {
    // Asked of the file system every time: a folder deleted or made in a shell meanwhile is seen.
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void deleteFile(const std::string& path) {
    if (fileExists(path)) ::unlink(path.c_str());
}

void makeInternalFolders(const std::string& outputFolder, ErrorSink& errors) {
    static const char* const folders[] = {"admin",     "admin/images",          "templates", "images",
                                          "resources", "resources/table_icons", "hooks",     "language"};
    auto complain = [&](const std::error_code& ec) {
        showMessage(errors, "Error " + std::to_string(ec.value()) + ":\r\n" + ec.message() + "\r\nSource: makeInternalFolders(" +
                        outputFolder + ")",
                    MessageIcon::Information);
    };
    for (const char* folder : folders) {
        std::string path = outputFolder + "/" + folder;
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) complain(std::error_code(errno, std::generic_category()));
    }
}

void writeFolderGuards(const std::string& outputFolder, ErrorSink& errors) {
    const std::string guard = "<!-- directory browsing disabled -->";
    // Written with the run's files, whose commit flushes the whole file system: no flush of their
    // own (each would cost as much as the run's).
    for (const char* folder : {"hooks", "admin/images", "templates", "images", "language"}) {
        const std::string path = outputFolder + "/" + folder + "/index.html";
        // A page of the owner's own in its place is theirs to keep.
        if (fileExists(path)) continue;
        if (!folderExists(outputFolder + "/" + folder)) continue;
        AtomicWriteResult r = writeFileAtomically(path, guard, 0666, "", false);
        if (!r.ok())
            showMessage(errors, "Error " + std::to_string(r.error) + ":\r\n" +
                                    std::error_code(r.error, std::generic_category()).message() +
                                    "\r\nSource: writeFolderGuards(" + outputFolder + ")",
                        MessageIcon::Information);
    }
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
        if (folderExists(value)) return value;
    }
    std::string docs = std::string(home) + "/Documents";
    if (folderExists(docs)) return docs;
    return folderExists(home) ? home : "";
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
