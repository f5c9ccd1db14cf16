// The PHP function snippets, run for real: each text passes `php -l`, and the functions behave as
// expected when PHP runs them beside small test doubles of the rest of the generated application.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "generators/server/Snippets.h"
#include "model/MyDB.h"
#include "model/MyField.h"
#include "model/MyTable.h"
#include "tests/unit/project_test_support.h"
#include "tests/unit/support/TestDb.h"
#include "tests/support/TestProject.h"

namespace fs = std::filesystem;
using namespace dravona;
using dravona::testing::readFile;
using dravona::testing::writeFile;

namespace {

struct Piece {
    const char* name;
    std::function<std::string()> fn;
};

const std::vector<Piece>& pieces() {
    static const std::vector<Piece> all = {
        {"FnGetTableFields", [] { return FnGetTableFields(*db); }}, {"FnCreateTableIfNotExists", FnCreateTableIfNotExists},
        {"FnUpdateField", FnUpdateField}, {"FnAddIndex", FnAddIndex}, {"FnMakeSafe", FnMakeSafe},
        {"FnOpenDBConnection", FnOpenDBConnection}, {"FnSql", FnSql}, {"FnBacktickKeysOnce", FnBacktickKeysOnce},
        {"FnExistingValue", FnExistingValue}, {"FnGetRecord", FnGetRecord}, {"FnNotNullFields", FnNotNullFields},
        {"FnTimestampReadings", [] { return FnTimestampReadings(*db); }},
        {"FnAssocArrFilter", FnAssocArrFilter}, {"FnLogSlowQuery", FnLogSlowQuery}, {"FnLogErrorQuery", FnLogErrorQuery},
        {"FnStripParams", FnStripParams}, {"FnCreateQueryLogTable", FnCreateQueryLogTable},
        {"FnAppDatetimeFormat", [] { return FnAppDatetimeFormat(*db); }}, {"FnMysqlDatetime", FnMysqlDatetime},
        {"FnGuessMySQLDateTime", FnGuessMySQLDateTime}, {"FnCleanUpMembershipUserRecords", FnCleanUpMembershipUserRecords},
        {"FnSetRecordOwner", FnSetRecordOwner}, {"FnGetRecordOwner", FnGetRecordOwner},
        {"FnTableRecordOwner", [] { return FnTableRecordOwner(*db); }}, {"FnUserCanImport", FnUserCanImport},
        {"FnGetParentTables", [] { return FnGetParentTables(*db); }}, {"FnCalculatedFields", [] { return FnCalculatedFields(*db); }},
        {"FnUpdateCalcFields", FnUpdateCalcFields}, {"FnPkGivenLookupText", FnPkGivenLookupText},
        {"FnLookupQuery", [] { return FnLookupQuery(*db); }}, {"FnParseTemplate", FnParseTemplate}, {"FnUserData", FnUserData},
        {"FnCurlBatch", FnCurlBatch}, {"FnJwt", FnJwt}, {"FnHttpRequest", FnHttpRequest},
        {"FnJsonResponse", FnJsonResponse}, {"FnIsXhr", FnIsXhr}, {"FnDenyAccess", FnDenyAccess},
        {"FnSendmail", FnSendmail}, {"FnLanguage", FnLanguage}, {"FnThemes", FnThemes},
        {"FnCreateThumbnail", FnCreateThumbnail}, {"FnFormatUri", FnFormatUri}, {"FnDieErrorPage", FnDieErrorPage},
        {"FnGetMimeType", FnGetMimeType}, {"FnTest", FnTest}, {"FnGetProperty", FnGetProperty},
        {"FnInvokeMethod", FnInvokeMethod}, {"FnInvokeStaticMethod", FnInvokeStaticMethod},
        {"FnLatestJquery", FnLatestJquery}, {"FnCheckAppRequirements", FnCheckAppRequirements},
        {"FnGetUploadDir", FnGetUploadDir}, {"FnBgStyleToClass", FnBgStyleToClass}, {"FnCtypeAlnum", FnCtypeAlnum},
        {"FnBreakpoint", FnBreakpoint},
    };
    return all;
}

MyField* addField(MyTable* t, const std::string& name, int type, int len, bool pk, bool unique, bool notNull,
                  bool autoInc, const std::string& def = "", const std::string& parent = "",
                  const std::string& caption = "") {
    MyField* f = t->Fields.Add({.name = name, .Caption = caption.empty() ? name : caption, .DataType = type, .Length = len,
                                .Default = def, .PrimaryKey = pk, .Unique = unique, .NotNull = notNull,
                                .AutoIncrement = autoInc, .ParentTable = parent,
                                .ParentIDField = parent.empty() ? "" : "id",
                                .ParentCaptionField = parent.empty() ? "" : "name"});
    f->Owner = t;
    return f;
}

// customers(id, name, note) and orders(id, customer, customer2, city, total), with a default value
// holding "$", quotes and a backslash, a caption holding a quote and a backslash, two lookups to
// one parent, an auto-fill field, a two-line calculated field and a record owner; and a table
// without fields.
void buildProject() {
    db = std::make_unique<MyDB>();
    db->DateFormat = 3;
    db->DateSeparator = 4;
    db->TimeFormat = 12;
    MyTable* c = db->Tables.Add("Customers", "customers");
    addField(c, "id", 4, 0, true, false, true, true);
    addField(c, "name", 15, 40, false, true, true, false, "", "", "Name's \\ here");
    addField(c, "note", 15, 50, false, false, false, false, "$price 'q' \\d");
    MyTable* o = db->Tables.Add("Orders", "orders");
    addField(o, "id", 4, 0, true, false, true, true);
    addField(o, "customer", 4, 0, false, false, false, false, "", "customers");
    addField(o, "customer2", 4, 0, false, false, false, false, "", "customers");
    MyField* city = addField(o, "city", 4, 0, false, false, false, false, "", "customers");
    city->AutoFill = true;
    MyField* total = addField(o, "total", 15, 40, false, false, false, false);
    total->pReadOnly = true;
    total->calculatedField = true;
    total->calculatedFieldSQL = "SELECT COUNT(1)\r\nFROM `customers` WHERE `name`<>'it''s' AND '%ID%'<>''";
    o->recordOwner = "customer";
    db->Tables.Add("Empty", "empty_t");
}

fs::path workDir() {
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("dravona-snippets-" + std::to_string(::getpid()));
        fs::create_directories(d / "admin");
        return d;
    }();
    return dir;
}

