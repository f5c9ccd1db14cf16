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

// Writes all of `size` bytes at `p` to `fd`; on failure the errno, with `written` telling how far
// it got.
int writeAll(int fd, const char* p, size_t size, size_t& written) {
    size_t left = size;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<size_t>(n);
        written += static_cast<size_t>(n);
    }
    return 0;
}

// Writes `bytes` into a new temporary file for `path` (beside it, or in `tempFolder`), flushed to
// the disk. On success `temp` names the file; on failure no file is left.
AtomicWriteResult writeTemporary(const std::string& path, const std::string& bytes, mode_t mode,
                                 const std::string& tempFolder, std::string& temp, bool flush = true) {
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
    if (int err = writeAll(fd, bytes.data(), bytes.size(), result.bytesWritten)) return fail(err);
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
                                      const std::string& tempFolder, bool flush) {
    std::string temp;
    AtomicWriteResult result = writeTemporary(path, bytes, mode, tempFolder, temp, flush);
    if (!result.ok()) return result;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        result.error = errno;
        ::unlink(temp.c_str());
    }
    return result;
}

StagedFiles::~StagedFiles() { discard(); }

AtomicWriteResult StagedFiles::checkTarget(const std::string& path, bool targetMissing) {
    // What would make the rename fail, found now, while the file's writer can still report it.
    AtomicWriteResult result;
    struct stat st{};
    if (!targetMissing && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        result.error = EISDIR;
        return result;
    }
    // A folder found fit once stays so for the run (the commit reports one that changed since).
    std::string folder = folderOf(path);
    if (fitFolders_.count(folder)) return result;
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
    fitFolders_.insert(std::move(folder));
    return result;
}

int StagedFiles::createTemporary(const std::string& stagingFolder, mode_t mode, std::string& temp) {
    // The staging folder is private to the run: a plain numbered name is enough, taken with O_EXCL
    // so that a name in use (another run in the same folder) is passed over. The mode is that of
    // a plain creation (the umask applies).
    for (;;) {
        temp = stagingFolder + "/" + std::to_string(++lastTemporary_) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
}

void StagedFiles::keep(const std::string& path, const std::string& stagingFolder, std::string temp) {
    stagingFolder_ = stagingFolder;
    if (auto it = index_.find(path); it != index_.end()) {
        ::unlink(pending_[it->second].temp.c_str());
        pending_[it->second].temp = std::move(temp);
    } else {
        index_.emplace(path, pending_.size());
        pending_.push_back({std::move(temp), path});
    }
}

AtomicWriteResult StagedFiles::stage(const std::string& path, const std::string& bytes, mode_t mode,
                                     const std::string& stagingFolder, bool targetMissing) {
    AtomicWriteResult result = checkTarget(path, targetMissing);
    if (!result.ok()) return result;
    std::string temp;
    const int fd = createTemporary(stagingFolder, mode, temp);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    result.opened = true;
    const int err = writeAll(fd, bytes.data(), bytes.size(), result.bytesWritten);
    return closeAndKeep(fd, err, path, stagingFolder, std::move(temp), result);
}

AtomicWriteResult StagedFiles::stageCopy(const std::string& path, const std::string& source,
                                         const std::string& stagingFolder, bool targetMissing) {
    AtomicWriteResult result;
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        result.error = errno;
        return result;
    }
    struct stat st{};
    if (::fstat(in, &st) != 0) result.error = errno;
    else if (S_ISDIR(st.st_mode)) result.error = EISDIR;
    else if (!S_ISREG(st.st_mode)) result.error = EINVAL;
    if (result.ok()) result = checkTarget(path, targetMissing);
    std::string temp;
    const int out = result.ok() ? createTemporary(stagingFolder, (st.st_mode & 0777) | 0600, temp) : -1;
    if (result.ok() && out < 0) result.error = errno;
    if (!result.ok()) {
        ::close(in);
        return result;
    }
    result.opened = true;
    // Copied in the kernel where the file system can (the bytes never pass through this
    // process), else read and written here.
    int err = 0;
    bool inKernel = true;
    for (;;) {
        if (inKernel) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t{1} << 30, 0);
            if (n > 0) {
                result.bytesWritten += static_cast<size_t>(n);
                continue;
            }
            if (n == 0) break;
            if (errno == EINTR) continue;
            if (result.bytesWritten == 0 &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                inKernel = false;
                continue;
            }
            err = errno;
            break;
        }
        char buffer[1 << 16];
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if ((err = writeAll(out, buffer, static_cast<size_t>(n), result.bytesWritten)) != 0) break;
    }
    ::close(in);
    return closeAndKeep(out, err, path, stagingFolder, std::move(temp), result);
}

AtomicWriteResult StagedFiles::closeAndKeep(int fd, int err, const std::string& path, const std::string& stagingFolder,
                                            std::string temp, AtomicWriteResult result) {
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        result.error = err;
        ::unlink(temp.c_str());
        return result;
    }
    keep(path, stagingFolder, std::move(temp));
    return result;
}

std::vector<StagedFiles::Failure> StagedFiles::commit(
    const std::function<void(const std::string& flushedFolder)>& beforeLastFlush) {
    std::vector<Failure> failures;
    if (pending_.empty()) {
        if (beforeLastFlush) beforeLastFlush("");
        return failures;
    }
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
    fitFolders_.clear();
    if (beforeLastFlush) beforeLastFlush(stagingFolder_);
    if (renamed || beforeLastFlush) flushFileSystem(stagingFolder_);
    return failures;
}

void StagedFiles::discard() {
    for (const Pending& p : pending_) ::unlink(p.temp.c_str());
    pending_.clear();
    index_.clear();
}

}  // namespace dravona
