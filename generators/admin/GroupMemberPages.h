#pragma once
// The administration pages of member groups and members: the group list, editor and delete page,
// the two-factor switch of all groups, the member pages, the mass-mail pages and the tooltip texts
// of the permission and sign-up options. Every page is one file of the admin folder; all but the
// tooltip script are fixed texts, the same for every project.
//
// The group side lives in generators/admin/Do*Group*.cpp, DoToolTipData.cpp and DoAjaxToggle2FA.cpp;
// the member side includes this header for the generator declarations.
#include <string>
#include <string_view>
#include <vector>

#include "generation/RunContext.h"
#include "generators/admin/AdminFiles.h"

namespace dravona {

class MyDB;

// ---- tooltip script ------------------------------------------------------------------------

// What the tooltip script needs of one table: its name (which prefixes the tip variables) and the
// caption that the tips name.
struct TipTable {
    std::string name;
    std::string caption;
};

// The project's tables in project order, as the tooltip script names them.
std::vector<TipTable> tipTables(const MyDB& project);

// The whole text of admin/toolTipData.js ("\n" line ends): the fixed tips of the administrator
// settings and of the sign-up modes, then thirteen tips per table, the shared tip style and the
// call of applyCssFilter(). Throws std::invalid_argument for a table name that cannot stand at
// the start of a script identifier.
std::string toolTipDataText(const std::vector<TipTable>& tables);

// ---- fixed page texts of the group side ------------------------------------------------------

std::string pageViewGroupsText();
std::string pageEditGroupText();
std::string pageDeleteGroupText();
std::string ajaxToggle2faText();

// ---- generators, in the order the run calls them -----------------------------------------------

void DoToolTipData(RunContext& ctx);
void DoPageChangeMemberStatus(RunContext& ctx);
void DoPageDeleteGroup(RunContext& ctx);
void DoPageDeleteMember(RunContext& ctx);
void DoPageEditGroup(RunContext& ctx);
void DoPageEditMember(RunContext& ctx);
void DoPageEditMemberPermissions(RunContext& ctx);
void DoPageMail(RunContext& ctx);
void DoPageViewMembers(RunContext& ctx);
void DoPageSender(RunContext& ctx);
void DoPageViewGroups(RunContext& ctx);
void DoAjaxToggle2FA(RunContext& ctx);

}  // namespace dravona
