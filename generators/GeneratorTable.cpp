/*
 * Builds the ordered list of named generators and hands it to the run. Each entry pairs a name
 * with a callable that takes the run's context, so nothing is generated while the lists are built;
 * the work happens when the run calls an entry. The table is one object shared by the whole
 * process, while the run order is put together afresh for each run from the resource folders and a
 * copy of the table. A change to the table therefore reaches the runs started after it, but not an
 * order that has already been made.
 */
#include "generators/GeneratorTable.h"


#include "generators/admin/AdminTools.h"
#include "generators/client/DoCommonJS.h"
#include "generators/client/DoDynamicCSS.h"
#include "generators/endpoints/Endpoints.h"
#include "generators/members/MemberPages.h"
#include "generators/pages/DoDefaultLang.h"
#include "generators/pages/DoLanguage.h"
#include "generators/pages/DoResources.h"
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
#include "generators/records/DoDML.h"
#include "generators/tables/DoAutoFillCache.h"
#include "generators/tables/DoTemplates.h"
#include "generators/tables/DoView.h"
#include "generators/children/DoParentChildrenController.h"
#include "generators/children/DoTemplatesChildren.h"
#include "generators/filters/DoAjaxSavedFilters.h"
#include "generators/filters/DoDefaultFilters.h"
#include "generators/upload/DoFileUploader.h"
#include "model/MyDB.h"

