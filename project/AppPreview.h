#pragma once
// Running the generated application on the user's own web server: whether the output folder lies
// under the server's document root (setting LocalhostDocRoot), the address to open (setting
// LocalhostBaseURL), and which commands depend on it.
#include <optional>
#include <string>

namespace dravona {

class ProgramSettings;

// True when the output folder lies in the document root (same folder or below it).
bool isOutputUnderDocRoot(ProgramSettings& settings, const std::string& outputFolder);
// The address of the generated application: the base URL, "/", and the output folder's path below
// the document root with a final "/" (each part percent-encoded). Nothing when the base URL, the
// document root or the output folder is missing, or the folder is not below the root.
std::optional<std::string> appPreviewUrl(ProgramSettings& settings, const std::string& outputFolder);

struct AppPreviewCommands {
    bool viewAppFiles = false;
    bool upload = false;
    bool previewApp = false;  // also whether miPreviewApp is enabled
    bool tableCopyAsMarkdown = false;
    bool projectCopyAsMarkdown = false;
};

// What updateAppPreviewCommands shows. `previous` gives the markdown items' state kept while no
// project is open.
AppPreviewCommands appPreviewCommands(ProgramSettings& settings, bool projectOpen, const std::string& outputFolder,
                                      int selectedTableFields, int tableCount, const AppPreviewCommands& previous = {});

}  // namespace dravona
