#pragma once
// file-uploader.php: the server end of the application uploader. It answers, for a client that
// sends the installation's upload key, the checksums of the application's files, its own version,
// the maintenance switch, and stores uploaded files in the application's folders.
#include <string>
#include <vector>

namespace dravona {

class RunContext;

struct FileUploaderInput {
    std::string uploadKey;               // empty: the script accepts nobody
    std::string version;                 // the designer's version, e.g. "0.1"
    std::vector<std::string> dirs;       // appDirs
    std::vector<std::string> excludes;   // uploadExcludes
};

// The whole text of file-uploader.php for these values.
std::string fileUploaderText(const FileUploaderInput& input);

// The text for the upload key `uploadKey` and the folders of the application folder `appFolder`
// (see appDirsIn).
std::string GetFileUploaderCode(const std::string& appFolder, const std::string& uploadKey);

// Logs "Generating file-uploader.php ..." and writes the script, with the run's upload key, into
// the run's output folder.
void DoFileUploader(RunContext& ctx);

}  // namespace dravona
