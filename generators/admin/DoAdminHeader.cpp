#include "generators/admin/AdminShell.h"

#include "generation/RunContext.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

// One item of the Utilities menu, or nothing when the project does not need it.
std::string menuItem(bool present, const char* link, const char* icon, const char* labelKey) {
    if (!present) return "";
    return fillSlots(fixedText(AdminShellText("header/menu-item.php"), TextForm::Lines),
                     {{"LINK", link}, {"ICON", icon}, {"LABEL", labelKey}});
}

}  // namespace

AdminMenuOptions adminMenuOptions(const MyDB& project) {
    AdminMenuOptions menu;
    menu.thumbnails = project.hasThumbnails();
    menu.serverStatus = project.adminServerStatus;
    menu.appDocumentation = project.showTechnicalDocumentationAdminArea;
    menu.recordOwners = project.hasRecordOwners();
    menu.interactiveSQL = project.adminInteractiveSQL;
    menu.calculatedFields = project.hasCalculatedFields();
    return menu;
}

std::string adminHeaderText(const AdminMenuOptions& menu) {
    return fillSlots(
        fixedText(AdminShellText("incHeader.php")),
        {{"REBUILD_THUMBNAILS",
          menuItem(menu.thumbnails, "pageRebuildThumbnails.php", "text-info glyphicon-picture", "rebuild thumbnails")},
         {"SERVER_STATUS", menuItem(menu.serverStatus, "pageServerStatus.php", "text-info glyphicon-hdd", "server status")},
         {"APP_DOCUMENTATION",
          menuItem(menu.appDocumentation, "app-documentation.php", "text-info glyphicon-book", "app documentation")},
         {"FIX_RECORD_OWNERS",
          menuItem(menu.recordOwners, "pageFixRecordOwners.php", "text-info glyphicon-user", "fix record owners")},
         {"INTERACTIVE_SQL",
          menuItem(menu.interactiveSQL, "pageSQL.php", "text-danger glyphicon-console", "Interactive SQL queries tool")},
         {"UPDATE_CALCULATED_FIELDS", menuItem(menu.calculatedFields, "pageUpdateCalculatedFields.php",
                                               "text-info glyphicon-refresh", "update calculated fields")}});
}

void DoAdminHeader(RunContext& ctx) {
    ctx.save("admin/incHeader.php", adminHeaderText(adminMenuOptions(ctx.project)));
}

}  // namespace dravona
