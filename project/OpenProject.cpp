#include "project/OpenProject.h"

#include "project/ErrorReport.h"
#include "project/OutputFolders.h"
#include "project/Paths.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"
#include "base/TextEscaping.h"

namespace dravona {

namespace {

const char* const themeMessageTitle = "We're sorry for the inconvenience!";

std::string withdrawnThemeText(const std::string& theme) {
    return "This project uses '" + theme +
           "' theme, which is unfortunately no longer supported. So, we'll switch it to 'Bootstrap' but you "
           "can choose any other theme by clicking the 'Edit theme' button.";
}
}  // namespace

OpenedProject::OpenedProject() : db(std::make_unique<MyDB>()) {}

ErrorSink& OpenedProject::errors() const { return errorSink ? *errorSink : standardErrorSink(); }

void newProject(OpenedProject& open) {
    auto fresh = std::make_unique<MyDB>();
    fresh->reset();
    open.db = std::move(fresh);
}

bool openProject(ProgramSettings& settings, OpenedProject& open, const std::string& fileName) {
    const ProjectWindowHooks& hooks_ = open.hooks;
    std::unique_ptr<MyDB>& db = open.db;
    bool opened = false;
    open.refusal.clear();
    try {
        auto fresh = std::make_unique<MyDB>();
        fresh->reset();
        if (hooks_.setBusy) hooks_.setBusy(true);
        ReadFailure failure;
        std::vector<NotUtf8Text> notUtf8;
        bool read = readXML(settings, fileName, *fresh, open.errors(), &failure, &notUtf8);
        if (hooks_.setBusy) hooks_.setBusy(false);
        if (!read && failure.refused) {
            open.refusal = failure.message;
        } else if (!read) {
            showMessage(open.errors(), "Error while opening the file '" + fileName + "'.\r\nInvalid or corrupted file",
                        MessageIcon::Critical);
        } else if (!db || db->DBName.empty() || !hooks_.closeEditor || hooks_.closeEditor()) {
            // The editor of the previous project closed (or there was none): swap the new one in.
            db = std::move(fresh);
            opened = true;
            addRecentFile(settings, open, fileName);
            bool themeReplaced = upgradeProject(*db, open.errors());
            if (hooks_.showProject) hooks_.showProject();
            open.projectSaved = !themeReplaced;
            if (hooks_.setFileName) {
                std::string caption = replaceAll(fileName, installationFolder() + "/", "");
                hooks_.setFileName(fileName, caption);
            }
            // Said once, beside the project shown: the next save writes those bytes as U+FFFD.
            if (!notUtf8.empty()) showMessage(open.errors(), notUtf8Warning(fileName, notUtf8), MessageIcon::Exclamation);
        }
    } catch (const std::exception& e) {
        if (hooks_.setBusy) hooks_.setBusy(false);
        reportError(open.errors(), "openProject(\"" + fileName + "\")", e);
    }
    if (hooks_.updateAppPreviewCommands) hooks_.updateAppPreviewCommands();
    return opened;
}

void addRecentFile(ProgramSettings& settings, OpenedProject& open, const std::string& path) {
    std::string old[16];
    int k = 15;
    for (int i = 0; i < 16; ++i) {
        old[i] = settings.RegisteryGetSetting("recentFile" + std::to_string(i), "");
        if (k == 15 && i < 15 && old[i] == path) k = i;
    }
    // The first equal entry wins; an entry equal at 15 is the same as no entry.
    settings.saveSetting("recentFile0", path);
    for (int j = 1; j <= k; ++j) settings.saveSetting("recentFile" + std::to_string(j), old[j - 1]);
    if (open.hooks.populateRecentFilesList) open.hooks.populateRecentFilesList();
}

bool openRecentFile(ProgramSettings& settings, OpenedProject& open, int n) {
    if (n < 0 || n > 15) return false;
    std::string p = settings.RegisteryGetSetting("recentFile" + std::to_string(n), "");
    if (p.empty()) return false;
    if (fileExists(p)) openProject(settings, open, p);
    return true;
}

// Apart from the project file's description: these rules change values that older versions stored,
// whatever element they came from, and run once the whole project is read.
bool upgradeProject(MyDB& project, ErrorSink& errors) {
    bool themeReplaced = true;
    if (project.themeFile == "amelia.css") {
        showMessage(errors, withdrawnThemeText("Amelia"), MessageIcon::Information, themeMessageTitle);
        project.themeFile = "bootstrap.css";
        project.theme3D = true;
    } else if (project.themeFile == "lumen.css") {
        showMessage(errors, withdrawnThemeText("Lumen"), MessageIcon::Information, themeMessageTitle);
        project.themeFile = "bootstrap.css";
        project.theme3D = false;
    } else if (project.themeFile == "bootstrap_compact.css") {
        project.themeFile = "bootstrap.css";
        project.themeCompact = true;
    } else if (project.themeFile == "bootstrap_RTL.css") {
        project.themeFile = "bootstrap.css";
    } else {
        themeReplaced = false;
    }

    for (MyTable& t : project.Tables)
        for (MyField& f : t.Fields) {
            if (!f.pAllowImageUpload) {
                f.pTableImage = f.pDetailImage = false;
                f.thumbDVFullsize = f.thumbDVZoom = f.thumbTVFullsize = f.thumbTVZoom = false;
                f.pDeleteFiles = f.pNoFileRename = false;
                f.thumbDVHeight = f.thumbDVWidth = f.thumbTVHeight = f.thumbTVWidth = 0;
                f.pMaxUploadSize = 0;
                f.pUploadFileTypes = "";
            }
            if (f.embed.empty()) f.embedDVHeight = f.embedDVWidth = f.embedTVHeight = f.embedTVWidth = 0;
        }
    return themeReplaced;
}

}  // namespace dravona
