#include "generators/members/MemberPages.h"

#include "base/Escape.h"
#include "generators/TextSlots.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

using MembersText = TextName<"generators/members/text/">;

}  // namespace

std::string indexPhpText() { return fixedText(MembersText("index.php")); }
std::string loginPhpText() { return fixedText(MembersText("login.php")); }

std::string homePhpText(const std::vector<std::string>& quickSearchTables) {
    std::string list;
    for (const std::string& name : quickSearchTables) {
        if (!list.empty()) list += ", ";
        list += phpSingleQuoted(name);
    }
    return fillSlots(fixedText(MembersText("home.php")), {{"QUICK_SEARCH_TABLES", list}});
}

std::string twoFactorPhpText() { return fixedText(MembersText("2fa.php")); }
std::string checkMemberIdPhpText() { return fixedText(MembersText("checkMemberID.php")); }
std::string signupPhpText() { return fixedText(MembersText("membership_signup.php")); }
std::string thankyouPhpText() { return fixedText(MembersText("membership_thankyou.php")); }
std::string passwordResetPhpText() { return fixedText(MembersText("membership_passwordReset.php")); }
std::string profilePhpText() { return fixedText(MembersText("membership_profile.php")); }

std::vector<std::string> quickSearchTables(const MyDB& project) {
    std::vector<std::string> names;
    for (const MyTable& t : project.Tables)
        if (t.QuickSearch != 0) names.push_back(t.name);
    return names;
}

}  // namespace dravona
