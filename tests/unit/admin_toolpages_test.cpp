// The shared part of the administration area's maintenance tools: their roster against the run's
// generator table and the list of generated files, the refusal of a switched-off tool, and the
// frame of a tool page.

#include <algorithm>
#include <stdexcept>

#include "generators/GeneratorTable.h"
#include "generators/admin/ToolPages.h"
#include "model/MyDB.h"
#include "tests/unit/support/UnitTest.h"

namespace {

// The tests read an empty answer as valid PHP.
std::string lint(const std::string& text) { return lintText("page.php", crLf(text)); }

// What PHP prints running `text` from the command line.
std::string runPhp(const TempDir& dir, const std::string& text) {
    writeFile(dir / "run.php", crLf(text));
    return runCommand("php " + shellQuote(dir / "run.php")).output;
}

}  // namespace

TEST(AdminToolPages, RosterFollowsTheRunOrderAndTheFileList) {
    const auto& table = generatorTable();
    std::size_t previous = 0;
    for (const AdminToolGenerator& g : kAdminToolRoster) {
        // Each search starts just after the previous hit, so the table may hold other generators
        // in between but must keep the roster's order. With one tool found at index 5, the next is
        // looked for from index 6 on.
        auto it = std::find_if(table.begin() + previous, table.end(),
                               [&](const GeneratorEntry& e) { return e.name == g.procedure; });
        // This has to stop the test: going on from the table's end would start the next search
        // beyond it.
        ASSERT_NE(it, table.end()) << g.procedure << " missing from the table, or out of order";
        previous = static_cast<std::size_t>(it - table.begin()) + 1;
    }
    MyDB project;
    project.reset();
    // No table is added to the project, so the tool pages must be listed without one.
    const auto names = generatedFileNames(project);
    for (const AdminToolGenerator& g : kAdminToolRoster) {
        const std::string rel = adminFilePath(g.file);
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const GenFileName& n) { return n.fname == rel; }))
            << rel << " is not in the list of generated files";
    }
}

TEST(AdminToolPages, SwitchedOffToolRefusesBeforeAnythingElse) {
    TempDir dir;
    const std::string script = "<?php\n\techo 'ran';\n";
    EXPECT_EQ(withToolSwitch(script, true), script);
    const std::string off = withToolSwitch(script, false);
    // A hit at 0 means a prefix: the refusal stands directly after the opening tag, ahead of the
    // script's own code.
    EXPECT_EQ(off.rfind("<?php\n" + toolSwitchedOffRefusal(), 0), 0u);
    EXPECT_EQ(lint(off), "");
    // The whole output is compared, so this also shows that 'ran' was not printed.
    EXPECT_EQ(runPhp(dir, off), "Access denied");
    // A text that doesn't open with the PHP tag is refused with an exception.
    EXPECT_THROW(withToolSwitch("echo 1;\n", false), std::logic_error);
}

TEST(AdminToolPages, PageFrameRequiresTheShellAndEndsWithTheFooter) {
    TempDir dir;
    const std::string page = toolPageText({"it's a title", "\techo 'body';\n"});
    EXPECT_EQ(lint(page), "");
    const auto common = page.find("require(__DIR__ . '/incCommon.php');");
    const auto title = page.find("$GLOBALS['page_title'] = $Translation['it\\'s a title'];");
    const auto header = page.find("include(__DIR__ . '/incHeader.php');");
    const auto body = page.find("echo 'body';");
    const auto footer = page.find("include(__DIR__ . '/incFooter.php');");
    ASSERT_NE(common, std::string::npos);
    EXPECT_LT(common, title);
    EXPECT_LT(title, header);
    EXPECT_LT(header, body);
    EXPECT_LT(body, footer);
    // npos is the largest value, so a missing title, header or body fails the comparison where it
    // stands on the left. The footer stands only on the right, where npos would pass, and needs
    // this check.
    EXPECT_NE(footer, std::string::npos);

    // An empty title leaves out the title line. The body closes PHP for its markup and must reopen
    // it, because the footer's include follows as code.
    const std::string untitled = toolPageText({"", "?>\n<p>markup</p>\n<?php\n"});
    EXPECT_EQ(untitled.find("page_title"), std::string::npos);
    EXPECT_EQ(lint(untitled), "");
    // This body lacks the final line end that the bodies above have.
    EXPECT_THROW(toolPageText({"", "echo 1;"}), std::logic_error);
}
