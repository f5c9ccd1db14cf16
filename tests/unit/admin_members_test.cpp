// The writers of the administration pages of members and of the mass mail.

#include <functional>
#include <optional>

#include "support/GeneratorRunTest.h"
#include "generators/admin/AdminMembers.h"
#include "generators/admin/GroupMemberPages.h"
#include "support/ModelBuilders.h"
#include "tests/support/TestGeneration.h"
#include "tests/unit/support/UnitTest.h"

namespace {

class AdminMemberPages : public dravona::testing::GeneratorRunTest {
protected:
    void SetUp() override {
        GeneratorRunTest::SetUp();
        fs::create_directories(out / "admin");
    }
};

struct PageCase {
    const char* file;
    std::function<void(RunContext&)> generator;
    std::function<std::string()> text;
};

const PageCase kPages[] = {
    {"pageChangeMemberStatus.php", DoPageChangeMemberStatus, pageChangeMemberStatusText},
    {"pageDeleteMember.php", DoPageDeleteMember, pageDeleteMemberText},
    {"pageEditMember.php", DoPageEditMember, pageEditMemberText},
    {"pageEditMemberPermissions.php", DoPageEditMemberPermissions, pageEditMemberPermissionsText},
    {"pageMail.php", DoPageMail, pageMailText},
    {"pageViewMembers.php", DoPageViewMembers, pageViewMembersText},
    {"pageSender.php", DoPageSender, pageSenderText},
};

}  // namespace

// Each generator writes its page into the admin folder under its own log entry, as one PHP script
// that passes the linter.
TEST_F(AdminMemberPages, EachGeneratorWritesItsPage) {
    for (const PageCase& page : kPages) {
        dravona::testing::testGeneration().generationLog.clear();
        page.generator(ctx());
        ASSERT_EQ(dravona::testing::testGeneration().generationLog.entries().size(), 1u) << page.file;
        EXPECT_EQ(dravona::testing::testGeneration().generationLog.entries()[0].text, std::string("Generating admin/") + page.file + " ... Done.");

        const std::string written = out / (std::string("admin/") + page.file);
        EXPECT_EQ(readFile(written), crLf(page.text())) << page.file;
        EXPECT_EQ(page.text().rfind("<?php\n", 0), 0u) << page.file;
        auto lint = runCommand("php -l " + shellQuote(written));
        EXPECT_EQ(lint.status, 0) << page.file << "\n" << lint.output;
    }
}

// The member editor is written in two halves: the request handling, which closes its PHP block,
// and the form, which ends the page with the footer; together they are one page.
TEST_F(AdminMemberPages, TheMemberEditorIsOnePage) {
    const std::string text = pageEditMemberText();
    const std::string footer = "include(__DIR__ . '/incFooter.php');\n";
    EXPECT_EQ(text.substr(text.size() - footer.size()), footer);
    const auto form = text.find("<form method=\"post\" action=\"pageEditMember.php\"");
    ASSERT_NE(form, std::string::npos);
    EXPECT_LT(text.find("redirect('admin/pageEditMember.php?saved=1&memberID='"), form);
}
