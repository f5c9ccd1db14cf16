#include "generation/GeneratorTable.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/client/DoCommonJS.h"
#include "generators/pages/DoDefaultLang.h"
#include "generators/pages/DoLanguage.h"
#include "generators/server/DoIncFunctions.h"
#include "generators/server/DoDefinitions.h"
#include "generators/server/DoSettingsManager.h"
#include "generators/server/DoOnePageSetup.h"
#include "generators/server/DoDB.h"
#include "model/MyDB.h"
#include "project/AtomicFile.h"
#include "project/ErrorReport.h"
#include "project/EventPump.h"
#include "project/Paths.h"

namespace dravona {

namespace fs = std::filesystem;

std::vector<GeneratorEntry>& generatorTable() {
    static std::vector<GeneratorEntry> table = {
        {"DoLanguage", [] { DoLanguage(); }},
        {"DoView", nullptr},
        {"DoDML", nullptr},
        {"DoAutoFill", nullptr},
        {"DoTemplates", nullptr},
        {"DoTemplatesChildren", nullptr},  // not printable
        {"DoTemplatesChildren", nullptr},  // printable
        {"DoAjaxCache", nullptr},
        {"DoLib", nullptr},
        {"DoDB", [] { DoDB(); }},
        {"DoAjaxCombo", nullptr},
        {"DoDynamicCSS", nullptr},
        {"doUpdateDB", nullptr},
        {"DoOnePageSetup", [] { DoOnePageSetup(); }},
        {"DoSettingsManager", [] { DoSettingsManager(); }},
        {"DoIndexHtml", nullptr},
        {"DoDataListPhp", nullptr},
        {"DoDefaultFilters", nullptr},
        {"DoCheckMemberID", nullptr},
        {"DoMembershipSignup", nullptr},
        {"DoMembershipThankyou", nullptr},
        {"DoMembershipPasswordReset", nullptr},
        {"DoMembershipProfile", nullptr},
        {"PHP.DoIncCommon", nullptr},
        {"DoParentChildrenController", nullptr},
        {"DoIndexPhp", nullptr},
        {"DoDefaultLang", [] { DoDefaultLang(); }},
        {"DoHeaderFooter", nullptr},
        {"DoCommonJS", [] { DoCommonJS(); }},
        {"DoThumbnail", nullptr},
        {"DoLink", nullptr},
        {"DoAjaxCheckUnique", nullptr},
        {"DoAjaxCheckLogin", nullptr},
        {"DoAjaxAdminTools", nullptr},
        {"DoAjaxUpdateCalculatedFields", nullptr},
        {"DoCliUpdateCalculatedFields", nullptr},
        {"DoImportCSV", nullptr},
        {"DoDefinitions", [] { DoDefinitions(); }},
        {"DoFileUploader", nullptr},
        {"DoManifestJson", nullptr},
        {"DoPWAOffline", nullptr},
        {"DoServiceWorker", nullptr},
        {"DoLangJS", nullptr},
        {"DoAjaxSavedFilters", nullptr},
        {"Do2FA", nullptr},
        {"DoHooks", nullptr},
        {"DoHooksReadme", nullptr},
        {"DoToolTipData", nullptr},
        {"PHPAdmin.DoIncCommon", nullptr},
        {"DoFooter", nullptr},
        {"DoHeader", nullptr},
        {"DoIncFunctions", [] { DoIncFunctions(); }},
        {"DoPageViewRecords", nullptr},
        {"DoIndex", nullptr},
        {"DoPageAssignOwners", nullptr},
        {"DoPageChangeMemberStatus", nullptr},
        {"DoPageDeleteGroup", nullptr},
        {"DoPageDeleteMember", nullptr},
        {"DoPageDeleteRecord", nullptr},
        {"DoPageEditGroup", nullptr},
        {"DoPageEditMember", nullptr},
        {"DoPageEditMemberPermissions", nullptr},
        {"DoPageEditOwnership", nullptr},
        {"DoPageHome", nullptr},
        {"DoPagePrintRecord", nullptr},
        {"DoPageMail", nullptr},
        {"DoPageViewMembers", nullptr},
        {"DoPageSender", nullptr},
        {"DoPageSettings", nullptr},
        {"DoPageTransferOwnership", nullptr},
        {"DoPageViewGroups", nullptr},
        {"DoPageRebuildThumbnails", nullptr},
        {"DoPageRebuildFields", nullptr},
        {"DoGetUsers", nullptr},
        {"DoAjaxMaintenanceMode", nullptr},
        {"DoPageBackupRestore", nullptr},
        {"DoPageServerStatus", nullptr},
        {"DoAppDocumentation", nullptr},
        {"DoPageSQL", nullptr},
        {"DoAjaxSQL", nullptr},
        {"DoPageSQLJS", nullptr},
        {"DoAjaxSavedSQL", nullptr},
        {"DoPageQueryLogs", nullptr},
        {"DoPageUpdateCalculatedFields", nullptr},
        {"DoPageInstallPlugin", nullptr},
        {"DoPageFixRecordOwners", nullptr},
        {"DoUtilDownloadBackup", nullptr},
        {"DoAjaxSendTestEmail", nullptr},
        {"DoAjaxToggle2FA", nullptr},
    };
    return table;
}

const std::vector<std::string>& resourceFolders() {
    static const std::vector<std::string> folders = {
        "csv",    "datepicker", "images", "initializr", "jquery",  "select2", "table_icons", "timepicker",
        "moment", "bootstrap-datetimepicker",           "lib",     "hotkeys"};
    return folders;
}

namespace {

bool isOpen(const LogEntry& e) { return entryOutcome(e.text) == EntryOutcome::None; }

// A copy refused for want of permission marks the folder as failed and the copy goes on; any
// other failure ends the procedure.
struct ResourceCopier {
    bool denied = false;

