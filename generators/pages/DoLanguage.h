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
    // True when every file of the old folder was removed and every file of the installation's folder
    // was copied; false when the file system refused some of them (the copy still went as far as it
    // could) or when nothing was done because of `error`.
    bool done = false;
    // Set when the copy could not start at all (no installation folder, or a folder that would be
    // copied onto itself). The output's language folder is then left untouched.
    std::string error;
};

using LanguageLogLine = std::function<void(const std::string&)>;

// Replaces the output folder's `language` folder by a copy of `installationLanguageDir`: every file
// of the installation's folder (with its subfolders) replaces its namesake whole, through a
// temporary file and a rename (through `write` when given: the run's staged writer), so an
// interrupted copy leaves no file cut short; then what the installation does not provide is removed.
// Before deleting, every file of the old folder that the installation does not provide, or provides
// with other content (a pack that the application's owner added or edited there), is named through
// `logLine`, so nothing disappears without a word. Files that cannot be removed or copied are named
// too, and make the result not done.
LanguageCopyResult copyLanguageFolder(const std::filesystem::path& installationLanguageDir,
                                      const std::filesystem::path& outputFolder,
                                      const LanguageLogLine& logLine, const FileWrite& write = {});

}  // namespace dravona

namespace dravona {

// Replaces the language folder of the run's output folder by the installation's language packs,
// with the log entry "Copying language files ..." completed by " Done." or " Failed."; the files
// the copy names follow as entries of their own.
void DoLanguage(RunContext& ctx);

}  // namespace dravona
