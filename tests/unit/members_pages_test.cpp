// The writers of the entry, sign-in, home and membership pages.

#include <optional>

#include "support/GeneratorRunTest.h"
#include "generators/members/MemberPages.h"
#include "support/ModelBuilders.h"
#include "tests/support/TestGeneration.h"
#include "tests/unit/support/UnitTest.h"

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class MemberPages : public dravona::testing::GeneratorRunTest {};

}  // namespace

TEST_F(MemberPages, EveryPagePassesLint) {
    // The home page comes twice, with an empty table list and with a name holding a quote and a
    // backslash, since both change the PHP array written into it. The names here label the texts;
    // home-none.php is no page of the application.
    const std::pair<std::string, std::string> pages[] = {
        {"index.php", indexPhpText()},
        {"login.php", loginPhpText()},
        {"home-none.php", homePhpText({})},
        {"home-quoted.php", homePhpText({"plain", "it's\\odd"})},
        {"2fa.php", twoFactorPhpText()},
        {"checkMemberID.php", checkMemberIdPhpText()},
        {"membership_signup.php", signupPhpText()},
        {"membership_thankyou.php", thankyouPhpText()},
        {"membership_passwordReset.php", passwordResetPhpText()},
        {"membership_profile.php", profilePhpText()},
    };
    for (const auto& [name, text] : pages) EXPECT_EQ(check(name, text), "") << name;
}

// The home page searches only tables whose quick search is on; their names reach the page as PHP
// string literals, whatever they hold.
TEST_F(MemberPages, HomeListsTheTablesWithQuickSearch) {
    test::addTable("first")->QuickSearch = 1;
    test::addTable("second")->QuickSearch = 0;
    test::addTable("third")->QuickSearch = 3;
    // 1 and 3 both count as on and only 0 as off, so the setting is not a plain yes or no. The
    // names keep the order of the tables.
    EXPECT_EQ(quickSearchTables(*db), (std::vector<std::string>{"first", "third"}));

    // In PHP's single quotes the quote and the backslash each gain a backslash: it's\odd is
    // written as 'it\'s\\odd'. The C++ literal doubles those backslashes once more.
    EXPECT_NE(homePhpText({"a", "it's\\odd"}).find("$quickSearchTables = ['a', 'it\\'s\\\\odd'];"), std::string::npos);
    EXPECT_NE(homePhpText({}).find("$quickSearchTables = [];"), std::string::npos);

    // One call writes three pages, index.php, login.php and home.php, and logs them in that order.
    DoIndexPhp(ctx());
    EXPECT_EQ(logTexts(), (std::vector<std::string>{"Generating index.php ... Done.", "Generating login.php ... Done.",
                                                     "Generating home.php ... Done."}));
    EXPECT_NE(readFile(out / "home.php").find("$quickSearchTables = ['first', 'third'];"), std::string::npos);
}

// With the membership system hidden, sign-up and thank-you are not written (an older copy stays as
// it was) and count as skipped; the user-name check is written all the same.
TEST_F(MemberPages, HiddenLoginSkipsSignUpAndThankYouOnly) {
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        dravona::testing::testGeneration().generationLog.clear();
        // Without this the sign-up page written in the first pass would still be there in the
        // hidden pass, and the check that it is absent would fail.
        for (const char* f : {"membership_signup.php", "membership_thankyou.php", "checkMemberID.php"})
            fs::remove(out / f);
        if (hidden) writeFile(out / "membership_thankyou.php", "an older copy");
        db->HideLogin = hidden;

        RunContext& c = ctx();
        DoCheckMemberID(c);
        DoMembershipSignup(c);
        DoMembershipThankyou(c);
        c.commit();

        const std::string outcome = hidden ? " Skipped." : " Done.";
        EXPECT_EQ(logTexts(), (std::vector<std::string>{"Generating checkMemberID.php ... Done.",
                                                         "Generating membership_signup.php ..." + outcome,
                                                         "Generating membership_thankyou.php ..." + outcome}));
        // The counts are those of one pass, not a running total: 0 skipped and 3 generated, then 2
        // and 1.
        EXPECT_EQ(c.results.counts().skipped, hidden ? 2 : 0);
        EXPECT_EQ(c.results.counts().generated, hidden ? 1 : 3);
        EXPECT_TRUE(fs::exists(out / "checkMemberID.php"));
        EXPECT_EQ(fs::exists(out / "membership_signup.php"), !hidden);
        if (hidden) {
            EXPECT_EQ(readFile(out / "membership_thankyou.php"), "an older copy");
            // The thank-you page is generated last, so the last entry is its skipped outcome.
            EXPECT_EQ(dravona::testing::testGeneration().generationLog.entries().back().colour, skippedColour);
        }
    }
}