    void copyFile(const fs::path& from, const fs::path& to) {
        std::ifstream in(from, std::ios::binary);
        if (!in) {
            int err = errno ? errno : ENOENT;
            if (err == EACCES || err == EPERM) {
                denied = true;
                return;
            }
            throw std::system_error(err, std::generic_category(), from.string());
        }
        std::ostringstream data;
        data << in.rdbuf();
        AtomicWriteResult r = writeFileAtomically(to.string(), data.str());
        if (r.ok()) return;
        if (r.error == EACCES || r.error == EPERM || r.error == EROFS) denied = true;
        else throw std::system_error(r.error, std::generic_category(), to.string());
    }

    void makeFolder(const fs::path& dir) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (!ec) return;
        if (ec.value() == EACCES || ec.value() == EPERM || ec.value() == EROFS) denied = true;
        else throw std::system_error(ec, dir.string());
    }

    void copyTree(const fs::path& from, const fs::path& to) {
        if (!fs::is_directory(from)) throw std::system_error(ENOENT, std::generic_category(), "Path not found: " + from.string());
        makeFolder(to);
        for (const auto& entry : fs::directory_iterator(from)) {
            const fs::path target = to / entry.path().filename();
            if (entry.is_directory()) copyTree(entry.path(), target);
            else if (entry.is_regular_file()) copyFile(entry.path(), target);
        }
    }
};

}  // namespace

void DoResources(const std::string& folder) {
    GenerationLog& log = generationLog();
    log.add("Copying " + folder + " files ...");
    const fs::path source = fs::path(installationFolder()) / "files" / "resources" / folder;
    const fs::path target = fs::path(Folder) / "resources" / folder;
    ResourceCopier copier;
    try {
        if (folder == "table_icons") {
            copier.makeFolder(target);
            for (const MyTable& t : db->Tables) {
                if (t.tableIcon.empty()) continue;
                const fs::path icon = source / t.tableIcon;
                // An icon name is a file of the icons folder, never a path out of it.
                if (fs::path(t.tableIcon).filename() != fs::path(t.tableIcon)) continue;
                if (fs::is_regular_file(icon)) copier.copyFile(icon, target / t.tableIcon);
            }
            for (const char* fixed : {"administrator.png", "index.html", "license.txt"}) {
                if (!fs::is_regular_file(source / fixed))
                    throw std::system_error(ENOENT, std::generic_category(), "File not found: " + (source / fixed).string());
                copier.copyFile(source / fixed, target / fixed);
            }
        } else {
            copier.copyTree(source, target);
        }
    } catch (const std::exception& e) {
        ErrorInfo err = errorInfoOf(e);
        showMessage("Error " + std::to_string(err.code) + " (" + err.text + ") in procedure DoResources(\"" + folder +
                        "\") of Module PHP",
                    MessageIcon::Exclamation);
        log.completeLast(" Failed (" + err.text + ").", logErrorColor, true, true);
        return;
    }
    if (copier.denied) log.completeLast(" Failed.", logErrorColor, true, true);
    else log.completeLast(" Done.", logSuccessColor, false, true);
}

bool runGuarded(const std::string& name, const std::function<void()>& run) {
    GenerationLog& log = generationLog();
    const size_t before = log.size();
    ErrorInfo err;
    try {
        run();
        return true;
    } catch (const std::exception& e) {
        err = errorInfoOf(e);
    } catch (...) {
        err = ErrorInfo{0, "Unknown error"};
    }
    showMessage("Error " + std::to_string(err.code) + ":\r\n" + err.text + "\r\nThis error took place while executing " +
                    name + ".",
                MessageIcon::Exclamation);
    const std::string failure = " Failed (Error " + std::to_string(err.code) + ": " + err.text + ").";
    if (log.size() > before && isOpen(log.last())) {
        log.completeLast(failure, logErrorColor, true, true);
    } else {
        log.add("Running " + name + " ...");
        log.completeLast(failure, logErrorColor, true, true);
    }
    pumpEvents();
    return false;
}

}  // namespace dravona
