#include "project/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "project/MD5.h"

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

namespace {

// A new temporary file in `folder`. The staging folder is private to the run: a plain numbered
// name is enough, taken with O_EXCL so that a name in use (another run in the same folder) is
// passed over. The mode is that of a plain creation (the umask applies).
int createTemporaryIn(const std::string& folder, mode_t mode, std::string& temp, std::atomic<unsigned long>& counter) {
    for (;;) {
        temp = folder + "/" + std::to_string(++counter) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
}

// Copies what is left of the open file `in` to `out`: in the kernel where the file system can (the
// bytes never pass through this process), else read and written here. Returns the errno of a
// failure, or 0.
int copyContent(int in, int out, size_t& written) {
    bool inKernel = true;
    for (;;) {
        if (inKernel) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t{1} << 30, 0);
            if (n > 0) {
                written += static_cast<size_t>(n);
                continue;
            }
            if (n == 0) return 0;
            if (errno == EINTR) continue;
            if (written == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                inKernel = false;
                continue;
            }
            return errno;
        }
        char buffer[1 << 16];
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (const int err = writeAll(out, buffer, static_cast<size_t>(n), written)) return err;
    }
}

// Writes `bytes`, or the rest of the open file `source` when `bytes` is null, into a new temporary
// file in `folder`. On failure no file is left and `temp` is empty.
AtomicWriteResult writeContent(const std::string& folder, mode_t mode, const std::string* bytes, int source,
                               std::string& temp, StagedFiles::Published& state, std::atomic<unsigned long>& counter) {
    AtomicWriteResult result;
    const int fd = createTemporaryIn(folder, mode, temp, counter);
    if (fd < 0) {
        result.error = errno;
        temp.clear();
        return result;
    }
    result.opened = true;
    int err = bytes ? writeAll(fd, bytes->data(), bytes->size(), result.bytesWritten)
                    : copyContent(source, fd, result.bytesWritten);
    // Neither closing nor renaming the file changes its size or time.
    struct stat st{};
    if (err == 0 && ::fstat(fd, &st) == 0)
        state = {static_cast<int64_t>(st.st_size),
                 statModifiedNs(st),
                 bytes ? md5Hex(*bytes) : std::string()};
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        result.error = err;
        ::unlink(temp.c_str());
        temp.clear();
    }
    return result;
}

// The line of `bytes` that a writing which stopped after `written` bytes had reached.
size_t lineReached(const std::string& bytes, size_t written) {
    size_t lines = 1;
    for (size_t i = 0; i < written && i < bytes.size(); ++i)
        if (bytes[i] == '\n') ++lines;
    return lines;
}

}  // namespace

// The thread that writes the contents staged for later, one after the other in the order staged.
struct StagedFiles::Writer {
    struct Job {
        Pending* entry = nullptr;
        std::string folder;
        std::string bytes;
        int source = -1;  // an open file to copy instead of `bytes`; the writer closes it
        mode_t mode = 0666;
    };

    explicit Writer(StagedFiles& owner) : flusher_(owner), counter_(owner.lastTemporary_), thread_([this] { run(); }) {}
    ~Writer() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    // Waits while the writer is far behind: the open files and the contents that wait for it stay
    // few (a process may hold only so many files open).
    void add(Job job) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            room_.wait(lock, [this] { return waitingSources_ < kMostSources && waitingBytes_ < kMostBytes; });
            waitingSources_ += job.source >= 0 ? 1 : 0;
            waitingBytes_ += job.bytes.size();
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    // Waits for the contents and the flushes asked for; returns the first flush that failed since
    // the last call (its errno), or 0.
    int settle() {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
        }
        unflushed_ = 0;
        return flusher_.settle();
    }

