#pragma once
// The administration pages that look after members: the member list, the status and delete actions,
// the member editor, a member's special permissions, and the mass mail page with its queue sender.
// Their texts are fixed; nothing in them depends on the project. The generators are declared in
// GroupMemberPages.h.
#include <string>

namespace dravona {

std::string pageViewMembersText();
std::string pageChangeMemberStatusText();
std::string pageDeleteMemberText();
// The request handling (saving and loading), then the form with its script.
std::string pageEditMemberText();
std::string pageEditMemberPermissionsText();
std::string pageMailText();
std::string pageSenderText();

}  // namespace dravona
