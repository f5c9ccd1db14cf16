#include "project/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace dravona {

namespace {

// The folder part of a path ("." for a bare name).
std::string folderOf(const std::string& path) {
    const size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

// Writes `bytes` into a new temporary file for `path` (beside it, or in `tempFolder`), flushed to the
// disk when `flush`. On success `temp` names the file; on failure no file is left.
AtomicWriteResult writeTemporary(const std::string& path, const std::string& bytes, mode_t mode,
                                 const std::string& tempFolder, bool flush, std::string& temp) {
    AtomicWriteResult result;
    std::string pattern;
    if (tempFolder.empty()) {
        std::string slash = path.find('/') == std::string::npos ? "./" : "";
        pattern = slash + path + ".tmp-XXXXXX";
    } else {
        const size_t cut = path.find_last_of('/');
        pattern = tempFolder + "/" + (cut == std::string::npos ? path : path.substr(cut + 1)) + ".tmp-XXXXXX";
    }
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    result.opened = true;
    auto fail = [&](int err) {
        result.error = err;
        ::close(fd);
        ::unlink(name.data());
        return result;
    };
    // mkstemp makes the file 0600; give it the mode a plain creation would.
    mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, mode & ~mask) != 0) return fail(errno);
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
        result.bytesWritten += static_cast<size_t>(n);
    }
    if (flush && ::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        result.error = errno;
        ::unlink(name.data());
        return result;
    }
    temp = name.data();
    return result;
}

// Flushes the whole file system that holds `folder` to the disk: file contents and folder entries.
void flushFileSystem(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        if (::syncfs(fd) != 0) ::sync();
        ::close(fd);
    } else {
        ::sync();
    }
}

}  // namespace

AtomicWriteResult writeFileAtomically(const std::string& path, const std::string& bytes, mode_t mode,
                                      const std::string& tempFolder) {
    std::string temp;
    AtomicWriteResult result = writeTemporary(path, bytes, mode, tempFolder, true, temp);
    if (!result.ok()) return result;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        result.error = errno;
        ::unlink(temp.c_str());
    }
    return result;
}

StagedFiles::~StagedFiles() { discard(); }

AtomicWriteResult StagedFiles::stage(const std::string& path, const std::string& bytes, mode_t mode,
                                     const std::string& stagingFolder) {
    // What would make the rename fail, found now, while the file's writer can still report it.
    AtomicWriteResult result;
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        result.error = EISDIR;
        return result;
    }
    const std::string folder = folderOf(path);
    if (::stat(folder.c_str(), &st) != 0) {
        result.error = errno;
        return result;
    }
    if (!S_ISDIR(st.st_mode)) {
        result.error = ENOTDIR;
        return result;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        result.error = errno;
        return result;
    }
    std::string temp;
    result = writeTemporary(path, bytes, mode, stagingFolder, false, temp);
    if (!result.ok()) return result;
    stagingFolder_ = stagingFolder;
    if (auto it = index_.find(path); it != index_.end()) {
        ::unlink(pending_[it->second].temp.c_str());
        pending_[it->second].temp = temp;
    } else {
        index_.emplace(path, pending_.size());
        pending_.push_back({temp, path});
    }
    return result;
}

std::vector<StagedFiles::Failure> StagedFiles::commit() {
    std::vector<Failure> failures;
    if (pending_.empty()) return failures;
    // One flush of the file system puts every staged content on the disk before any name points
    // at it; a second one, after the renames, puts the new names there. Two flushes of the file
    // system cost less than one flush per folder: each folder's flush waits for a journal commit
    // and a flush of the disk's cache of its own.
    flushFileSystem(stagingFolder_);
    bool renamed = false;
    for (const Pending& p : pending_) {
        if (::rename(p.temp.c_str(), p.target.c_str()) != 0) {
            failures.push_back({p.target, errno});
            ::unlink(p.temp.c_str());
            continue;
        }
        renamed = true;
    }
    pending_.clear();
    index_.clear();
    if (renamed) flushFileSystem(stagingFolder_);
    return failures;
}

void StagedFiles::discard() {
    for (const Pending& p : pending_) ::unlink(p.temp.c_str());
    pending_.clear();
    index_.clear();
}

}  // namespace dravona
