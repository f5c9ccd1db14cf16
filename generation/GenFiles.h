#pragma once
// The list of files that a generation can write, with the overwrite choice of each.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace dravona {

class MyDB;

struct GenFile {
    std::string fname;                   // path relative to the output folder, '/'-separated
    bool overWrite = false;              // replace the existing file (a file not there yet is always written)
    int64_t fileSize = 0;                // size of the file found when the list was built, 0 when none
    std::optional<std::time_t> fileDate; // its modification time; none when there was no file
    int64_t fileModifiedNs = 0;          // the same in nanoseconds since the epoch (0 when none)
    bool lookedAt = false;               // built from the output folder: the three above tell what stood there
    bool isCode = false;                 // a code file (else an appearance file)
    bool editedByHand = false;           // changed since the run that wrote it: kept unless ticked
    bool asWritten = false;              // as the run that wrote it left it: written again unless unticked
    bool changedAfterChoice = false;     // changed after the overwrite choice chose to write it: kept by this run
    std::string chosenDigest;            // MD5 of the content found when the choice was made, where it was read ("" otherwise)
    bool keptByProject = false;          // unticked by a user: the project records it among its files to keep
    std::string writtenDigest;           // MD5 of what the last recorded run wrote into it ("" when none is known)
};

// Files in list order, looked up by their relative path (exact, letter case counts).
class GenFileList {
public:
    // Adds an entry, or replaces the one with the same path (keeping its place).
    GenFile& add(const GenFile& file);
    GenFile* find(const std::string& relPath);
    const GenFile* find(const std::string& relPath) const;
    void clear();

    size_t size() const { return files_.size(); }
    bool empty() const { return files_.empty(); }
    GenFile& operator[](size_t i) { return files_[i]; }
    const GenFile& operator[](size_t i) const { return files_[i]; }
    std::vector<GenFile>::iterator begin() { return files_.begin(); }
    std::vector<GenFile>::iterator end() { return files_.end(); }
    std::vector<GenFile>::const_iterator begin() const { return files_.begin(); }
    std::vector<GenFile>::const_iterator end() const { return files_.end(); }

private:
    std::vector<GenFile> files_;
    std::unordered_map<std::string, size_t> index_;
};

struct GenFileName {
    std::string fname;
    bool isCode;
};
// The relative paths of every file a generation of `project` can write, in list order, with
// their kind: 100 fixed files and 10 per table.
std::vector<GenFileName> generatedFileNames(const MyDB& project);
// The ten files of the table named `n`, in list order.
std::vector<GenFileName> tableFileNames(const std::string& n);

// The ten files that are overwritten by default after a table was added or deleted.
bool isTableListFile(const std::string& fname);

// Rebuilds `genFiles` for `project` and the files below `folder`. The start tick of a file is the
// tick its entry of the same path had in the previous list (none: false); while `tableListChanged`
// is set the previous list is dropped and the ten table-list files start ticked; file-uploader.php
// always starts ticked; a file missing from the folder is always ticked.
void getGenFilesStatus(GenFileList& genFiles, const MyDB& project, const std::string& folder, bool tableListChanged);

// Whether `list` ("|a|b|") records `fname`, letter case ignored.
bool listRecords(const std::string& list, const std::string& fname);

// The same question for many names against one list: the list is lowered once.
class ListedFiles {
public:
    explicit ListedFiles(const std::string& list);
    bool records(const std::string& fname) const;

private:
    std::string lower_;
};

}  // namespace dravona
