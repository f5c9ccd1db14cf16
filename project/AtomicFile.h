#pragma once
// Replacing a file without ever leaving it half-written: the new content goes into a temporary
// file in the same folder, which is then renamed over the old one.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dravona {

// A file's modification time in nanoseconds since the epoch, as stat() gave it.
inline int64_t statModifiedNs(const struct stat& st) {
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + static_cast<int64_t>(st.st_mtim.tv_nsec);
}

struct AtomicWriteResult {
    int error = 0;            // errno of the failure; 0 on success
    bool opened = false;      // the temporary file was created
    size_t bytesWritten = 0;  // bytes written to the temporary file before a failure
    bool ok() const { return error == 0; }
};

// Writes `bytes` to `path` through a temporary file beside it, or in `tempFolder` when one is given
// (it must be on the same file system). `mode` is the permission of a new file (the umask applies).
// The content is flushed to the disk before the rename, so the file is old or new after a crash.
// On failure the old file, if any, is left as it was and the temporary file is removed.
// `flush` false leaves the flush to a later flush of the whole file system (a generation run's
// commit), for small files written just before one.
AtomicWriteResult writeFileAtomically(const std::string& path, const std::string& bytes, mode_t mode = 0666,
                                      const std::string& tempFolder = "", bool flush = true);

// How a copier writes one file (path, content, mode of a new file); an empty one means
// writeFileAtomically.
using FileWrite = std::function<AtomicWriteResult(const std::string& path, const std::string& bytes, mode_t mode)>;
// How a copier copies one file (path, full path of the source file); an empty one means reading the
// source and writeFileAtomically.
using FileCopy = std::function<AtomicWriteResult(const std::string& path, const std::string& source)>;

// Many files replaced together, durably and cheaply. stage() writes a file's new content into the
// staging folder and checks that it can take its place; nothing in the target folders changes until
// commit(), which flushes the file system once, renames every staged file over its target in the
// order staged, and then flushes the file system again for the new names. A process killed at any
// point leaves every target old or new, never cut short; so does a crash of the machine.
//
// A content staged for later is written by the stager's own writer thread while the caller goes on
// (the calls return once the target is checked); commit() waits for it. A write that fails there is
// reported by commit() with the files that cannot take their place, and its target stays as it was.
//
// Every flush goes through one descriptor of the staging folder, opened before the first content is
// written, so that a flush reports every failure of the disk to write back what was staged since
// (the writer thread's own early flushes included). A failed flush fails the files it was to make
// durable: before the renames, none is published; after them, each renamed file is reported.
class StagedFiles {
public:
    StagedFiles();
    ~StagedFiles();  // staged files not committed are removed
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    enum class Write {
        Now,    // written before the call returns, which reports how it went
        Later,  // handed to the writer thread; commit() reports a failure
    };

    // `stagingFolder` must be on the target's file system. Staging a path again replaces its content.
    // `targetMissing`: the caller has just found nothing at `path`, so there is no folder in its
    // place to look for.
    AtomicWriteResult stage(const std::string& path, const std::string& bytes, mode_t mode,
                            const std::string& stagingFolder, bool targetMissing = false, Write when = Write::Now);
    AtomicWriteResult stage(const std::string& path, std::string&& bytes, mode_t mode,
                            const std::string& stagingFolder, bool targetMissing, Write when);
    // Stages a copy of the file `source` (its permissions, with the owner's read and write added)
    // for `path`.
    AtomicWriteResult stageCopy(const std::string& path, const std::string& source, const std::string& stagingFolder,
                                bool targetMissing = false, Write when = Write::Now);
    // Whether a content for `path` waits for the commit.
    bool staged(const std::string& path) const { return index_.count(path) != 0; }
    // The content staged for `path` replaces the file there only while `stillAsChosen()` says so,
    // asked right before the rename that publishes it: when it answers false, the content is
    // dropped, the file stays as it is, and the commit lists it among keptAtCommit().
    void keepUnless(const std::string& path, std::function<bool()> stillAsChosen);
    // The targets that the last commit left as they were because stillAsChosen() answered false.
    const std::vector<std::string>& keptAtCommit() const { return keptAtCommit_; }
    size_t size() const { return index_.size(); }
    // Waits until every content staged for later is written (or has failed).
    void settle();

    struct Failure {
        std::string path;
        int error = 0;
        // For a content that could not be written whole: the line its writing reached (0: no file
        // could be made for it).
        size_t line = 0;
    };
    // Publishes every staged file; a file that cannot take its place, or whose content could not be
    // written, is left out (its target stays as it was) and reported. `beforeLastFlush` runs after
    // the renames with the folder whose file system is flushed next (small files written there
    // unflushed go along), or "" when no flush follows.
    std::vector<Failure> commit(const std::function<void(const std::string& flushedFolder)>& beforeLastFlush = {});
    // Removes the staged files.
    void discard();

    // How the file system of the staging folder is flushed: handed an open descriptor of the
    // folder, it returns 0, or the errno of the failure. Empty (the default): syncfs.
    using Flush = std::function<int(int folder)>;
    void setFlush(Flush flush) { flush_ = std::move(flush); }

    // A file the last commit published, as a look at it then finds it: its size and modification
    // time (nanoseconds since the epoch), taken when its content was written, and the MD5 digest
    // of a content that was handed over as bytes (empty for a copy, whose bytes the kernel moves).
    struct Published {
        int64_t size = 0;
        int64_t modifiedNs = 0;
        std::string digest;
    };
    // nullptr for a path the last commit did not publish.
    const Published* published(const std::string& path) const;

private:
    struct Pending {
        std::string target;
        bool superseded = false;  // staged again since: removed at the commit, not published
        // Set by whoever writes the content (the caller, or the writer thread until settle()):
        std::string temp;         // the temporary file that holds it
        int error = 0;            // why it could not be written whole
        size_t line = 0;          // where its writing stopped (0: no file was made)
        Published state;          // the written file's size and time
        std::function<bool()> stillAsChosen;  // see keepUnless(); set by the caller only
    };
    struct Writer;
    AtomicWriteResult checkTarget(const std::string& path, bool targetMissing);
    // A new entry for `path`, after the one staged for it before.
    Pending& add(const std::string& path, const std::string& stagingFolder);
    Writer& writer();
    // Flushes the staging folder's file system through its descriptor; 0 or the errno.
    int flushStaging() const;
    // Opens `stagingFolder` for the flushes, unless it is the one open already.
    void openFolder(const std::string& stagingFolder);
    // Closes the staging folder's descriptor, once nothing flushes through it.
    void closeFolder();
    std::deque<Pending> pending_;  // in the order staged; entries stay where they are
    std::unordered_map<std::string, size_t> index_;  // target -> its latest entry in pending_
    std::unordered_map<std::string, Published> published_;  // by the last commit
    std::vector<std::string> keptAtCommit_;                  // by the last commit
    std::string stagingFolder_;
    std::unordered_set<std::string> fitFolders_;  // target folders checked by stage()
    std::atomic<unsigned long> lastTemporary_{0};  // number of the last temporary file
    Flush flush_;
    int folderFd_ = -1;        // the staging folder, opened by the first stage after a commit
    std::string openFolder_;   // its name
    int folderOpenError_ = 0;  // why it could not be opened
    int flushError_ = 0;       // the first failed flush of the writer thread since the last commit
    std::unique_ptr<Writer> writer_;
};

}  // namespace dravona
