#pragma once
// What a run left in an output folder: for each file it wrote, the size, modification time and MD5
// digest the file had when the run ended. A later run of the same folder (from the window or the
// command line) tells a file edited by hand since from one that is as generated: only a file whose
// size, time and content are all as recorded is as generated, so an edit that kept the size and
// put the time back is an edit all the same. The record lives in the user's cache folder, one file
// per output folder, never in the output folder itself.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dravona {

class GenFileList;

struct WrittenFile {
    int64_t size = 0;
    int64_t modifiedNs = 0;  // modification time, nanoseconds since the epoch
    std::string digest;      // MD5 of the content, upper-case hexadecimal; empty when not known
};

class WrittenFiles {
public:
    // The record of `outputFolder` kept in `recordFolder` (empty when there is none).
    WrittenFiles(std::string recordFolder, const std::string& outputFolder);

    // Reads the record; a missing or unreadable record reads as empty.
    void load();
    // What the record tells of the file `rel` of the folder now: as the recorded run that wrote it
    // left it, changed since, or nothing (a file the record does not know, or that is gone).
    enum class Since { Unknown, AsWritten, Edited };
    Since stateOf(const std::string& rel) const;
    // The digest of what the recorded run that last wrote the file `rel` wrote into it; "" when the
    // record holds none.
    std::string writtenDigest(const std::string& rel) const;
    // Whether the file was written by a recorded run and has changed since.
    bool editedSinceWritten(const std::string& rel) const { return stateOf(rel) == Since::Edited; }
    // Records the files of `files` that the run wrote: each that exists now and was to be written
    // (ticked, or new). The others keep what an earlier run recorded, and so does a file that `known`
    // does not know (the run did not write it after all). Writes the record (atomically);
    // false when it could not be written. When `flushedFolder` lies on the record's file system,
    // whose flush comes next, the record goes to the disk with it instead of with a flush of its own.
    // `known` tells the state of a file (full path) without looking at it, where it can; a digest
    // it leaves empty is taken from the file.
    // `alsoWritten` names files (relative paths) that the run wrote outside the list (the owner's
    // hooks, written once as stubs where none was): they are recorded as `known` tells them.
    bool recordRun(const GenFileList& files, const std::string& flushedFolder = "",
                   const std::function<std::optional<WrittenFile>(const std::string& path)>& known = {},
                   const std::vector<std::string>& alsoWritten = {});

    // The file holding the record.
    const std::string& recordPath() const { return path_; }

private:
    std::string path_, folder_;
    std::map<std::string, WrittenFile> files_;
};

// Whether the file `rel` of `outputFolder` is as a recorded run (record in `recordFolder`) wrote it,
// written after `sinceNs` (nanoseconds since the epoch).
bool writtenByARunSince(const std::string& recordFolder, const std::string& outputFolder, const std::string& rel,
                        int64_t sinceNs);

// The folder of the records: "written-files" in the user's cache folder.
std::string writtenFilesFolder();

// The size and time of a file now (size 0 and time 0 when it is missing), without its digest.
WrittenFile writtenFileState(const std::string& path);

// The MD5 digest of a file's content, or "" when it cannot be read.
std::string writtenFileDigest(const std::string& path);

}  // namespace dravona
