// admin/incFunctions.php: its order of pieces, the functions built from the project's tables, and
// the library run by PHP against tables of cases (tests/fixtures/incfunctions/harness.php).

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "generators/server/DoIncFunctions.h"
#include "generators/server/Snippets.h"
#include "model/MyDB.h"
#include "project/FileWriter.h"
#include "tests/unit/project_test_support.h"
#include "tests/unit/support/TestDb.h"
#include "tests/support/TestGeneration.h"
#include "tests/unit/support/UnitTest.h"

using dravona::testing::CapturingSink;

namespace {

using dravona::testing::CommandResult;

// The leading tab counts in the comparisons below: the last 59 characters of a 72-hash line begin
// with '#', not a tab, so a long rule cannot pass for the short one.
const std::string R72 = "\t" + std::string(72, '#') + "\n";
const std::string R57 = "\t" + std::string(57, '#') + "\n";

// The table's field list takes ownership, and the returned pointer only borrows the field for
// further setup. The name is set before the move because the local pointer is empty afterwards.
MyField* addField(MyTable* t, const std::string& name) {
    auto f = std::make_unique<MyField>();
    f->name = name;
    return t->Fields.AddField(std::move(f));
}

// Two tables: one with a caption and description that need escaping, an icon, a group and an
// image field; one with a group index beyond the list, no icon, a full-size table-view image and
// a detail-view thumbnail.
std::unique_ptr<MyDB> fixtureProject() {
    auto p = std::make_unique<MyDB>();
    // The comma splits this into two groups, numbered from 0. The first holds an ampersand and
    // apostrophes: the expected PHP text escapes the apostrophes and leaves the ampersand alone.
    p->groups = "Sales & 'Co',Other";
    // Inside single-quoted PHP only the apostrophe and the backslash need a backslash before them.
    // The double quotes are here to show that they come through unchanged.
    MyTable* customers = p->Tables.Add("Bob's \\ \"Customers\"", "customers");
    // The CR LF pair has to become one <br>, not two, and no raw line break may be left inside the
    // PHP string.
    customers->Description = "Line one\r\nLine two";
    customers->tableIcon = "user.png";
    customers->groupID = 0;
    customers->homepageShowCount = true;
    MyField* photo = addField(customers, "photo");
    photo->pTableImage = true;
    // Only a width is given, so the expected table-view entry carries 'height'=>0.
    photo->thumbTVWidth = 120;
    // No detail-view size is set here, and the expected specification then falls back to 250 by
    // 250.
    photo->pDetailImage = true;

    MyTable* orders = p->Tables.Add("Orders", "orders");
    // The project has groups 0 and 1 only. For 5 the table list is expected to give an empty group
    // name and the tables info to give null.
    orders->groupID = 5;
    MyField* scan = addField(orders, "scan");
    scan->pTableImage = true;
    // A full-size image needs no thumbnail, so this field is expected to have a 'dv' branch but no
    // 'tv' branch.
    scan->thumbTVFullsize = true;
    scan->pDetailImage = true;
    scan->thumbDVWidth = 300;
    scan->thumbDVHeight = 200;
    // A field with no image flag must add no branch to getThumbnailSpecs.
    addField(orders, "nothing");
    MyField* negative = addField(orders, "negative");
    // The image flag is on but the width is negative. No branch may come out of it, so a width of
    // -1 does not reach the PHP code.
    negative->pTableImage = true;
    negative->thumbTVWidth = -1;
    return p;
}

}  // namespace