std::string run(const std::string& command, int& rc) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) { rc = -1; return out; }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    int status = pclose(pipe);
    rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string stripOpener(std::string text) {
    const std::string opener = "<?php\n";
    if (text.compare(0, opener.size(), opener) == 0) text.erase(0, opener.size());
    return text;
}

// The harness, every snippet and the named case file, run by PHP from the admin folder.
std::string runCases(const std::string& caseFile, int& rc) {
    buildProject();
    // the harness takes the library's functions from the fixtures' source tree
    std::string script = "<?php\n$__fixtures = '" + std::string(DRAVONA_FIXTURES) + "';\n" +
                         stripOpener(readFile(fs::path(DRAVONA_FIXTURES) / "snippets/harness.php"));
    for (const Piece& p : pieces()) {
        // latest_jquery() belongs to settings-manager.php; the harness replaces the error page by a
        // double that throws, so a test can see it
        if (std::string(p.name) == "FnLatestJquery" || std::string(p.name) == "FnDieErrorPage") continue;
        script += p.fn();
    }
    script += stripOpener(readFile(fs::path(DRAVONA_FIXTURES) / "snippets" / caseFile));
    const fs::path file = workDir() / "admin" / ("run-" + caseFile);
    writeFile(file, script);
    return run("php -d display_errors=stderr " + file.string(), rc);
}

}  // namespace