private:
    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (jobs_.empty()) return;  // stopped, with nothing left to write
                job = std::move(jobs_.front());
                jobs_.pop_front();
                busy_ = true;
            }
            write(job);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                busy_ = false;
                waitingSources_ -= job.source >= 0 ? 1 : 0;
                waitingBytes_ -= job.bytes.size();
                if (jobs_.empty()) idle_.notify_all();
            }
            room_.notify_one();
        }
    }

    void write(Job& job) noexcept {
        Pending& entry = *job.entry;
        try {
            const bool copy = job.source >= 0;
            const AtomicWriteResult r =
                writeContent(job.folder, job.mode, copy ? nullptr : &job.bytes, job.source, entry.temp, entry.state, counter_);
            entry.error = r.error;
            if (r.error != 0 && r.opened) entry.line = copy ? 1 : lineReached(job.bytes, r.bytesWritten);
            // The disk starts on what is written while the run goes on building the rest: the
            // commit's first flush then finds little left to write.
            unflushed_ += r.bytesWritten;
            if (unflushed_ >= kFlushEvery) {
                unflushed_ = 0;
                flusher_.ask();
            }
        } catch (...) {
            entry.error = ENOMEM;
        }
        if (job.source >= 0) ::close(job.source);
    }

    // Flushes the file system on a thread of its own: a flush waits for the disk, and the writer
    // goes on writing meanwhile. A flush asked for while one runs follows it. The first one that
    // fails is kept for the commit, which fails the files that were to be made durable.
    class Flusher {
    public:
        explicit Flusher(const StagedFiles& owner) : owner_(owner), thread_([this] { run(); }) {}
        ~Flusher() {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                stop_ = true;
            }
            wake_.notify_one();
            thread_.join();
        }
        void ask() {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                asked_ = true;
            }
            wake_.notify_one();
        }
        // Waits for the flush asked for, if any; returns the first failure since the last call.
        int settle() {
            std::unique_lock<std::mutex> lock(mutex_);
            idle_.wait(lock, [this] { return !asked_ && !busy_; });
            const int error = error_;
            error_ = 0;
            return error;
        }

    private:
        void run() {
            for (;;) {
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    wake_.wait(lock, [this] { return stop_ || asked_; });
                    if (stop_) return;  // the commit flushes whatever is left
                    asked_ = false;
                    busy_ = true;
                }
                const int error = owner_.flushStaging();
                {
                    const std::lock_guard<std::mutex> lock(mutex_);
                    busy_ = false;
                    if (error_ == 0) error_ = error;
                }
                idle_.notify_all();
            }
        }
        const StagedFiles& owner_;
        std::mutex mutex_;
        std::condition_variable wake_, idle_;
        bool asked_ = false;
        bool busy_ = false;
        int error_ = 0;  // the first failed flush not yet reported
        bool stop_ = false;
        std::thread thread_;  // last: it starts once everything above is ready
    };

    static constexpr size_t kFlushEvery = size_t{16} << 20;
    size_t unflushed_ = 0;  // bytes written since the last flush
    Flusher flusher_;

    std::atomic<unsigned long>& counter_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_, room_;
    std::deque<Job> jobs_;
    static constexpr size_t kMostSources = 64;
    static constexpr size_t kMostBytes = size_t{32} << 20;
    size_t waitingSources_ = 0;  // open files to copy, in jobs not yet written
    size_t waitingBytes_ = 0;    // bytes of the contents of jobs not yet written
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: it starts once everything above is ready
};

StagedFiles::StagedFiles() = default;

StagedFiles::~StagedFiles() {
    discard();
    writer_.reset();
    closeFolder();
}

StagedFiles::Writer& StagedFiles::writer() {
    if (!writer_) writer_ = std::make_unique<Writer>(*this);
    return *writer_;
}

void StagedFiles::settle() {
    // a failed flush of the writer thread is kept for the commit
    if (!writer_) return;
    if (const int error = writer_->settle(); error != 0 && flushError_ == 0) flushError_ = error;
}

void StagedFiles::openFolder(const std::string& stagingFolder) {
    if (folderFd_ >= 0 && openFolder_ == stagingFolder) return;
    if (folderFd_ >= 0 || folderOpenError_ != 0) {
        // Another staging folder: the flushes asked for through the first one end first. A
        // failure they met stays for the commit.
        settle();
        if (folderFd_ >= 0) ::close(folderFd_);
        folderFd_ = -1;
    }
    openFolder_ = stagingFolder;
    folderFd_ = ::open(stagingFolder.empty() ? "." : stagingFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0 && folderOpenError_ == 0) folderOpenError_ = errno;
}

void StagedFiles::closeFolder() {
    if (folderFd_ >= 0) ::close(folderFd_);
    folderFd_ = -1;
    folderOpenError_ = 0;
    openFolder_.clear();
}

int StagedFiles::flushStaging() const {
    if (folderFd_ < 0) return folderOpenError_ != 0 ? folderOpenError_ : EBADF;
    if (flush_) return flush_(folderFd_);
    return ::syncfs(folderFd_) == 0 ? 0 : errno;
}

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

StagedFiles::Pending& StagedFiles::add(const std::string& path, const std::string& stagingFolder) {
    stagingFolder_ = stagingFolder;
    auto [it, fresh] = index_.try_emplace(path, pending_.size());
    if (!fresh) {
        pending_[it->second].superseded = true;
        it->second = pending_.size();
    }
    Pending& entry = pending_.emplace_back();
    entry.target = path;
    return entry;
}

AtomicWriteResult StagedFiles::stage(const std::string& path, const std::string& bytes, mode_t mode,
                                     const std::string& stagingFolder, bool targetMissing, Write when) {
    if (when == Write::Later) return stage(path, std::string(bytes), mode, stagingFolder, targetMissing, when);
    AtomicWriteResult result = checkTarget(path, targetMissing);
    if (!result.ok()) return result;
    openFolder(stagingFolder);
    std::string temp;
    Published state;
    result = writeContent(stagingFolder, mode, &bytes, -1, temp, state, lastTemporary_);
    if (result.ok()) {
        Pending& entry = add(path, stagingFolder);
        entry.temp = std::move(temp);
        entry.state = state;
    }
    return result;
}

