// The two language generators as the generation run calls them.
#include <string>
#include <vector>

#include "generation/GenerationLog.h"
#include "generation/RunContext.h"
#include "generators/pages/DoDefaultLang.h"
#include "generators/pages/DoLanguage.h"
#include "project/ErrorReport.h"

namespace dravona {

void DoDefaultLang(RunContext& ctx) {
    ctx.save(kDefaultLangFile, defaultLangText());
}

// Opens the log entry, copies the language folder and completes the entry in one of three ways.
// Only a failure that carries an error text also shows a message.
void DoLanguage(RunContext& ctx) {
    GenerationLog& log = ctx.log;
    log.add(kLanguageLogEntry);
    std::vector<std::string> lines;
    // The copy's own lines are collected instead of logged at once, so that they follow the
    // completed entry.
    LanguageCopyResult r = copyLanguageFolder(
        std::filesystem::path(ctx.installationPath("files/language")), std::filesystem::path(ctx.folder),
        [&](const std::string& line) { lines.push_back(line); }, ctx.fileWriter());
    // The error text is tested before the done flag, so a result with both counts as failed.
    if (!r.error.empty()) {
        showMessage(ctx.errors(), "Error 76 (" + r.error + ") in procedure PHP.DoLanguage", MessageIcon::Exclamation);
        ctx.completeEntry(FileOutcome::Failed, " Failed (" + r.error + ").", logErrorColor, true, true);
    } else if (r.done) {
        ctx.completeEntry(FileOutcome::Generated, " Done.", logSuccessColor, false, true);
    } else {
        ctx.completeEntry(FileOutcome::Failed, " Failed.", logErrorColor, true, true);
    }
    // Written for failed copies too, so what was reported before the failure stays in the log.
    for (const std::string& line : lines) log.add("    " + line);
}

}  // namespace dravona
