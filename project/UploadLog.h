#pragma once
// The uploader's log file, path normalisation and the languages a generated application can be
// delivered in.
#include <string>
#include <utility>
#include <vector>

namespace dravona {

// Appends `line` and CR LF to the file (deleting it first unless `append`). Failures are ignored.
void appendLine(const std::string& path, const std::string& line, bool append);
// appendLine on upload.log in `outputFolder` (the project's output folder); known secrets are
// masked out of the line. Without a folder nothing is written.
void logUpload(const std::string& outputFolder, const std::string& line, bool append);
// Trims blanks, lowers a leading "X:" drive letter, turns "\" and "/" into `separator`, and with
// `trimSeparator` removes the separator's first character at both ends.
std::string toUnixPath(const std::string& path, const std::string& separator, bool trimSeparator);

// Language code and display name, sorted by name (letter case ignored); "en"/"English" always.
using AppLanguages = std::vector<std::pair<std::string, std::string>>;
// The list from the language packs of a folder (one subfolder per code holding language.php).
AppLanguages readAppLanguages(const std::string& languageFolder);
// The list of the installation's files/language, read once per run.
const AppLanguages& getAppLanguages();
// The code of the first language whose name matches (letter case ignored), else "en".
std::string languageCodeByName(const std::string& name);

}  // namespace dravona
