// The writers of the backup page, its download script and the interactive SQL tool: every text is
// valid PHP or JavaScript, the project's switch turns the page and the query endpoint into
// refusals and leaves the other two files alone, and a run writes all six under admin/.

#include <optional>
#include <regex>

#include "support/GeneratorRunTest.h"
#include "generators/admin/AdminBackup.h"
#include "generators/admin/ToolPages.h"
#include "support/ModelBuilders.h"
#include "tests/support/TestGeneration.h"
#include "tests/unit/support/UnitTest.h"

namespace {

class AdminBackup : public dravona::testing::GeneratorRunTest {};

}  // namespace

TEST_F(AdminBackup, EveryTextIsValidCode) {
    const std::pair<std::string, std::string> files[] = {
        {"pageBackupRestore.php", pageBackupRestoreText()},
        {"utilDownloadBackup.php", utilDownloadBackupText()},
        {"pageSQL-on.php", pageSqlText(true)},
        {"pageSQL-off.php", pageSqlText(false)},
        {"ajax-sql-on.php", ajaxSqlText(true)},
        {"ajax-sql-off.php", ajaxSqlText(false)},
        {"ajax-saved-sql.php", ajaxSavedSqlText()},
        {"pageSQL.js", pageSqlJsText()},
    };
    for (const auto& [name, text] : files) EXPECT_EQ(check(name, text), "") << name;

    // the backup page's script, lifted out of its page with the page's name in place of the PHP that prints it
    const std::string page = pageBackupRestoreText();
    const auto start = page.rfind("$j(function() {", page.find("var page = "));
    const auto end = page.find("</script>", start);
    ASSERT_NE(start, std::string::npos);
    const std::string script = std::regex_replace(page.substr(start, end - start), std::regex(R"(<\?php .*?\?>)"), "'p'");
    EXPECT_EQ(check("backup-page.js", script), "");
}

TEST_F(AdminBackup, SwitchOffRefusesThePageAndTheQueryEndpointOnly) {
    for (auto [on, off] : {std::pair{pageSqlText(true), pageSqlText(false)}, {ajaxSqlText(true), ajaxSqlText(false)}}) {
        EXPECT_EQ(on.find("Access denied"), std::string::npos);
        EXPECT_EQ(off, withToolSwitch(on, false));
        // nothing of the tool, the administration area included, runs before the refusal
        EXPECT_LT(off.find("exit('Access denied')"), off.find("incCommon.php"));
    }
    EXPECT_EQ(runCommand("php -r " + shellQuote(pageSqlText(false).substr(5))).output, "Access denied");
}

TEST_F(AdminBackup, RunWritesTheSixFilesUnderAdmin) {
    db->adminInteractiveSQL = false;
    std::filesystem::create_directories(out / "admin");  // the run makes the output's folders
    RunContext& c = ctx();
    DoPageBackupRestore(c);
    DoUtilDownloadBackup(c);
    DoPageSQL(c);
    DoAjaxSQL(c);
    DoPageSQLJS(c);
    DoAjaxSavedSQL(c);

    std::vector<std::string> log;
    for (const LogEntry& e : dravona::testing::testGeneration().generationLog.entries()) log.push_back(e.text);
    const std::vector<std::string> expected = {
        "Generating admin/pageBackupRestore.php ... Done.", "Generating admin/utilDownloadBackup.php ... Done.",
        "Generating admin/pageSQL.php ... Done.",           "Generating admin/ajax-sql.php ... Done.",
        "Generating admin/pageSQL.js ... Done.",            "Generating admin/ajax-saved-sql.php ... Done.",
    };
    EXPECT_EQ(log, expected);

    EXPECT_EQ(readFile(out / "admin/pageSQL.php"), crLf(pageSqlText(false)));
    EXPECT_EQ(readFile(out / "admin/ajax-sql.php"), crLf(ajaxSqlText(false)));
    EXPECT_EQ(readFile(out / "admin/pageSQL.js"), crLf(pageSqlJsText()));
    EXPECT_EQ(readFile(out / "admin/ajax-saved-sql.php"), crLf(ajaxSavedSqlText()));
    EXPECT_EQ(readFile(out / "admin/pageBackupRestore.php"), crLf(pageBackupRestoreText()));
    EXPECT_EQ(readFile(out / "admin/utilDownloadBackup.php"), crLf(utilDownloadBackupText()));
}
