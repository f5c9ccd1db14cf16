// The two language generators as the generation run calls them.
#include <string>
#include <vector>

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/pages/DoDefaultLang.h"
#include "generators/pages/DoLanguage.h"
#include "project/ErrorReport.h"
#include "project/FileWriter.h"
#include "project/Paths.h"

namespace dravona {

void DoDefaultLang() {
    generationLog().add(kDefaultLangLogEntry);
    SaveFile(Folder + "/" + kDefaultLangFile, kDefaultLangFile, defaultLangText(), true);
}

void DoLanguage() {
    GenerationLog& log = generationLog();
    log.add(kLanguageLogEntry);
    std::vector<std::string> lines;
    LanguageCopyResult r = copyLanguageFolder(std::filesystem::path(installationFolder()) / "files" / "language",
                                              std::filesystem::path(Folder),
                                              [&](const std::string& line) { lines.push_back(line); });
    if (!r.error.empty()) {
        showMessage("Error 76 (" + r.error + ") in procedure PHP.DoLanguage", MessageIcon::Exclamation);
        log.completeLast(" Failed (" + r.error + ").", logErrorColor, true, true);
    } else if (r.done) {
        log.completeLast(" Done.", logSuccessColor, false, true);
    } else {
        log.completeLast(" Failed.", logErrorColor, true, true);
    }
    for (const std::string& line : lines) log.add("    " + line);
}

}  // namespace dravona