namespace dravona {

// The reference leads to the single table of the process, so whatever a caller changes through it
// stays changed for every later caller until it is put back. Code that swaps an entry for a while
// should keep the old one and restore it. Adding or removing entries can also invalidate iterators
// and references that others hold into the vector. No lock guards such changes, so they must not
// overlap with a call that reads the table, such as runOrder().
std::vector<GeneratorEntry>& generatorTable() {
    // Built on the first call, which the language makes happen once even when threads race to it,
    // and then kept. The place in the list is the place in the run, so a new entry goes where its
    // output is due. A name is a label and no unique key: DoTemplatesChildren stands twice, told
    // apart only by the flag its lambda passes, and DoFooter calls DoAdminFooter. A function
    // declared inside a lambda belongs to the enclosing namespace dravona; its definition must
    // stand there with the same parameters, or the program does not link.
    static std::vector<GeneratorEntry> table = {
        {"DoLanguage", [](RunContext& ctx) { DoLanguage(ctx); }},
        {"DoView", [](RunContext& ctx) { DoView(ctx); }},
        {"DoDML", [](RunContext& ctx) { DoDML(ctx); }},
        {"DoAutoFill", [](RunContext& ctx) { DoAutoFill(ctx); }},
        {"DoTemplates", [](RunContext& ctx) { DoTemplates(ctx); }},
        {"DoTemplatesChildren", [](RunContext& ctx) { DoTemplatesChildren(ctx, false); }},  // not printable
        {"DoTemplatesChildren", [](RunContext& ctx) { DoTemplatesChildren(ctx, true); }},  // printable
        {"DoAjaxCache", [](RunContext& ctx) { DoAjaxCache(ctx); }},
        {"DoLib", [](RunContext& ctx) { DoLib(ctx); }},
        {"DoDB", [](RunContext& ctx) { DoDB(ctx); }},
        {"DoAjaxCombo", [](RunContext& ctx) { DoAjaxCombo(ctx); }},
        {"DoDynamicCSS", [](RunContext& ctx) { DoDynamicCSS(ctx); }},
        {"doUpdateDB", [](RunContext& ctx) { doUpdateDB(ctx); }},
        {"DoOnePageSetup", [](RunContext& ctx) { DoOnePageSetup(ctx); }},
        {"DoSettingsManager", [](RunContext& ctx) { DoSettingsManager(ctx); }},
        {"DoIndexHtml", [](RunContext& ctx) { DoIndexHtml(ctx); }},
        {"DoDataListPhp", [](RunContext& ctx) { DoDataListPhp(ctx); }},
        {"DoDefaultFilters", [](RunContext& ctx) { DoDefaultFilters(ctx); }},
        {"DoCheckMemberID", [](RunContext& ctx) { DoCheckMemberID(ctx); }},
        {"DoMembershipSignup", [](RunContext& ctx) { DoMembershipSignup(ctx); }},
        {"DoMembershipThankyou", [](RunContext& ctx) { DoMembershipThankyou(ctx); }},
        {"DoMembershipPasswordReset", [](RunContext& ctx) { DoMembershipPasswordReset(ctx); }},
        {"DoMembershipProfile", [](RunContext& ctx) { DoMembershipProfile(ctx); }},
        {"PHP.DoIncCommon", [](RunContext& ctx) { DoIncCommon(ctx); }},
        {"DoParentChildrenController", [](RunContext& ctx) { DoParentChildrenController(ctx); }},
        {"DoIndexPhp", [](RunContext& ctx) { DoIndexPhp(ctx); }},
        {"DoDefaultLang", [](RunContext& ctx) { DoDefaultLang(ctx); }},
        {"DoHeaderFooter", [](RunContext& ctx) { DoHeaderFooter(ctx); }},
        {"DoCommonJS", [](RunContext& ctx) { DoCommonJS(ctx); }},
        {"DoThumbnail", [](RunContext& ctx) { DoThumbnail(ctx); }},
        {"DoLink", [](RunContext& ctx) { DoLink(ctx); }},
        {"DoAjaxCheckUnique", [](RunContext& ctx) { DoAjaxCheckUnique(ctx); }},
        {"DoAjaxCheckLogin", [](RunContext& ctx) { DoAjaxCheckLogin(ctx); }},
        {"DoAjaxAdminTools", [](RunContext& ctx) { DoAjaxAdminTools(ctx); }},
        {"DoAjaxUpdateCalculatedFields", [](RunContext& ctx) { DoAjaxUpdateCalculatedFields(ctx); }},
        {"DoCliUpdateCalculatedFields", [](RunContext& ctx) { DoCliUpdateCalculatedFields(ctx); }},
        {"DoImportCSV", [](RunContext& ctx) { DoImportCSV(ctx); }},
        {"DoDefinitions", [](RunContext& ctx) { DoDefinitions(ctx); }},
        {"DoFileUploader", [](RunContext& ctx) { DoFileUploader(ctx); }},
        {"DoManifestJson", [](RunContext& ctx) { DoManifestJson(ctx); }},
        {"DoPWAOffline", [](RunContext& ctx) { DoPWAOffline(ctx); }},
        {"DoServiceWorker", [](RunContext& ctx) { DoServiceWorker(ctx); }},
        {"DoLangJS", [](RunContext& ctx) { DoLangJS(ctx); }},
        {"DoAjaxSavedFilters", [](RunContext& ctx) { DoAjaxSavedFilters(ctx); }},
        {"Do2FA", [](RunContext& ctx) { Do2FA(ctx); }},
        {"DoHooks", [](RunContext& ctx) { DoHooks(ctx); }},
        {"DoHooksReadme", [](RunContext& ctx) { DoHooksReadme(ctx); }},
        {"DoToolTipData", [](RunContext& ctx) { void DoToolTipData(RunContext&); DoToolTipData(ctx); }},
        {"PHPAdmin.DoIncCommon", [](RunContext& ctx) { void DoAdminIncCommon(RunContext&); DoAdminIncCommon(ctx); }},
        {"DoFooter", [](RunContext& ctx) { void DoAdminFooter(RunContext&); DoAdminFooter(ctx); }},
        {"DoHeader", [](RunContext& ctx) { void DoAdminHeader(RunContext&); DoAdminHeader(ctx); }},
        {"DoIncFunctions", [](RunContext& ctx) { DoIncFunctions(ctx); }},
        {"DoPageViewRecords", [](RunContext& ctx) { void DoPageViewRecords(RunContext&); DoPageViewRecords(ctx); }},
        {"DoIndex", [](RunContext& ctx) { void DoAdminIndex(RunContext&); DoAdminIndex(ctx); }},
        {"DoPageAssignOwners", [](RunContext& ctx) { void DoPageAssignOwners(RunContext&); DoPageAssignOwners(ctx); }},
        {"DoPageChangeMemberStatus", [](RunContext& ctx) { void DoPageChangeMemberStatus(RunContext&); DoPageChangeMemberStatus(ctx); }},
        {"DoPageDeleteGroup", [](RunContext& ctx) { void DoPageDeleteGroup(RunContext&); DoPageDeleteGroup(ctx); }},
        {"DoPageDeleteMember", [](RunContext& ctx) { void DoPageDeleteMember(RunContext&); DoPageDeleteMember(ctx); }},
        {"DoPageDeleteRecord", [](RunContext& ctx) { void DoPageDeleteRecord(RunContext&); DoPageDeleteRecord(ctx); }},
        {"DoPageEditGroup", [](RunContext& ctx) { void DoPageEditGroup(RunContext&); DoPageEditGroup(ctx); }},
        {"DoPageEditMember", [](RunContext& ctx) { void DoPageEditMember(RunContext&); DoPageEditMember(ctx); }},
        {"DoPageEditMemberPermissions", [](RunContext& ctx) { void DoPageEditMemberPermissions(RunContext&); DoPageEditMemberPermissions(ctx); }},
        {"DoPageEditOwnership", [](RunContext& ctx) { void DoPageEditOwnership(RunContext&); DoPageEditOwnership(ctx); }},
        {"DoPageHome", [](RunContext& ctx) { void DoPageHome(RunContext&); DoPageHome(ctx); }},
        {"DoPagePrintRecord", [](RunContext& ctx) { void DoPagePrintRecord(RunContext&); DoPagePrintRecord(ctx); }},
        {"DoPageMail", [](RunContext& ctx) { void DoPageMail(RunContext&); DoPageMail(ctx); }},
        {"DoPageViewMembers", [](RunContext& ctx) { void DoPageViewMembers(RunContext&); DoPageViewMembers(ctx); }},
        {"DoPageSender", [](RunContext& ctx) { void DoPageSender(RunContext&); DoPageSender(ctx); }},
        {"DoPageSettings", [](RunContext& ctx) { void DoPageSettings(RunContext&); DoPageSettings(ctx); }},
        {"DoPageTransferOwnership", [](RunContext& ctx) { void DoPageTransferOwnership(RunContext&); DoPageTransferOwnership(ctx); }},
        {"DoPageViewGroups", [](RunContext& ctx) { void DoPageViewGroups(RunContext&); DoPageViewGroups(ctx); }},
        {"DoPageRebuildThumbnails", [](RunContext& ctx) { DoPageRebuildThumbnails(ctx); }},
        {"DoPageRebuildFields", [](RunContext& ctx) { DoPageRebuildFields(ctx); }},
        {"DoGetUsers", [](RunContext& ctx) { void DoGetUsers(RunContext&); DoGetUsers(ctx); }},
        {"DoAjaxMaintenanceMode", [](RunContext& ctx) { void DoAjaxMaintenanceMode(RunContext&); DoAjaxMaintenanceMode(ctx); }},
        {"DoPageBackupRestore", [](RunContext& ctx) { void DoPageBackupRestore(RunContext&); DoPageBackupRestore(ctx); }},
        {"DoPageServerStatus", [](RunContext& ctx) { DoPageServerStatus(ctx); }},
        {"DoAppDocumentation", [](RunContext& ctx) { void DoAppDocumentation(RunContext&); DoAppDocumentation(ctx); }},
        {"DoPageSQL", [](RunContext& ctx) { void DoPageSQL(RunContext&); DoPageSQL(ctx); }},
        {"DoAjaxSQL", [](RunContext& ctx) { void DoAjaxSQL(RunContext&); DoAjaxSQL(ctx); }},
        {"DoPageSQLJS", [](RunContext& ctx) { void DoPageSQLJS(RunContext&); DoPageSQLJS(ctx); }},
        {"DoAjaxSavedSQL", [](RunContext& ctx) { void DoAjaxSavedSQL(RunContext&); DoAjaxSavedSQL(ctx); }},
        {"DoPageQueryLogs", [](RunContext& ctx) { DoPageQueryLogs(ctx); }},
        {"DoPageUpdateCalculatedFields", [](RunContext& ctx) { DoPageUpdateCalculatedFields(ctx); }},
        {"DoPageInstallPlugin", [](RunContext& ctx) { void DoPageInstallPlugin(RunContext&); DoPageInstallPlugin(ctx); }},
        {"DoPageFixRecordOwners", [](RunContext& ctx) { void DoPageFixRecordOwners(RunContext&); DoPageFixRecordOwners(ctx); }},
        {"DoUtilDownloadBackup", [](RunContext& ctx) { void DoUtilDownloadBackup(RunContext&); DoUtilDownloadBackup(ctx); }},
        {"DoAjaxSendTestEmail", [](RunContext& ctx) { void DoAjaxSendTestEmail(RunContext&); DoAjaxSendTestEmail(ctx); }},
        {"DoAjaxToggle2FA", [](RunContext& ctx) { void DoAjaxToggle2FA(RunContext&); DoAjaxToggle2FA(ctx); }},
    };
    // Handed out without a copy; callers depend on this both to change the table and to take
    // matching iterators from two separate calls.
    return table;
}

// The result belongs to the caller, who may reorder or shorten it without touching the table. With
// two resource folders the first two entries copy those folders, and the table's first entry,
// DoLanguage, follows at index 2. With no resource folders the result is just the table.
std::vector<GeneratorEntry> runOrder() {
    // Starts empty on each call, so the folder entries of an earlier run never pile up in front of
    // a later one.
    std::vector<GeneratorEntry> all;
    // The lambda keeps its own copy of the folder name, because it is called only after this loop
    // and this function have ended; a captured reference could by then point at a string that is
    // gone. All these entries bear the same name, so the folder can be told only by calling the
    // entry, not by reading its label.
    for (const std::string& folder : resourceFolderNames())
        all.push_back({"DoResources", [folder](RunContext& ctx) { DoResources(ctx, folder); }});
    // Both calls return the same vector, which is what makes the two iterators a valid range; if
    // generatorTable() returned by value, they would come from two different vectors. The entries
    // are copied and not moved, so the table is still whole for the next run.
    all.insert(all.end(), generatorTable().begin(), generatorTable().end());
    return all;
}

// The order is made at the moment of the call, so a generator put into the table beforehand takes
// part in this run. Nothing is caught or altered here: the result of runGeneration goes back as it
// is, and so does an exception that leaves it.
RunResult generateProject(const MyDB& project, GenerationState& state, GenerationUi& ui, ProgramSettings& programSettings) {
    // The temporary order lives until runGeneration has returned, so its entries stay valid for
    // the length of that call.
    return runGeneration(project, state, ui, programSettings, runOrder());
}

}  // namespace dravona