TEST(IncFunctionsText, TableFunctionsFromTheProject) {
    const auto p = fixtureProject();
    const std::string list = tableListFunctionText(*p);
    // The block is searched as one unbroken string, so this also fixes the order of the tables,
    // the commas, the indentation and the blank line after the array.
    EXPECT_NE(list.find("\t\t$arrAccessTables = [];\n\t\t$arrTables = [\n"
                        "\t\t\t/* 'table_name' => ['table caption', 'homepage description', 'icon', 'table group name'] */\n"
                        "\t\t\t'customers' => ['Bob\\'s \\\\ \"Customers\"', 'Line one<br>Line two', "
                        "'resources/table_icons/user.png', 'Sales & \\'Co\\''],\n"
                        "\t\t\t'orders' => ['Orders', '', 'table.gif', ''],\n"
                        "\t\t];\n\n"),
              std::string::npos)
        << list;

    const std::string info = tablesInfoFunctionText(*p);
    EXPECT_NE(info.find("\t\t/* table groups */\n\t\t$tg = [\n\t\t\t'Sales & \\'Co\\'',\n\t\t\t'Other'\n\t\t];\n"),
              std::string::npos)
        << info;
    // Here the group is written as a reference into $tg, whereas the table list repeats the
    // group's name as text. The switch homepageShowCount comes out as 1 or 0.
    EXPECT_NE(info.find("\t\t\t\t'customers' => [\n"
                        "\t\t\t\t\t'Caption' => 'Bob\\'s \\\\ \"Customers\"',\n"
                        "\t\t\t\t\t'Description' => 'Line one<br>Line two',\n"
                        "\t\t\t\t\t'tableIcon' => 'resources/table_icons/user.png',\n"
                        "\t\t\t\t\t'group' => $tg[0],\n"
                        "\t\t\t\t\t'homepageShowCount' => 1\n"
                        "\t\t\t\t],\n"),
              std::string::npos)
        << info;
    // a group number beyond the project's groups names none, without reading an undefined key
    EXPECT_NE(info.find("\t\t\t\t\t'group' => null,\n\t\t\t\t\t'homepageShowCount' => 0\n"), std::string::npos) << info;

    // The whole function is compared byte for byte, including the different spacing around => in
    // the default and the explicit sizes. The first branch opens with if and the later ones with
    // elseif, whichever fields were skipped in between.
    EXPECT_EQ(thumbnailSpecsFunctionText(*p),
              "\tfunction getThumbnailSpecs($tableName, $fieldName, $view) {\n"
              "\t\tif($tableName=='customers' && $fieldName=='photo' && $view=='tv')\n"
              "\t\t\treturn ['width'=>120, 'height'=>0, 'identifier'=>'_tv'];\n"
              "\t\telseif($tableName=='customers' && $fieldName=='photo' && $view=='dv')\n"
              "\t\t\treturn ['width' => 250, 'height' => 250, 'identifier'=>'_dv'];\n"
              "\t\telseif($tableName=='orders' && $fieldName=='scan' && $view=='dv')\n"
              "\t\t\treturn ['width'=>300, 'height'=>200, 'identifier'=>'_dv'];\n"
              "\t\treturn FALSE;\n"
              "\t}\n");
}

TEST(IncFunctionsText, ProjectWithoutTables) {
    MyDB empty;
    // With no branches the body shrinks to its final return, with no stray if or elseif left
    // behind.
    EXPECT_EQ(thumbnailSpecsFunctionText(empty),
              "\tfunction getThumbnailSpecs($tableName, $fieldName, $view) {\n\t\treturn FALSE;\n\t}\n");
    // Without groups the array still gets one entry, 'None', instead of being left empty.
    EXPECT_NE(tablesInfoFunctionText(empty).find("\t\t$tg = [\n\t\t\t'None'\n\t\t];\n"), std::string::npos);
    EXPECT_NE(tableListFunctionText(empty).find("table group name'] */\n\t\t];\n"), std::string::npos);
}

