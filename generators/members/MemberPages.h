#pragma once
// The pages through which people enter the application and look after their own membership: the
// entry point with the sign-in form and the home page, the two-factor step, the user-name check,
// sign-up and thank-you, password reset and the member profile. Their texts are fixed; the home
// page alone carries a list from the project (the tables whose quick search is on).
#include <string>
#include <vector>

namespace dravona {

class MyDB;
class RunContext;

std::string indexPhpText();
std::string loginPhpText();
// home.php; `quickSearchTables` are the table names whose table view has a quick search.
std::string homePhpText(const std::vector<std::string>& quickSearchTables);
std::string twoFactorPhpText();
std::string checkMemberIdPhpText();
std::string signupPhpText();
std::string thankyouPhpText();
std::string passwordResetPhpText();
std::string profilePhpText();

// The names of the project's tables whose quick search is on, in project order.
std::vector<std::string> quickSearchTables(const MyDB& project);

// index.php, login.php and home.php, in this order.
void DoIndexPhp(RunContext& ctx);
void Do2FA(RunContext& ctx);
// Written whatever HideLogin says: the admin area's member editor asks it too.
void DoCheckMemberID(RunContext& ctx);
// With HideLogin set, these two write nothing and log their entry as skipped.
void DoMembershipSignup(RunContext& ctx);
void DoMembershipThankyou(RunContext& ctx);
void DoMembershipPasswordReset(RunContext& ctx);
void DoMembershipProfile(RunContext& ctx);

}  // namespace dravona