AtomicWriteResult StagedFiles::stage(const std::string& path, std::string&& bytes, mode_t mode,
                                     const std::string& stagingFolder, bool targetMissing, Write when) {
    if (when == Write::Now) return stage(path, static_cast<const std::string&>(bytes), mode, stagingFolder, targetMissing, when);
    AtomicWriteResult result = checkTarget(path, targetMissing);
    if (!result.ok()) return result;
    openFolder(stagingFolder);
    Pending& entry = add(path, stagingFolder);
    writer().add({&entry, stagingFolder, std::move(bytes), -1, mode});
    return result;
}

AtomicWriteResult StagedFiles::stageCopy(const std::string& path, const std::string& source,
                                         const std::string& stagingFolder, bool targetMissing, Write when) {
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
    if (!result.ok()) {
        ::close(in);
        return result;
    }
    const mode_t mode = (st.st_mode & 0777) | 0600;
    openFolder(stagingFolder);
    if (when == Write::Later) {
        Pending& entry = add(path, stagingFolder);
        writer().add({&entry, stagingFolder, {}, in, mode});
        return result;
    }
    std::string temp;
    Published state;
    result = writeContent(stagingFolder, mode, nullptr, in, temp, state, lastTemporary_);
    ::close(in);
    if (result.ok()) {
        Pending& entry = add(path, stagingFolder);
        entry.temp = std::move(temp);
        entry.state = state;
    }
    return result;
}

std::vector<StagedFiles::Failure> StagedFiles::commit(
    const std::function<void(const std::string& flushedFolder)>& beforeLastFlush) {
    // A flush of the writer thread that failed means that some content staged before it may not
    // be on the disk, whichever file it was.
    settle();
    int flushError = flushError_;
    flushError_ = 0;
    published_.clear();
    keptAtCommit_.clear();
    std::vector<Failure> failures;
    if (pending_.empty()) {
        closeFolder();
        if (beforeLastFlush) beforeLastFlush("");
        return failures;
    }
    // One flush of the file system puts every staged content on the disk before any name points
    // at it; a second one, after the renames, puts the new names there. Two flushes of the file
    // system cost less than one flush per folder: each folder's flush waits for a journal commit
    // and a flush of the disk's cache of its own.
    if (flushError == 0) flushError = folderOpenError_;
    if (flushError == 0) flushError = flushStaging();
    std::vector<std::string> renamed;
    for (const Pending& p : pending_) {
        if (p.superseded || p.error != 0 || flushError != 0) {
            if (!p.temp.empty()) ::unlink(p.temp.c_str());
            // A content that is not surely on the disk does not replace a file that is.
            if (!p.superseded) failures.push_back({p.target, p.error != 0 ? p.error : flushError, p.line});
            continue;
        }
        // The file there changed since its replacement was chosen: it stays.
        if (p.stillAsChosen && !p.stillAsChosen()) {
            ::unlink(p.temp.c_str());
            keptAtCommit_.push_back(p.target);
            continue;
        }
        if (::rename(p.temp.c_str(), p.target.c_str()) != 0) {
            failures.push_back({p.target, errno});
            ::unlink(p.temp.c_str());
            continue;
        }
        published_[p.target] = p.state;
        renamed.push_back(p.target);
    }
    pending_.clear();
    index_.clear();
    fitFolders_.clear();
    const bool flushFollows = !renamed.empty() || (beforeLastFlush && flushError == 0);
    if (beforeLastFlush) beforeLastFlush(flushFollows ? stagingFolder_ : "");
    if (flushFollows) {
        // The files stand in their places, but their names may not survive a crash.
        if (const int error = flushStaging(); error != 0)
            for (const std::string& target : renamed) failures.push_back({target, error});
    }
    closeFolder();
    return failures;
}

void StagedFiles::keepUnless(const std::string& path, std::function<bool()> stillAsChosen) {
    const auto it = index_.find(path);
    if (it != index_.end()) pending_[it->second].stillAsChosen = std::move(stillAsChosen);
}

const StagedFiles::Published* StagedFiles::published(const std::string& path) const {
    const auto it = published_.find(path);
    return it == published_.end() ? nullptr : &it->second;
}

void StagedFiles::discard() {
    settle();
    flushError_ = 0;
    for (const Pending& p : pending_)
        if (!p.temp.empty()) ::unlink(p.temp.c_str());
    pending_.clear();
    index_.clear();
    closeFolder();
}

}  // namespace dravona