TEST(SnippetsPhp, EveryTextPassesPhpLint) {
    buildProject();
    for (const Piece& p : pieces()) {
        const fs::path file = workDir() / (std::string(p.name) + ".php");
        writeFile(file, "<?php\n" + p.fn());
        int rc = 0;
        const std::string out = run("php -l " + file.string(), rc);
        EXPECT_EQ(rc, 0) << p.name << ": " << out;
    }
}

TEST(SnippetsPhp, TextsHaveTheirShape) {
    buildProject();
    const std::string sep57 = "\t" + std::string(57, '#') + "\n";
    const std::string sep72 = "\t" + std::string(72, '#') + "\n";
    struct Case { const char* name; std::string text; std::string begins; std::string ends; };
    const std::vector<Case> cases = {
        {"get_table_fields", FnGetTableFields(*db), "\tfunction get_table_fields($tn = null, $include_internal_tables = false) {\n", "\t}\n"},
        {"createTableIfNotExists", FnCreateTableIfNotExists(), sep72 + "\tfunction createTableIfNotExists(", "\t}\n\n"},
        {"makeSafe", FnMakeSafe(), "\tfunction makeSafe($string, $is_gpc = true) {\n", "\t}\n"},
        {"backtick_keys_once", FnBacktickKeysOnce(), sep57, "\t}\n"},
        {"notNullFields", FnNotNullFields(), "\t/**\n", "\t}\n\n"},
        {"logErrorQuery", FnLogErrorQuery(), "\tfunction logErrorQuery(", "\t}\n\n"},
        {"cleanUpMembershipUserRecords", FnCleanUpMembershipUserRecords(), "\t/**\n", "\t}\n\n\n"},
        {"getRecordOwner", FnGetRecordOwner(), "\n\t/**\n", "\t}\n"},
        {"lookupQuery", FnLookupQuery(*db), sep57 + "\tfunction lookupQuery(", "\t}\n\n"},
        {"jwt", FnJwt(), "\tfunction jwt_key() {\n", "\t}\n"},
        {"httpRequest", FnHttpRequest(), "\n\t/**\n", "\t}\n"},
        {"language", FnLanguage(), "\t/**\n", "\t}\n"},
        {"themes", FnThemes(), "\t/**\n", "\t}\n\n"},
        {"getMimeType", FnGetMimeType(), "\n\t/**\n", "\t}\n"},
        {"sendmail", FnSendmail(), "\tfunction addMailRecipients(&$pm, $recipients, $type = 'to') {\n", "\t}\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text.compare(0, c.begins.size(), c.begins), 0) << c.name << " begins with:\n" << c.text.substr(0, 120);
        ASSERT_GE(c.text.size(), c.ends.size());
        EXPECT_EQ(c.text.substr(c.text.size() - c.ends.size()), c.ends) << c.name;
        EXPECT_EQ(c.text.find('\r'), std::string::npos) << c.name;
    }
}

TEST(SnippetsPhp, DefaultValueIsASingleQuotedLiteral) {
    buildProject();
    const std::string text = FnGetTableFields(*db);
    // the "$" of a default value never stands inside a double-quoted PHP literal
    EXPECT_NE(text.find("'dravona' => 'VARCHAR(50) NULL DEFAULT \\'$price \\\\\\'q\\\\\\' \\\\\\\\d\\''"), std::string::npos) << text.substr(0, 1200);
    EXPECT_EQ(text.find("\"VARCHAR(50) NULL DEFAULT"), std::string::npos);
}

TEST(SnippetsPhp, PureFunctions) {
    int rc = 0;
    const std::string out = runCases("pure_cases.php", rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("OK ("), std::string::npos) << out;
}

TEST(SnippetsPhp, DatabaseFunctions) {
    ASSERT_TRUE(dravona::test::TestDb::available()) << dravona::test::TestDb::missing();
    int rc = 0;
    const std::string out = runCases("db_cases.php", rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("OK ("), std::string::npos) << out;
}
