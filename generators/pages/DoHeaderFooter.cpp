#include "generators/TextSlots.h"
#include "generators/pages/DoHeaderFooter.h"

#include <exception>
#include <functional>

#include <filesystem>

#include "generation/GenerationLog.h"
#include "generation/RunContext.h"
#include "generators/pages/FrameCommon.h"
#include "model/MyDB.h"
#include "project/OutputFolders.h"
#include "model/PageEncoding.h"

namespace dravona {

std::string headerPhpText(const std::string& charEncoding, bool allowPWA) {
    const bool charset = charEncoding != "" && charEncoding != "us-ascii";
    return fillSlots(fixedText(FrameText("header.php")),
                     {{"CHARSET", charset ? fixedText(FrameText("header/charset.php"), TextForm::Lines) : ""},
                      {"PWA_HEAD", allowPWA ? fixedText(FrameText("header/pwa-head.php"), TextForm::Lines) : ""},
                      {"PWA_SCRIPT", allowPWA ? fixedText(FrameText("header/pwa-script.js"), TextForm::Lines)
                                              : fixedText(FrameText("header/pwa-off-script.js"), TextForm::Lines)}});
}

std::string footerPhpText() { return fixedText(FrameText("footer.php")); }

std::string checkedThemeFile(const std::string& filesFolder, const std::string& themeFile) {
    if (isBareFileName(themeFile) && fileExists(filesFolder + "/resources/initializr/css/" + themeFile))
        return themeFile;
    return "bootstrap.css";
}

const std::vector<std::string>& frameStaticFiles() {
    static const std::vector<std::string> names = {"table.gif",  "blank.gif",   "handshake.svg",
                                                   "loading.gif", "nicEdit.js", "nicEditorIcons.gif",
                                                   "photo.gif",  "logo.png",    "shortcuts.js"};
    return names;
}

void copyFrameFiles(RunContext& ctx) {
    const std::string files = ctx.installationPath("files");
    for (const std::string& name : frameStaticFiles()) {
        ctx.log.add("Copying " + name + "... ");
        ctx.copy(files + "/" + name, name, {Replace::ByChoice, Logging::CurrentEntry});
    }
    ctx.project.themeFile = checkedThemeFile(files, ctx.project.themeFile);
    ctx.log.add("Copying admin/toolTips.js ...");
    ctx.copy(files + "/toolTips.js", "admin/toolTips.js", {Replace::ByChoice, Logging::CurrentEntry});
    ctx.log.add("Copying admin/images/helpBg.gif ...");
    ctx.copy(files + "/helpBg.gif", "admin/images/helpBg.gif", {Replace::ByChoice, Logging::CurrentEntry});

    // Every *_icon.gif of the installation into admin/images: one entry for all of them.
    ctx.log.add("Copying icons to admin/images ...");
    std::vector<std::string> icons;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(files, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() > 9 && name.compare(name.size() - 9, 9, "_icon.gif") == 0 &&
            name[0] != '.')
            icons.push_back(name);
    }
    bool failed = icons.empty();
    for (const std::string& icon : icons)
        failed = ctx.copy(files + "/" + icon, "admin/images/" + icon, {Replace::ByChoice, Logging::Silent}) ==
                     SaveOutcome::Failed ||
                 failed;
    if (failed) ctx.completeEntry(FileOutcome::Failed, " Failed.", failedColour, true, false);
    else ctx.completeEntry(FileOutcome::Generated, " Done.", doneColour, false, false);

    ctx.copy(files + "/blank.gif", "images/blank.gif", {Replace::ByChoice, Logging::Silent});
}

void DoHeaderFooter(RunContext& ctx) {
    copyFrameFiles(ctx);
    ctx.log.add("Creating header.php and footer.php in output folder ...");
    ctx.save("header.php", headerPhpText(pageCharEncoding(ctx.project), ctx.project.allowPWA), {Replace::ByChoice, Logging::Silent});
    ctx.save("footer.php", footerPhpText(), {Replace::ByChoice, Logging::CurrentEntry});
}

}  // namespace dravona
