// The writers of the admin area's group pages, the two-factor switch and the tooltip script.

#include <optional>

#include "support/GeneratorRunTest.h"
#include "base/Escape.h"
#include "generators/admin/GroupMemberPages.h"
#include "support/ModelBuilders.h"
#include "tests/unit/support/UnitTest.h"

namespace {

class AdminGroups : public dravona::testing::GeneratorRunTest {
protected:
    // Runs `script` after the tooltip script in node, with a stand-in for the tooltip library's
    // applyCssFilter(); answers what it prints, or the error.
    std::string runTips(const std::string& tips, const std::string& script) {
        writeFile(tmp / "tips.js", "var calls = 0; function applyCssFilter() { calls++; }\n" + crLf(tips) + "\n" + script);
        auto r = runCommand("node " + shellQuote(tmp / "tips.js") + " 2>&1");
        return r.status == 0 ? r.output : "failed: " + r.output;
    }
};

std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

// Without tables the script holds the fixed tips, the style and the call of the library.
TEST_F(AdminGroups, TipsWithoutTablesAreTheFixedOnes) {
    const std::string expected =
        "var FiltersEnabled = 0; // if your not going to use transitions or filters in any of the tips set this to 0\n"
        "var spacer=\"&nbsp; &nbsp; &nbsp; \";\n"
        "\n"
        "// email notifications to admin\n"
        "notifyAdminNewMembers0Tip=[\"\", spacer+\"No email notifications to admin.\"];\n"
        "notifyAdminNewMembers1Tip=[\"\", spacer+\"Notify admin only when a new member is waiting for approval.\"];\n"
        "notifyAdminNewMembers2Tip=[\"\", spacer+\"Notify admin for all new sign-ups.\"];\n"
        "\n"
        "// visitorSignup\n"
        "visitorSignup0Tip=[\"\", spacer+\"If this option is selected, visitors will not be able to join this group "
        "unless the admin manually moves them to this group from the admin area.\"];\n"
        "visitorSignup1Tip=[\"\", spacer+\"If this option is selected, visitors can join this group but will not be "
        "able to sign in unless the admin approves them from the admin area.\"];\n"
        "visitorSignup2Tip=[\"\", spacer+\"If this option is selected, visitors can join this group and will be able "
        "to sign in instantly with no need for admin approval.\"];\n"
        "\n"
        "/*\n"
        "\tStyle syntax:\n"
        "\t-------------\n"
        "\t[TitleColor,TextColor,TitleBgColor,TextBgColor,TitleBgImag,TextBgImag,TitleTextAlign,\n"
        "\tTextTextAlign,TitleFontFace,TextFontFace, TipPosition, StickyStyle, TitleFontSize,\n"
        "\tTextFontSize, Width, Height, BorderSize, PadTextArea, CoordinateX , CoordinateY,\n"
        "\tTransitionNumber, TransitionDuration, TransparencyLevel ,ShadowType, ShadowColor]\n"
        "\n"
        "*/\n"
        "\n"
        "toolTipStyle=[\"white\",\"#00008B\",\"#000099\",\"#E6E6FA\",\"\",\"images/helpBg.gif\",\"\",\"\",\"\","
        "\"\\\"Trebuchet MS\\\", sans-serif\",\"\",\"\",\"\",\"3\",400,\"\",1,2,10,10,51,1,0,\"\",\"\"];\n"
        "\n"
        "applyCssFilter();\n";
    EXPECT_EQ(toolTipDataText({}), expected);
    EXPECT_EQ(runTips(expected, "console.log(calls, toolTipStyle.length, toolTipStyle[9], typeof toolTipStyle[14]);"),
              "1 25 \"Trebuchet MS\", sans-serif number\n");
}

// Each table adds a block of eighteen lines (its comment, the insert tip and the view, edit and
// delete tips, each part followed by an empty line), in the project's order, whose variables the group
// editor looks up by the table's name.
TEST_F(AdminGroups, EveryTableAddsItsBlockInProjectOrder) {
    const std::string none = toolTipDataText({});
    const std::string two = toolTipDataText({{"zeta", "Zeta things"}, {"alpha", "Alpha"}});
    EXPECT_EQ(lineCount(two), lineCount(none) + 36);
    EXPECT_LT(two.find("// zeta table\n"), two.find("// alpha table\n"));

    const std::string block = two.substr(two.find("// zeta table\n"), two.find("// alpha table\n") - two.find("// zeta table\n"));
    EXPECT_EQ(block,
              "// zeta table\n"
              "zeta_addTip=[\"\",spacer+\"This option allows all members of the group to add records to the 'Zeta "
              "things' table. A member who adds a record to the table becomes the 'owner' of that record.\"];\n"
              "\n"
              "zeta_view0Tip=[\"\",spacer+\"This option prohibits all members of the group from viewing any record in "
              "the 'Zeta things' table.\"];\n"
              "zeta_view1Tip=[\"\",spacer+\"This option allows each member of the group to view only his own records "
              "in the 'Zeta things' table.\"];\n"
              "zeta_view2Tip=[\"\",spacer+\"This option allows each member of the group to view any record owned by "
              "any member of the group in the 'Zeta things' table.\"];\n"
              "zeta_view3Tip=[\"\",spacer+\"This option allows each member of the group to view all records in the "
              "'Zeta things' table.\"];\n"
              "\n"
              "zeta_edit0Tip=[\"\",spacer+\"This option prohibits all members of the group from modifying any record "
              "in the 'Zeta things' table.\"];\n"
              "zeta_edit1Tip=[\"\",spacer+\"This option allows each member of the group to edit only his own records "
              "in the 'Zeta things' table.\"];\n"
              "zeta_edit2Tip=[\"\",spacer+\"This option allows each member of the group to edit any record owned by "
              "any member of the group in the 'Zeta things' table.\"];\n"
              "zeta_edit3Tip=[\"\",spacer+\"This option allows each member of the group to edit any records in the "
              "'Zeta things' table, regardless of their owner.\"];\n"
              "\n"
              "zeta_delete0Tip=[\"\",spacer+\"This option prohibits all members of the group from deleting any record "
              "in the 'Zeta things' table.\"];\n"
              "zeta_delete1Tip=[\"\",spacer+\"This option allows each member of the group to delete only his own "
              "records in the 'Zeta things' table.\"];\n"
              "zeta_delete2Tip=[\"\",spacer+\"This option allows each member of the group to delete any record owned "
              "by any member of the group in the 'Zeta things' table.\"];\n"
              "zeta_delete3Tip=[\"\",spacer+\"This option allows each member of the group to delete any records in the "
              "'Zeta things' table.\"];\n"
              "\n");
}

// A caption is text and the tip shows HTML: the caption reaches the tip escaped, so that the tip shows
// it as typed (a typed reference too); a caption that would end or alter the script's string still
// gives a valid script whose tip holds the caption exactly.
TEST_F(AdminGroups, CaptionsReachTheTipsWhateverTheyHold) {
    struct Case {
        std::string caption;
        std::string inFile;  // a piece of the insert tip's line
    } cases[] = {
        {"Caf\xC3\xA9", "to the 'Caf\xC3\xA9' table."},
        {"Caf&#233;", "to the 'Caf&amp;#233;' table."},
        {"Bob's orders", "to the 'Bob's orders' table."},
        {"", "to the '' table."},
        {"A & <b>B</b>", "to the 'A &amp; &lt;b&gt;B&lt;/b&gt;' table."},
        {"Say \"hi\"", "\\u0022hi\\u0022"},
        {"back\\slash", "back\\\\slash"},
        {"two\nlines", "two\\nlines"},
        {"ends \u2028 line", "\\u2028"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const std::string text = toolTipDataText({{"t1", c.caption}});
        const std::string line = text.substr(text.find("t1_addTip="), text.find('\n', text.find("t1_addTip=")) - text.find("t1_addTip="));
        EXPECT_NE(line.find(c.inFile), std::string::npos) << line;
        EXPECT_EQ(lineCount(text), lineCount(toolTipDataText({})) + 18);
        // the value the browser gets: the sentence around the caption, exactly
        const std::string expected = "&nbsp; &nbsp; &nbsp; This option allows each member of the group to view all "
                                     "records in the '" + htmlText(c.caption) + "' table.";
        EXPECT_EQ(runTips(text, "process.stdout.write(String(t1_addTip[0] === '' && t1_view3Tip[1] === " +
                                    jsonString(expected) + "));"),
                  "true");
    }
}

// A table name that cannot start a script identifier fails the script instead of breaking it.
TEST_F(AdminGroups, TipsRefuseANameThatIsNoIdentifier) {
    for (const char* name : {"", "1st", "a-b", "x y", "t\"1"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(toolTipDataText({{name, "c"}}), std::invalid_argument);
    }
    EXPECT_NO_THROW(toolTipDataText({{"_t1", "c"}, {"T_2", "c"}}));
}

// Each generator writes its file of the admin folder under its own log entry; the tooltip script
// follows the project's tables, the pages are the same for every project.
TEST_F(AdminGroups, GeneratorsWriteTheAdminFiles) {
    test::addTable("orders", "Orders");
    test::addTable("customers", "Caf & co");
    fs::create_directories(out / "admin");

    RunContext& c = ctx();
    DoToolTipData(c);
    DoPageDeleteGroup(c);
    DoPageEditGroup(c);
    DoPageViewGroups(c);
    DoAjaxToggle2FA(c);
    EXPECT_EQ(logTexts(), (std::vector<std::string>{
                              "Generating admin/toolTipData.js ... Done.",
                              "Generating admin/pageDeleteGroup.php ... Done.",
                              "Generating admin/pageEditGroup.php ... Done.",
                              "Generating admin/pageViewGroups.php ... Done.",
                              "Generating admin/ajax-toggle-2fa.php ... Done.",
                          }));
    EXPECT_EQ(readFile(out / "admin/toolTipData.js"), crLf(toolTipDataText(tipTables(*db))));
    const std::string tips = readFile(out / "admin/toolTipData.js");
    EXPECT_LT(tips.find("// orders table\r\n"), tips.find("// customers table\r\n"));
    EXPECT_NE(tips.find("'Caf &amp; co'"), std::string::npos);
    EXPECT_EQ(readFile(out / "admin/pageEditGroup.php"), crLf(pageEditGroupText()));

    // a second run writes the same bytes
    const std::string first = readFile(out / "admin/toolTipData.js");
    DoToolTipData(ctx());
    EXPECT_EQ(readFile(out / "admin/toolTipData.js"), first);
}

TEST_F(AdminGroups, EveryPagePassesLint) {
    const std::pair<std::string, std::string> pages[] = {
        {"pageViewGroups.php", pageViewGroupsText()},
        {"pageEditGroup.php", pageEditGroupText()},
        {"pageDeleteGroup.php", pageDeleteGroupText()},
        {"ajax-toggle-2fa.php", ajaxToggle2faText()},
    };
    for (const auto& [name, text] : pages) EXPECT_EQ(check(name, text), "") << name;
}
