#pragma once
// The administration area's frame and its own pages: the bootstrap that every admin page requires
// first, the folder's entry page, the page header and footer, the dashboard, the maintenance-mode
// switch and the application documentation page.
#include <string>

#include "generators/TextSlots.h"

namespace dravona {

class MyDB;
class RunContext;

using AdminShellText = TextName<"generators/admin/text/shell/">;

// What decides the optional items of the Utilities menu, read from the project when generating.
struct AdminMenuOptions {
    bool thumbnails = false;            // some image field makes thumbnails
    bool serverStatus = false;          // the project shows the server status page
    bool appDocumentation = false;      // the project shows the application documentation page
    bool recordOwners = false;          // some table's record owner comes from a lookup field
    bool interactiveSQL = false;        // the project offers the interactive SQL tool
    bool calculatedFields = false;      // some table has a calculated field
};

AdminMenuOptions adminMenuOptions(const MyDB& project);

std::string adminIncCommonText();
std::string adminIndexText();
std::string adminFooterText();
std::string adminHeaderText(const AdminMenuOptions& menu);
std::string adminPageHomeText();
std::string adminMaintenanceModeText();
// The documentation page of `project`: the bare admin page when the project does not show it.
std::string appDocumentationText(const MyDB& project);

void DoAdminIncCommon(RunContext& ctx);  // admin/incCommon.php
void DoAdminIndex(RunContext& ctx);      // admin/index.php
void DoAdminFooter(RunContext& ctx);     // admin/incFooter.php
void DoAdminHeader(RunContext& ctx);     // admin/incHeader.php
void DoPageHome(RunContext& ctx);
void DoAjaxMaintenanceMode(RunContext& ctx);
void DoAppDocumentation(RunContext& ctx);

}  // namespace dravona