// Own pieces in the file's order, each with the rule line that stands right before it.
TEST(IncFunctionsText, OrderOfPiecesAndRuleLines) {
    const auto p = fixtureProject();
    const std::string text = incFunctionsText(*p);
    // rfind with position 0 can match only at the very start, so this is a prefix test. It is an
    // ASSERT because the next check subtracts 3 from the size and needs a text at least that long.
    ASSERT_EQ(text.rfind("<?php\n" + R72 + "\t/*\n\t~~~~~~ LIST OF FUNCTIONS ~~~~~~\n", 0), 0u);
    // The search starts three characters before the end, so a closing tag further up in the text
    // does not matter.
    EXPECT_EQ(text.find("?>\n", text.size() - 3), std::string::npos);

    // The sequence of this list is the expected sequence in the file. Where a doc comment or usage
    // note belongs to a function, the entry names that comment's opening, because the rule line
    // stands before the comment and not directly before the function.
    const std::vector<std::pair<std::string, const std::string*>> own = {
        {"\tfunction set_headers(", &R72}, {"\tfunction get_tables_info(", &R72},
        {"\tfunction getTableList(", &R57}, {"\tfunction getThumbnailSpecs(", &R72},
        {"\tfunction checkPermissionVal(", &R72}, {"\tfunction sqlValue(", &R72},
        {"\tfunction getLoggedAdmin(", &R72}, {"\tfunction initSession(", &R72},
        {"\tfunction logOutUser(", &R72}, {"\tfunction getPKFieldName(", &R72},
        {"\tfunction getCSVData(", &R72}, {"\tfunction errorMsg(", &R72},
        {"\t/**\n\t * Sends the browser to another page", &R72}, {"\tfunction htmlRadioGroup(", &R72},
        {"\tfunction htmlSelect(", &R72}, {"\tfunction htmlSQLSelect(", &R72},
        {"\tfunction bootstrapSelect(", &R72}, {"\tfunction bootstrapSQLSelect(", &R72},
        {"\tfunction isEmail(", &R72}, {"\tfunction notifyMemberApproval(", &R72},
        {"\tfunction setupMembership(", &R72}, {"\tfunction membership_table_functions(", &R72},
        {"\tfunction configure_anonymous_group(", &R72}, {"\tfunction configure_admin_group(", &R72},
        {"\tfunction get_table_keys(", &R72}, {"\tfunction update_membership_groups(", &R72},
        {"\tfunction update_membership_users(", &R72}, {"\tfunction update_membership_2fa_requests(", &R72},
        {"\tfunction update_membership_userrecords(", &R72},
        {"\tfunction update_membership_grouppermissions(", &R72},
        {"\tfunction update_membership_userpermissions(", &R72},
        {"\tfunction update_membership_usersessions(", &R72}, {"\tfunction update_membership_cache(", &R72},
        {"\tfunction update_dravona_saved_filters(", &R72}, {"\tfunction thisOr(", &R72},
        {"\tfunction getUploadedFile(", &R72}, {"\tfunction toBytes(", &R72},
        {"\tfunction convertLegacyOptions(", &R72}, {"\tfunction getValueGivenCaption(", &R72},
        {"\tfunction time24(", &R72}, {"\tfunction time12(", &R72}, {"\tfunction normalize_path(", &R72},
        {"\tfunction application_url(", &R72}, {"\tfunction application_uri(", &R72},
        {"\tfunction is_ajax(", &R72}, {"\tfunction is_allowed_username(", &R72},
        {"\t/**\n\t * Issues or validates the session's token", &R72}, {"\tfunction get_plugins(", &R72},
        {"\tfunction maintenance_mode(", &R72}, {"\tfunction handle_maintenance(", &R72},
        {"\tfunction html_attr(", &R57}, {"\tfunction html_attr_tags_ok(", &R57},
        {"\t/*\n\t * Usage:", &R57}, {"\tfunction safe_html(", &R57}, {"\tfunction getLoggedGroupID(", &R57},
        {"\tfunction getLoggedMemberID(", &R57}, {"\tfunction setAnonymousAccess(", &R57},
        {"\tfunction getMemberInfo(", &R57}, {"\tfunction get_group_id(", &R57},
        {"\t/**\n\t * Prepares data for a SET or WHERE clause", &R57},
        {"\t/**\n\t * Inserts a record", &R57}, {"\t/**\n\t * Updates a record", &R57},
        {"\tfunction app_datetime(", &R57}, {"\tfunction to_utf8(", &R57}, {"\tfunction from_utf8(", &R57},
        {"\tfunction array_trim(", &R57}, {"\tfunction request_outside_admin_folder(", &R57},
    };
    std::size_t last = 0;
    for (const auto& [start, rule] : own) {
        // The newline in front ties the match to the start of a line. The result is the position
        // of that newline, so the piece itself begins at at + 1.
        const std::size_t at = text.find("\n" + start);
        ASSERT_NE(at, std::string::npos) << start;
        EXPECT_GT(at, last) << start << " is out of order";
        // PHP stops with a fatal error when a function is declared twice, so a piece added a
        // second time would break the whole library.
        EXPECT_EQ(text.find("\n" + start, at + 1), std::string::npos) << start << " appears twice";
        // The positions are unsigned: without this guard, a piece too near the start would make
        // the subtraction below wrap round to a huge offset.
        ASSERT_GE(at + 1, rule->size());
        // The newline found at `at` is also the last character of the rule line. For R57, 1 + 57 +
        // 1 = 59 characters are compared, ending with that newline.
        EXPECT_EQ(text.substr(at + 1 - rule->size(), rule->size()), *rule) << "rule line before " << start;
        last = at;
    }

    // Appended snippet texts, each unchanged; runs of them are joined with nothing in between.
    const std::vector<std::vector<std::string>> joined = {
        {FnGetTableFields(*p), FnUpdateField(), FnAddIndex(), FnCreateTableIfNotExists(), R72},
        {"\t\t$error = (isset($eo['error']) ? $eo['error'] : '');\n\t\treturn false;\n\t}\n", FnSetRecordOwner(),
         FnAppDatetimeFormat(*p), FnTest(), FnInvokeMethod(), FnGetProperty(), FnInvokeStaticMethod(),
         FnMysqlDatetime(), R57},
        {"dirname($_SERVER['SCRIPT_FILENAME'])));\n\t}\n", FnGetParentTables(*p), FnBacktickKeysOnce(),
         FnCalculatedFields(*p), FnUpdateCalcFields(), FnExistingValue(), FnCheckAppRequirements(), FnGetRecord(),
         FnTimestampReadings(*p),
         FnGuessMySQLDateTime(), FnLookupQuery(*p), FnPkGivenLookupText(), FnUserCanImport(), FnParseTemplate(),
         FnGetUploadDir(), FnBgStyleToClass(), FnAssocArrFilter(), FnUserData(), FnBreakpoint(), FnDenyAccess(),
         FnIsXhr(), FnJsonResponse(), FnCtypeAlnum(), FnHttpRequest(), FnGetRecordOwner(), FnTableRecordOwner(*p),
         FnNotNullFields(), FnThemes(), FnCleanUpMembershipUserRecords(), FnLanguage(), FnGetMimeType()},
    };
    // Some runs begin with the closing lines of an own piece or end with a rule line. That pins
    // the joins to their neighbours as well as the joins between the snippets.
    for (const auto& run : joined) {
        std::string all;
        for (const std::string& s : run) all += s;
        EXPECT_NE(text.find(all), std::string::npos) << "a run of joined pieces is broken near: " << run[1];
    }
    // These snippets must follow their rule line directly. FnGetTableFields also opens the first
    // run above, so it is checked on both sides.
    const std::vector<std::pair<std::string, std::string>> ruled = {
        {R72, FnCreateThumbnail()}, {R72, FnFormatUri()}, {R72, FnMakeSafe()}, {R72, FnDieErrorPage()},
        {R72, FnOpenDBConnection()}, {R72, FnSql()}, {R72, FnLogSlowQuery()}, {R72, FnLogErrorQuery()},
        {R72, FnStripParams()}, {R72, FnCreateQueryLogTable()}, {R72, FnJwt()}, {R72, FnCurlBatch()},
        {R72, FnGetTableFields(*p)}, {R57, FnSendmail()},
    };
    for (const auto& [rule, snippet] : ruled)
        EXPECT_NE(text.find(rule + snippet), std::string::npos) << "rule line before " << snippet;
    // The last snippet of the third run is also the end of the file: no rule line or closing tag
    // may follow it.
    EXPECT_TRUE(text.ends_with(FnGetMimeType()));
}

