/*
 * Holds the ordered table of generators for a run and the wrapper that keeps one failing generator
 * from ending the whole run. Each table entry pairs a name with a callable, and a caller passes
 * both to runGuarded, which turns an exception into an error report, a failed log entry and a
 * false result. The table and the wrapper don't call each other. They meet in the shared
 * generation log, where generators add their entries and the wrapper looks for the one left open.
 */
#include "generation/GeneratorTable.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generation/RunState.h"
#include "generators/client/DoCommonJS.h"
#include "generators/client/DoDynamicCSS.h"
#include "generators/pages/DoDefaultLang.h"
#include "generators/pages/DoLanguage.h"
#include "generators/pages/DoDataListPhp.h"
#include "generators/pages/DoHeaderFooter.h"
#include "generators/pages/DoHooks.h"
#include "generators/pages/DoIndexHtml.h"
#include "generators/pages/DoLink.h"
#include "generators/pages/DoManifestJson.h"
#include "generators/pages/DoPWAOffline.h"
#include "generators/pages/DoServiceWorker.h"
#include "generators/pages/DoThumbnail.h"
#include "generators/server/DoIncFunctions.h"
#include "generators/server/DoDefinitions.h"
#include "generators/server/DoSettingsManager.h"
#include "generators/server/DoOnePageSetup.h"
#include "generators/server/DoDB.h"
#include "generators/server/DoLib.h"
#include "generators/server/DoUpdateDB.h"
#include "generators/server/DoIncCommon.h"
#include "generators/server/DoLangJS.h"
#include "model/MyDB.h"
#include "project/AtomicFile.h"
#include "project/ErrorReport.h"
#include "project/EventPump.h"
#include "project/Paths.h"

namespace dravona {

namespace fs = std::filesystem;

// Returns a reference to one table that is built on the first call and lives until the program
// ends, so a replaced entry stays replaced for later runs in the same process.
std::vector<GeneratorEntry>& generatorTable() {
    // The lambdas capture nothing. Arguments such as imageList, appUsesThumbnails and
    // writeDocComments are read when an entry is called, not when the table is built, so they must
    // be set before the generators run. Names are not unique keys: DoTemplatesChildren stands here
    // twice, and a search by name would stop at the first.
    static std::vector<GeneratorEntry> table = {
        {"DoLanguage", [] { DoLanguage(); }},
        {"DoView", nullptr},
        {"DoDML", nullptr},
        {"DoAutoFill", nullptr},
        {"DoTemplates", nullptr},
        {"DoTemplatesChildren", nullptr},  // not printable
        {"DoTemplatesChildren", nullptr},  // printable
        {"DoAjaxCache", nullptr},
        {"DoLib", [] { DoLib(); }},
        {"DoDB", [] { DoDB(); }},
        {"DoAjaxCombo", nullptr},
        {"DoDynamicCSS", [] { DoDynamicCSS(); }},
        {"doUpdateDB", [] { doUpdateDB(); }},
        {"DoOnePageSetup", [] { DoOnePageSetup(); }},
        {"DoSettingsManager", [] { DoSettingsManager(); }},
        {"DoIndexHtml", [] { DoIndexHtml(); }},
        {"DoDataListPhp", [] { DoDataListPhp(); }},
        {"DoDefaultFilters", nullptr},
        {"DoCheckMemberID", nullptr},
        {"DoMembershipSignup", nullptr},
        {"DoMembershipThankyou", nullptr},
        {"DoMembershipPasswordReset", nullptr},
        {"DoMembershipProfile", nullptr},
        {"PHP.DoIncCommon", [] { DoIncCommon(); }},
        {"DoParentChildrenController", nullptr},
        {"DoIndexPhp", nullptr},
        {"DoDefaultLang", [] { DoDefaultLang(); }},
        {"DoHeaderFooter", [] { DoHeaderFooter(std::vector<std::string>(imageList.begin(), imageList.end())); }},
        {"DoCommonJS", [] { DoCommonJS(); }},
        {"DoThumbnail", [] { DoThumbnail(appUsesThumbnails); }},
        {"DoLink", [] { DoLink(); }},
        {"DoAjaxCheckUnique", nullptr},
        {"DoAjaxCheckLogin", nullptr},
        {"DoAjaxAdminTools", nullptr},
        {"DoAjaxUpdateCalculatedFields", nullptr},
        {"DoCliUpdateCalculatedFields", nullptr},
        {"DoImportCSV", nullptr},
        {"DoDefinitions", [] { DoDefinitions(); }},
        {"DoFileUploader", nullptr},
        {"DoManifestJson", [] { DoManifestJson(); }},
        {"DoPWAOffline", [] { DoPWAOffline(); }},
        {"DoServiceWorker", [] { DoServiceWorker(); }},
        {"DoLangJS", [] { DoLangJS(); }},
        {"DoAjaxSavedFilters", nullptr},
        {"Do2FA", nullptr},
        {"DoHooks", [] { DoHooks(writeDocComments); }},
        {"DoHooksReadme", [] { DoHooksReadme(); }},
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

namespace {

// An entry is open while its text carries no outcome yet.
bool isOpen(const LogEntry& e) { return entryOutcome(e.text) == EntryOutcome::None; }

}  // namespace

// An empty `run` would throw std::bad_function_call and be logged as a failure, so callers have to
// skip table entries without a function first.
bool runGuarded(const std::string& name, const std::function<void()>& run) {
    GenerationLog& log = generationLog();
    // The size before the call tells entries added by this generator from those of earlier ones.
    // With 4 entries before and 5 after, the last one is its own; with 4 after, it threw before
    // logging anything.
    const size_t before = log.size();
    ErrorInfo err;
    try {
        run();
        // On success the log is left alone; completing the entry is up to the generator.
        return true;
    } catch (const std::exception& e) {
        // Only copied here; reporting and logging follow once for both handlers.
        err = errorInfoOf(e);
    } catch (...) {
        // Anything not derived from std::exception carries no readable text, so it gets code 0 and
        // a fixed message.
        err = ErrorInfo{0, "Unknown error"};
    }
    reportGeneratorError(name, err);
    // Code 13 with the text "Permission denied" gives " Failed (Error 13: Permission denied).";
    // the leading space separates it from the entry's own words.
    const std::string failure = " Failed (Error " + std::to_string(err.code) + ": " + err.text + ").";
    // The size test comes first: it ensures that last() has an entry to return and that an earlier
    // generator's open entry is not marked as failed.
    if (log.size() > before && isOpen(log.last())) {
        log.completeLast(failure, logErrorColor, true, true);
    } else {
        // Reached when the generator logged nothing or had already completed its last entry. A
        // fresh entry is added so that completeLast does not touch a finished one.
        log.add("Running " + name + " ...");
        log.completeLast(failure, logErrorColor, true, true);
    }
    // Lets pending events run now, before the caller moves on to the next generator.
    pumpEvents();
    return false;
}

}  // namespace dravona
