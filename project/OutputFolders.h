#pragma once
// File-system services of generation and the uploader: the folder tree of a generated
// application, file and folder tests.
#include <string>

namespace dravona {

class ErrorSink;

// Creates admin, admin/images, templates, images, resources, resources/table_icons, hooks and
// language under `outputFolder`, with their "directory browsing disabled" guard files.
void makeInternalFolders(const std::string& outputFolder, ErrorSink& errors);
// An index.html that stops the listing of hooks/, admin/images/, templates/, images/ and
// language/, where the folder has none: one already there (ours, or the owner's) is kept.
void writeFolderGuards(const std::string& outputFolder, ErrorSink& errors);

// True when a file (not a folder) exists at `path`.
bool fileExists(const std::string& path);
// True when a folder exists at `path`, asked of the file system every time (nothing is
// remembered: a folder deleted or made outside the program meanwhile is seen). The second
// argument is accepted for older callers and changes nothing.
bool folderExists(const std::string& path, bool noCache = false);
// Deletes the file; every failure is ignored.
void deleteFile(const std::string& path);

// Holds a folder for one generation run while it lives: a second holder of the same folder, in
// this process or another, finds it busy. A file system that keeps no such locks holds nothing and
// is never busy.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Another holder has the folder.
    bool busy() const { return busy_; }

private:
    int fd_ = -1;
    bool busy_ = false;
};

// The user's documents folder, or "" when there is none.
std::string GetDocsFolder();
// The folder for temporary files, with a final '/'.
std::string getTempFolder();
// The folder of the file at `path`; "" when the path is empty or no plain, visible file is there.
std::string parentFolderOf(const std::string& path);

}  // namespace dravona