// The text depends on what the project says, not on where its objects happen to lie in memory: two
// loads of one project file give the same bytes (an upload sends only the files whose bytes changed).
TEST(IncFunctionsText, TwoLoadsOfOneProjectGiveTheSameBytes) {
    const auto first = fixtureProject();
    const auto second = fixtureProject();
    // Both projects are alive at the same time, so their objects must have different addresses.
    // Building them one after the other could reuse the same memory and hide an order that depends
    // on pointers.
    ASSERT_NE(first.get(), second.get());
    EXPECT_EQ(incFunctionsText(*first), incFunctionsText(*second));
}

// Every fixed text is a real PHP file, and so is the whole library, for a project with tables and
// for one without.
TEST(IncFunctionsFile, PassesPhpLint) {
    TempDir dir;
    MyDB emptyProject;
    // Each pair keeps its own copy of the text, so the temporary project may be gone by the time
    // the loop body runs.
    for (const auto& [name, text] : {std::pair{"fixture.php", incFunctionsText(*fixtureProject())},
                                     std::pair{"empty.php", incFunctionsText(emptyProject)}}) {
        writeFile(dir / name, crLf(text));
        // php -l only parses the file and runs nothing, so the generated code needs no
        // configuration or database here.
        const auto lint = runCommand("php -l " + shellQuote(dir / name));
        EXPECT_EQ(lint.status, 0) << name << ": " << lint.output;
    }
    // The folder itself is the list, so a text added there is linted without a change to this
    // test.
    for (const auto& entry : fs::directory_iterator(DRAVONA_SOURCE_DIR "/generators/server/text/incFunctions")) {
        const auto lint = runCommand("php -l " + shellQuote(entry.path().string()));
        EXPECT_EQ(lint.status, 0) << entry.path() << ": " << lint.output;
    }
}

