#pragma once
// The client engine of an upload: the files of a generated application with their local and
// remote MD5 checksums, which of them an upload leaves out, and the transfer of the changed ones
// to the application's file-uploader.php, one request per file, with the application switched
// into maintenance mode meanwhile. It writes the course of its work to upload.log.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "project/EventPump.h"

namespace dravona {

class ErrorSink;
class ProgramSettings;

// One file of the application folder.
struct AppFile {
    std::string FileName;      // base name, as the file system has it
    std::string FolderName;    // folder relative to the application folder with a final "/" ("admin/"); "" at the root
    std::string LocalMd5Sum;   // lower-case hexadecimal
    std::string RemoteMd5Sum;  // lower-case; "" while the server's listing has none
    std::string UploadStatus;  // "Pending", "Processing", "Skipped", "OK", "Failed"
    std::string StatusInfo;    // exclusion reason, "unchanged", "new" or "updated"
    std::string ErrorMessage;  // body of the server's answer to the last failed transfer

    std::string FilePath() const { return FolderName + FileName; }
};

// How an entry of the upload list is shown.
enum class EntryKind {
    Uploaded,        // a file sent (green, with the OK picture)
    Failed,          // a file that failed (red, with the failure picture)
    FailedDetail,    // the server's answer below a failed file (red, no picture)
    Maintenance,     // the maintenance switch worked (green)
    MaintenanceFailed,
};

class FilesList {
public:
    FilesList();
    ~FilesList();
    FilesList(const FilesList&) = delete;
    FilesList& operator=(const FilesList&) = delete;

    // The application folder, "/" separated, without a final "/".
    std::string appFolder;
    // The folder of upload.log, the project's output folder ("": no log).
    std::string logFolder;
    // Where an upload keeps its notes per server ("": no notes; the upload window's list keeps them
    // in the user's cache folder): that it switched maintenance mode on and has not switched it off
    // yet, and the checksums of the server's hooks as the last upload left or found them.
    std::string maintenanceNotes;
    // The folder of the records of the generations' written files (see WrittenFiles; "": none):
    // how the last generation into appFolder wrote each file, the hooks' stubs among them. A hook
    // that no upload noted on the server is judged by it: a server's copy that is the stub as
    // generated holds nothing of the owner's.
    std::string generationRecords;
    // Where and with which key the requests go.
    std::string uploaderUrl;
    std::string uploadKey;
    // The application's folders (relative, "" for the root) and the names an upload leaves out:
    // the installation's folders until GetLocalMd5Sums adds those the application folder holds.
    std::vector<std::string> appDirs;
    std::vector<std::string> uploadExcludes;
    // Set when the upload window closes: the list sends no further file and raises no event.
    bool uploadAborted = false;
    int numUploaded = 0;
    int numSkipped = 0;
    int numFailed = 0;

    // Events: a file was processed by a pass; a pass ended; the list adds an entry of its own
    // (the maintenance switch) to the upload list.
    std::function<void(AppFile&)> FileProcessed;
    std::function<void()> UploadsDone;
    std::function<void(const std::string&, EntryKind)> EntryAdded;
    // Lets the user interface breathe while the list hashes files and waits for the server.
    EventPump eventPump;
    // Where the list's messages go (nullptr: standard error).
    ErrorSink* errorSink = nullptr;

    // Ends the list: every item goes, and Add adds nothing from then on.
    void Clear();
    // Appends a file, given its base name, full path and checksum, as "Pending"; nullptr after Clear.
    AppFile* Add(const std::string& fileName, const std::string& fullPath, const std::string& localMd5);
    // Computes the checksums of the application's own files and of the trees admin, hooks, images,
    // resources, templates and language. False (after a message) when the folder cannot be read.
    bool GetLocalMd5Sums();
    // Takes the remote checksums from the server's listing ("path: md5" or "path: DIR" lines).
    void UpdateFromRemote(const std::string& remoteResponse);
    // Whether an upload leaves the file out, and why.
    bool IsExcluded(const AppFile& file, std::string& reason) const;
    // The number of files that a pass would send.
    int Changed() const;
    // Switches the application's maintenance mode unless the settings say not to; true when the
    // server did so.
    bool MaintenanceMode(ProgramSettings& settings, bool on);
    // Whether an earlier upload to this server switched maintenance mode on and never switched it
    // off (a pass that failed, was stopped or was killed): the next upload that finds every file in
    // place switches it off.
    bool MaintenanceLeftOn() const;
    // Whether the file is one of the owner's hooks (a file of the hooks folder that generation writes
    // only when it is missing) and the server's copy differs from the one that the last upload to
    // that server left or found there: the owner changed it on the server, and a pass keeps it.
    bool ChangedOnServer(const AppFile& file) const;
    // One transfer pass over the pending files (with failedOnly, over the failed ones). Maintenance
    // mode goes on before the first file and off only once every file has been sent: after a pass
    // that failed or was stopped it stays on, and the pass says so.
    void Upload(ProgramSettings& settings, bool failedOnly);
    // Settled files of the running pass, in percent, three characters wide ("  5", " 38", "100").
    std::string ProgressPercent() const;
    int Count() const { return cleared_ ? 0 : static_cast<int>(items_.size()); }

    std::vector<std::unique_ptr<AppFile>>& items() { return items_; }
    const std::vector<std::unique_ptr<AppFile>>& items() const { return items_; }

private:
    bool isExcludedFolder(const AppFile& file, std::string& folder) const;
    bool isExcludedFilePath(const AppFile& file) const;
    bool isExcludedFileType(const AppFile& file) const;
    bool isFolder(const AppFile& file) const;
    bool sendFile(AppFile& file);
    std::string maintenanceNote() const;
    std::string hooksNote() const;
    bool ownersHook(const AppFile& file) const;
    void saveServerHooks();

    // Keeps the items alive while a routine that lets window events run walks them: a Clear from
    // the window then takes effect when the routine ends.
    struct Walk {
        explicit Walk(FilesList& list) : list(list) { ++list.walking_; }
        ~Walk() {
            if (--list.walking_ == 0 && list.cleared_) list.items_.clear();
        }
        FilesList& list;
    };

    std::vector<std::unique_ptr<AppFile>> items_;
    // Path of each of the owner's hooks on the server, and its checksum there as the last upload
    // left or found it.
    std::map<std::string, std::string> serverHooks_;
    // Path of each hook that the last generation wrote, and the checksum (lower case) it wrote.
    std::map<std::string, std::string> generatedHooks_;
    bool cleared_ = false;
    int walking_ = 0;
};

// True for "False" (any letter case) or a number equal to 0: the value that leaves a switch off.
bool settingReadsFalse(const std::string& value);
// Percent of `settled` of `count` as FilesList::ProgressPercent shows it.
std::string progressText(int settled, int count);
// The first line of a server's answer, without control characters and cut at 170 characters; an
// HTML page is named by its title ("an HTML page titled \"...\"") or as "an HTML page".
std::string answerLine(const std::string& body);
// Current date and time as the upload log writes them.
std::string uploadLogTime();

}  // namespace dravona
