#pragma once
// The list of files that a generation can write, with the overwrite choice of each, and the
// output folder of the current run.
#include <cstdint>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

namespace dravona {

struct GenFile {
    std::string fname;           // path relative to the output folder, '/'-separated
    bool overWrite = true;       // replace the existing file (a file not there yet is always written)
    uintmax_t size = 0;          // size of the existing file
    std::time_t modified = 0;    // modification time of the existing file, 0 when there is none
    bool appearance = false;     // an appearance file (templates, style) rather than a code file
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
    std::vector<GenFile>::iterator begin() { return files_.begin(); }
    std::vector<GenFile>::iterator end() { return files_.end(); }
    std::vector<GenFile>::const_iterator begin() const { return files_.begin(); }
    std::vector<GenFile>::const_iterator end() const { return files_.end(); }

private:
    std::vector<GenFile> files_;
    std::unordered_map<std::string, size_t> index_;
};

// The list of the current run, filled by the overwrite choice before the generators run.
extern GenFileList genFiles;

// 1: every existing output file is replaced; any other value: the file's entry in genFiles
// decides. Each generation run sets it to 0 before any generator writes.
extern int overwriteMode;

// The output folder of the current run, as the user accepted it (no final '/').
extern std::string Folder;

}  // namespace dravona
