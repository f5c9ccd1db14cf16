#include "generation/WrittenFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "generation/GenFiles.h"
#include "project/AtomicFile.h"
#include "project/MD5.h"
#include "project/Paths.h"

namespace dravona {

namespace fs = std::filesystem;

std::string writtenFilesFolder() { return cacheFolder() + "/written-files"; }

WrittenFile writtenFileState(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

WrittenFiles::WrittenFiles(std::string recordFolder, const std::string& outputFolder) : folder_(outputFolder) {
    if (recordFolder.empty()) return;
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(outputFolder, ec);
    if (ec) canonical = fs::absolute(outputFolder, ec);
    path_ = recordFolder + "/" + MD5Class().DigestStrToHexStr(canonical.string()) + ".txt";
}

void WrittenFiles::load() {
    files_.clear();
    if (path_.empty()) return;
    std::ifstream in(path_, std::ios::binary);
    std::string line;
    // Each line: size, a tab, the time, a tab, the path relative to the output folder.
    while (std::getline(in, line)) {
        const size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos) continue;
        try {
            files_[line.substr(b + 1)] = {std::stoll(line.substr(0, a)), std::stoll(line.substr(a + 1, b - a - 1))};
        } catch (...) {
        }
    }
}

WrittenFiles::Since WrittenFiles::stateOf(const std::string& rel) const {
    const auto it = files_.find(rel);
    if (it == files_.end()) return Since::Unknown;
    const WrittenFile now = writtenFileState(folder_ + "/" + rel);
    if (now.modifiedNs == 0) return Since::Unknown;
    return now == it->second ? Since::AsWritten : Since::Edited;
}

bool WrittenFiles::recordRun(const GenFileList& files, const std::string& flushedFolder,
                             const std::function<std::optional<WrittenFile>(const std::string& path)>& known) {
    if (path_.empty()) return false;
    for (const GenFile& f : files) {
        if (f.fname.empty() || !(f.overWrite || !f.fileDate)) continue;
        const std::string path = folder_ + "/" + f.fname;
        std::optional<WrittenFile> told = known ? known(path) : std::nullopt;
        const WrittenFile now = told ? *told : writtenFileState(path);
        if (now.modifiedNs == 0) files_.erase(f.fname);
        else files_[f.fname] = now;
    }
    std::ostringstream out;
    for (const auto& [rel, state] : files_) out << state.size << '\t' << state.modifiedNs << '\t' << rel << '\n';
    const std::string recordFolder = fs::path(path_).parent_path().string();
    if (!makePrivateFolder(recordFolder)) return false;
    struct stat flushed {}, record {};
    const bool flushFollows = !flushedFolder.empty() && ::stat(flushedFolder.c_str(), &flushed) == 0 &&
                              ::stat(recordFolder.c_str(), &record) == 0 && flushed.st_dev == record.st_dev;
    return writeFileAtomically(path_, out.str(), 0666, "", !flushFollows).ok();
}

}  // namespace dravona
