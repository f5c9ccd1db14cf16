#include "generators/admin/AdminMembers.h"

#include "generators/TextSlots.h"

namespace dravona {

namespace {

using MembersAdminText = TextName<"generators/admin/text/members/">;

}  // namespace

std::string pageViewMembersText() { return fixedText(MembersAdminText("pageViewMembers.php")); }
std::string pageChangeMemberStatusText() { return fixedText(MembersAdminText("pageChangeMemberStatus.php")); }
std::string pageDeleteMemberText() { return fixedText(MembersAdminText("pageDeleteMember.php")); }

std::string pageEditMemberText() {
    // the first half closes its PHP block; the form half opens its own
    return fixedText(MembersAdminText("pageEditMember.php")) + fixedText(MembersAdminText("pageEditMember-form.php"));
}

std::string pageEditMemberPermissionsText() { return fixedText(MembersAdminText("pageEditMemberPermissions.php")); }
std::string pageMailText() { return fixedText(MembersAdminText("pageMail.php")); }
std::string pageSenderText() { return fixedText(MembersAdminText("pageSender.php")); }

}  // namespace dravona
