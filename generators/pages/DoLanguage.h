#pragma once
// The language packs of the installation (files/language) travel with every generated application
// as its folder language/.
#include <filesystem>
#include <functional>
#include <string>

#include "project/AtomicFile.h"

namespace dravona {

class RunContext;

// Text of the copy's entry in the generation log; the caller appends " Done." or " Failed.".
inline constexpr const char* kLanguageLogEntry = "Copying language files ...";

struct LanguageCopyResult {
    // True when every file of the installation's folder was copied; false when the file system
    // refused some of them (the copy still went as far as it could) or when nothing was done
    // because of `error`.
    bool done = false;
    // Set when the copy could not start at all (no installation folder, or a folder that would be
    // copied onto itself). The output's language folder is then left untouched.
    std::string error;
};

using LanguageLogLine = std::function<void(const std::string&)>;

// Copies `installationLanguageDir` into the output folder's `language` folder: every file of the
// installation's folder (with its subfolders) replaces its namesake whole, through a temporary file
// and a rename (through `write` when given: the run's staged writer), so an interrupted copy leaves
// no file cut short. Every other file of the folder (a language pack that the application's owner
// added there) stays as it is. A file of the installation that the folder held with other content
// (a pack the owner edited) is named through `logLine`, so nothing is replaced without a word.
// Files that cannot be copied are named too, and make the result not done.
LanguageCopyResult copyLanguageFolder(const std::filesystem::path& installationLanguageDir,
                                      const std::filesystem::path& outputFolder,
                                      const LanguageLogLine& logLine, const FileWrite& write = {});

}  // namespace dravona

namespace dravona {

// Copies the installation's language packs into the language folder of the run's output folder,
// with the log entry "Copying language files ..." completed by " Done." or " Failed."; the files
// the copy names follow as entries of their own.
void DoLanguage(RunContext& ctx);

}  // namespace dravona