// The library loaded by PHP beside the configuration, constants and database layer of a page,
// checked against the harness's tables of cases (database cases on the test server).
TEST(IncFunctionsFile, HarnessCases) {
    TempDir dir;
    fs::create_directories(dir / "admin");
    const std::string file = dir / "admin/incFunctions.php";
    writeFile(file, crLf(incFunctionsText(*fixtureProject())));
    const auto result = runCommand("php " + shellQuote(DRAVONA_FIXTURES "/incfunctions/harness.php") + " " + shellQuote(file));
    EXPECT_EQ(result.status, 0) << result.output;
    // The exit status alone would also be 0 for a script that ended quietly before its summary.
    // The comma and space before the 0 keep " checks, 10 failed" from matching.
    EXPECT_NE(result.output.find(" checks, 0 failed"), std::string::npos) << result.output;
    // Without the test server this test fails and says what is missing, so a green result means
    // that the server was there. It comes last so that the harness's own failures are reported
    // first.
    ASSERT_TRUE(dravona::test::TestDb::available()) << "the database cases did not run: " << dravona::test::TestDb::missing();
}

TEST(IncFunctionsFile, DoIncFunctionsWritesTheFile) {
    TempDir dir;
    fs::create_directories(dir / "admin");
    // The global project is shared with the rest of the test program, so it is set aside here and
    // put back at the end.
    std::unique_ptr<MyDB> saved = std::move(db);
    db = fixtureProject();
    // The log is shared too. Emptying it makes sure that the last entry read below comes from this
    // run.
    dravona::testing::testGeneration().generationLog.clear();
    // The context is built from *db, so the fixture has to be in place before this line.
    RunContext ctx(*db, dir.path, dravona::testing::testGeneration().genFiles, dravona::testing::testGeneration().generationLog);
    ctx.overwriteMode = 1;

    DoIncFunctions(ctx);
    ctx.commit();

    ASSERT_FALSE(dravona::testing::testGeneration().generationLog.empty());
    EXPECT_EQ(dravona::testing::testGeneration().generationLog.last().text, "Generating admin/incFunctions.php ... Done.");
    const std::string written = readFile(dir / "admin/incFunctions.php");
    // The text is built with LF line ends, while the file is expected to hold the same text with
    // CR LF.
    EXPECT_EQ(written, crLf(incFunctionsText(*db)));
    // A second run over the file that is already there must leave the same bytes, with nothing
    // appended or converted twice.
    DoIncFunctions(ctx);
    ctx.commit();
    EXPECT_EQ(readFile(dir / "admin/incFunctions.php"), written);

    db = std::move(saved);
}
