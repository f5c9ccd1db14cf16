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
    return {static_cast<int64_t>(st.st_size), statModifiedNs(st), {}};
}

std::string WrittenFiles::writtenDigest(const std::string& rel) const {
    const auto it = files_.find(rel);
    return it == files_.end() ? std::string() : it->second.digest;
}

std::string writtenFileDigest(const std::string& path) {
    try {
        return MD5Class().DigestFileToHexStr(path);
    } catch (...) {
        return {};
    }
}

namespace {

// A digest as the record holds it: 32 upper-case hexadecimal digits.
bool isDigest(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace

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
    // Each line: size, a tab, the time, a tab, the digest, a tab, the path relative to the output
    // folder. A line of a record kept before digests were has no digest: the path follows the time.
    while (std::getline(in, line)) {
        const size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos) continue;
        WrittenFile state;
        try {
            state.size = std::stoll(line.substr(0, a));
            state.modifiedNs = std::stoll(line.substr(a + 1, b - a - 1));
        } catch (...) {
            continue;
        }
        std::string rel = line.substr(b + 1);
        const size_t c = rel.find('\t');
        if (c != std::string::npos && isDigest(rel.substr(0, c))) {
            state.digest = rel.substr(0, c);
            rel = rel.substr(c + 1);
        }
        files_[rel] = std::move(state);
    }
}

WrittenFiles::Since WrittenFiles::stateOf(const std::string& rel) const {
    const auto it = files_.find(rel);
    if (it == files_.end()) return Since::Unknown;
    const std::string path = folder_ + "/" + rel;
    const WrittenFile now = writtenFileState(path);
    if (now.modifiedNs == 0) return Since::Unknown;
    const WrittenFile& recorded = it->second;
    if (now.size != recorded.size || now.modifiedNs != recorded.modifiedNs) return Since::Edited;
    // The size and time are easily kept through an edit (a copy that keeps times, a time set back):
    // the content decides.
    if (recorded.digest.empty()) return Since::AsWritten;
    const std::string digest = writtenFileDigest(path);
    if (digest.empty()) return Since::Unknown;
    return digest == recorded.digest ? Since::AsWritten : Since::Edited;
}

bool writtenByARunSince(const std::string& recordFolder, const std::string& outputFolder, const std::string& rel,
                        int64_t sinceNs) {
    WrittenFiles written(recordFolder, outputFolder);
    written.load();
    return written.stateOf(rel) == WrittenFiles::Since::AsWritten &&
           writtenFileState(outputFolder + "/" + rel).modifiedNs > sinceNs;
}

bool WrittenFiles::recordRun(const GenFileList& files, const std::string& flushedFolder,
                             const std::function<std::optional<WrittenFile>(const std::string& path)>& known,
                             const std::vector<std::string>& alsoWritten) {
    if (path_.empty()) return false;
    for (const std::string& rel : alsoWritten) {
        std::optional<WrittenFile> told = known ? known(folder_ + "/" + rel) : std::nullopt;
        if (!told) continue;
        if (told->digest.empty()) told->digest = writtenFileDigest(folder_ + "/" + rel);
        if (told->modifiedNs != 0 && !told->digest.empty()) files_[rel] = std::move(*told);
    }
    for (const GenFile& f : files) {
        if (f.fname.empty() || !(f.overWrite || !f.fileDate)) continue;
        const std::string path = folder_ + "/" + f.fname;
        std::optional<WrittenFile> told = known ? known(path) : std::nullopt;
        // a ticked file that the run did not write holds what was there before, maybe an owner's edit:
        // it is not recorded as written
        if (known && !told) continue;
        WrittenFile now = told ? *told : writtenFileState(path);
        if (now.modifiedNs != 0 && now.digest.empty()) now.digest = writtenFileDigest(path);
        // A file that is gone, or that cannot be read to tell its content, is not recorded: a later
        // run keeps what it finds there.
        if (now.modifiedNs == 0 || now.digest.empty()) files_.erase(f.fname);
        else files_[f.fname] = std::move(now);
    }
    std::ostringstream out;
    for (const auto& [rel, state] : files_) {
        out << state.size << '\t' << state.modifiedNs << '\t';
        if (!state.digest.empty()) out << state.digest << '\t';
        out << rel << '\n';
    }
    const std::string recordFolder = fs::path(path_).parent_path().string();
    if (!makePrivateFolder(recordFolder)) return false;
    struct stat flushed {}, record {};
    const bool flushFollows = !flushedFolder.empty() && ::stat(flushedFolder.c_str(), &flushed) == 0 &&
                              ::stat(recordFolder.c_str(), &record) == 0 && flushed.st_dev == record.st_dev;
    return writeFileAtomically(path_, out.str(), 0666, "", !flushFollows).ok();
}

}  // namespace dravona
