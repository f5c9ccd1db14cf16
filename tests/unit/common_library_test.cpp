// The common server library of the generated application: lib.php, incCommon.php, updateDB.php
// and lang.js.php. The files are generated from small projects built in memory, checked with
// `php -l`, and run for real by a PHP harness (tests/fixtures/common/harness.php) against the
// throwaway MariaDB server.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "base/Escape.h"
#include "generators/client/DoCommonJS.h"
#include "generators/pages/DoLink.h"
#include "generators/server/DoIncCommon.h"
#include "generators/server/DoIncFunctions.h"
#include "generators/server/DoLangJS.h"
#include "generators/server/DoLib.h"
#include "generators/server/DoUpdateDB.h"
#include "generators/server/Snippets.h"
#include "model/Generals.h"
#include "base/TextEscaping.h"
#include "tests/unit/support/Hex.h"
#include "tests/unit/support/ModelBuilders.h"
#include "tests/unit/support/TestDb.h"
#include "tests/support/TestGeneration.h"
#include "tests/unit/support/UnitTest.h"

using namespace dravona::test;

namespace {

using dravona::testing::CommandResult;

const std::string kFixtures = DRAVONA_FIXTURES "/common";

// customers (parent) and orders (child, looking customers up), and codes with a text key.
void buildShop() {
    freshProject();
    db->groups = "Sales,Bob's \\ stock";
    db->allowAdminShowSQL = false;
    MyTable* customers = addKeyedTable("customers", "Customers");
    MyField* name = addField(customers, "name", dtVarChar, 40, "Name");
    name->pDefault = "O'Brien";
    customers->AllowSelection = true;
    customers->HideLinkNavMenu = true;

    MyTable* orders = addTable("orders", "Orders");
    orders->groupID = 1;
    addKey(orders, "id");
    addLookup(orders, "customer", "customers", "id", "name", "", "", false, "Customer");
    MyField* title = addField(orders, "title", dtVarChar, 40, "Title");
    title->pNotNull = true;
    MyField* status = addField(orders, "status", dtVarChar, 40, "Status");
    status->pDefault = "new <%%creatorUsername%%> order";
    MyField* notes = addField(orders, "notes", dtText, 0, "Notes");
    notes->pHidden = true;
    notes->pDefault = "Caf&#233; $x";
    orders->FilterFirst = true;
    orders->AllowSelection = false;
    orders->defaultSortField = 3;
    orders->defaultSortDirection = "desc";

    MyTable* codes = addTable("codes", "Codes");
    MyField* code = addField(codes, "code", dtVarChar, 20, "Code");
    code->pPrimaryKey = true;
    code->pNotNull = true;
    addField(codes, "label", dtVarChar, 40, "Label");
}

class CommonLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dravona-common-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        dravona::testing::testGeneration().generationLog.clear();
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path write(const std::string& rel, const std::string& text) {
        const fs::path file = folder / rel;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << crLf(text);
        return file;
    }

    void expectLint(const std::string& rel, const std::string& text) {
        const fs::path file = write(rel, text);
        const auto lint = runCommand("php -l " + shellQuote(file.string()));
        EXPECT_EQ(lint.status, 0) << rel << ": " << lint.output;
    }

    // Runs a cases file of the harness against the generated files of `folder`.
    CommandResult runCases(const std::string& casesFile, const std::string& env = "") {
        return runCommand(env + " php " + shellQuote(kFixtures + "/harness.php") + " " + shellQuote(folder.string()) + " " +
                   shellQuote(kFixtures + "/" + casesFile));
    }

    fs::path folder;
};

TEST_F(CommonLibrary, EveryGeneratedFilePassesPhpLint) {
    expectLint("lib.php", libText());
    expectLint("lang.js.php", langJSText());
    for (const bool hideLogin : {false, true}) {
        for (const bool pwa : {false, true}) {
            buildShop();
            db->HideLogin = hideLogin;
            db->allowPWA = pwa;
            const IncCommonText inc = incCommonText(*db, DataFormats{});
            EXPECT_TRUE(inc.failures.empty());
            EXPECT_EQ(inc.text.find("{{"), std::string::npos);
            expectLint("incCommon.php", inc.text);
            EXPECT_EQ(inc.text.find("install-pwa-btn") != std::string::npos, pwa);
            EXPECT_EQ(inc.text.find("index.php?signIn=1\"><%%TRANSLATION(sign in)%%>") != std::string::npos, !hideLogin);
        }
    }
    buildShop();
    expectLint("updateDB.php", updateDBText(*db).text);
}

TEST_F(CommonLibrary, LibIsTheSameForEveryProject) {
    buildShop();
    const std::string a = libText();
    freshProject();
    EXPECT_EQ(a, libText());
    EXPECT_EQ(a.rfind("<?php\n", 0), 0u);
    EXPECT_EQ(a.find("?>"), std::string::npos);
}

// The sorting fields of the filters page become SortField and SortDirection.
TEST_F(CommonLibrary, LibConvertsTheSortingFieldsOfTheFiltersPage) {
    // Everything of lib.php before the sorting conversion needs the rest of the application; the
    // conversion itself is cut out and run with the request of each case.
    const std::string lib = libText();
    const std::size_t from = lib.find("\t$postedOrderBy = [];");
    const std::size_t to = lib.find("\t// include nav menu links");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    write("sorting.php", "<?php\n" + lib.substr(from, to - from));
    const auto r = runCommand("php " + shellQuote(kFixtures + "/sorting-cases.php") + " " + shellQuote((folder / "sorting.php").string()));
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(CommonLibrary, PerTableLiteralsEscapeTheirTexts) {
    buildShop();
    const std::string text = incCommonText(*db, DataFormats{}).text;
    EXPECT_NE(text.find("$all_groups = ['Sales', 'Bob\\'s \\\\ stock'];"), std::string::npos);
    EXPECT_NE(text.find("'name' => 'O\\'Brien',"), std::string::npos);
    EXPECT_NE(text.find("'status' => '',"), std::string::npos);          // an automatic value
    EXPECT_NE(text.find("'notes' => 'Caf&#233; $x',"), std::string::npos);  // single quotes keep the $
    EXPECT_NE(text.find("return ['customers',];"), std::string::npos);
    EXPECT_NE(text.find("return ['orders',];"), std::string::npos);
    EXPECT_NE(text.find("$tables = ['customers', 'codes', ];"), std::string::npos);
    EXPECT_NE(text.find("$allowAdminShowSQL = false;"), std::string::npos);
    EXPECT_NE(text.find("'default-sort-by' => 2,"), std::string::npos);
    EXPECT_NE(text.find("'sortable-fields' => [0 => '`orders`.`id`', 1 => '`customers1`.`name`', 2 => 3, 3 => 4, 4 => 5],"),
              std::string::npos)
        << text.substr(text.find("'sortable-fields'"), 200);
}

// Every lookup is listed with its parent, whether it inherits the member's view right on the parent
// (never noted for an auto-fill field, which shows what its main lookup chose and whose list follows
// that view right anyway) and whether it is an auto-fill field: what the lookup lists offer and the
// saves check against.
TEST_F(CommonLibrary, LookupParentsListEveryLookupWithItsRights) {
    buildShop();
    MyTable* orders = db->tableByName("orders", true);
    ASSERT_NE(orders, nullptr);
    addLookup(orders, "account", "customers", "id", "name")->inheritPermissions = true;
    addLookup(orders, "customer_name", "customers", "id", "name", "", "", true)->inheritPermissions = true;
    const std::string text = incCommonText(*db, DataFormats{}).text;
    EXPECT_NE(text.find("\t\t\t'orders' => [\n"
                        "\t\t\t\t'customer' => ['customers', 'id', false, false],\n"
                        "\t\t\t\t'account' => ['customers', 'id', true, false],\n"
                        "\t\t\t\t'customer_name' => ['customers', 'id', false, true],\n"
                        "\t\t\t],\n\t\t];"),
              std::string::npos)
        << text.substr(text.find("function lookup_parents()"), 400);
    // tables without lookups have no entry
    const std::size_t from = text.find("function lookup_parents()");
    const std::string list = text.substr(from, text.find("function lookup_offered_rows(") - from);
    EXPECT_EQ(list.find("'codes' =>"), std::string::npos) << list;
    EXPECT_EQ(list.find("'customers' => ["), std::string::npos) << list;
}

TEST_F(CommonLibrary, PermissionsRecordAccessLookupsAndInsertOnMariaDB) {
    ASSERT_TRUE(TestDb::available()) << TestDb::missing();
    buildShop();
    // lots: a number key that the member types (not filled in by the database)
    MyTable* lots = addTable("lots", "Lots");
    MyField* number = addField(lots, "number", dtInt, 0, "Number");
    number->pPrimaryKey = true;
    number->pNotNull = true;
    addField(lots, "label", dtVarChar, 40, "Label");
    write("incCommon.php", incCommonText(*db, DataFormats{}).text);
    const auto r = runCases("permissions-cases.php");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(CommonLibrary, AutomaticValuesAndDates) {
    ASSERT_TRUE(TestDb::available()) << TestDb::missing();
    buildShop();
    write("incCommon.php", incCommonText(*db, DataFormats{}).text);
    const auto r = runCases("dates-cases.php");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(CommonLibrary, FiltersViewsAndSmallUtilities) {
    ASSERT_TRUE(TestDb::available()) << TestDb::missing();
    buildShop();
    write("incCommon.php", incCommonText(*db, DataFormats{}).text);
    write("templates/greeting.php", "<?php echo \"Hello {$name}, \" . $Translation['ok'];");
    const auto r = runCases("filters-cases.php");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(CommonLibrary, EmbedsNotificationsAndPageHelpers) {
    ASSERT_TRUE(TestDb::available()) << TestDb::missing();
    buildShop();
    write("incCommon.php", incCommonText(*db, DataFormats{}).text);
    const auto r = runCases("embeds-cases.php");
    EXPECT_EQ(r.status, 0) << r.output;
}

// lang.js.php answers JavaScript that evaluates in Node to the translation map, in UTF-8 whatever
// the application's encoding.
TEST_F(CommonLibrary, LangJsIsServedAsJavaScriptAndEvaluatesToTheTranslationMap) {
    write("lang.js.php", langJSText());
    fs::copy_file(kFixtures + "/langjs-lib.php", folder / "lib.php");
    fs::copy_file(kFixtures + "/translation.json", folder / "translation.json");
    for (const std::string encoding : {"UTF-8", "iso-8859-1"}) {
        const auto r = runCommand("node " + shellQuote(kFixtures + "/check-langjs.mjs") + " " + shellQuote(folder.string()) + " " +
                           shellQuote(encoding));
        EXPECT_EQ(r.status, 0) << encoding << ": " << r.output;
    }
}

// clients (renamed later) and orders, looking clients up.
void buildClients() {
    freshProject();
    MyTable* clients = addKeyedTable("clients", "Clients");
    addField(clients, "name", dtVarChar, 40, "Name");
    MyTable* orders = addKeyedTable("orders", "Orders");
    addLookup(orders, "client", "clients", "id", "name");
}

// What createTableIfNotExists() of the application answers for the project's tables.
std::string schemaPhp() {
    std::string php = "<?php\nfunction createTableIfNotExists($tn, $return_schema_without_executing = false) {\n\t$schema = [\n";
    for (MyTable& t : db->Tables) {
        std::string columns;
        for (MyField& f : t.Fields) {
            if (!columns.empty()) columns += ", ";
            columns += "`" + f.name + "` " + getFieldSQLDefinition(f, true);
        }
        php += "\t\t'" + t.name + "' => " + phpSingleQuoted("CREATE TABLE IF NOT EXISTS `" + t.name + "` (" + columns + ") CHARSET utf8mb4") + ",\n";
    }
    return php + "\t];\n\treturn $schema[$tn] ?? false;\n}\n";
}

// The schema script across three generations: create, then rename a table and add a column (with a
// default holding a quote, a backslash and a "$"), then nothing left to run.
TEST_F(CommonLibrary, UpdateDBCreatesRenamesAndAddsAcrossGenerationsOnMariaDB) {
    ASSERT_TRUE(TestDb::available()) << TestDb::missing();
    TestDb database;
    const std::string env = "DRAVONA_COMMON_DB=" + shellQuote(database.name());
    dravona::testing::testGeneration().genFiles.clear();
    dravona::testing::testGeneration().genFiles.add(GenFile{"updateDB.php", false});  // the user chose to keep the file

    buildClients();
    RunContext ctx(*db, folder.string(), dravona::testing::testGeneration().genFiles, dravona::testing::testGeneration().generationLog);
    write("schema.php", schemaPhp());
    ctx.overwriteMode = 1;
    doUpdateDB(ctx);
    ctx.commit();
    ctx.overwriteMode = 0;
    auto r = runCases("updatedb-cases.php", env + " UPDATEDB_STEP=1");
    ASSERT_EQ(r.status, 0) << r.output;

    // the editor renames the table and adds a field
    MyTable* clients = db->Tables.Item(1);
    clients->OriginalName = "clients";
    clients->name = "customers";
    db->Tables.Item(2)->fieldByName("client")->ParentTable = "customers";
    clients->AlterSQL = "ALTER TABLE `%%TABLENAME%%` ADD COLUMN `email` VARCHAR(80) DEFAULT 'O\\'Brien $x \\\\';;";
    addField(clients, "email", dtVarChar, 80, "Email");
    db->SchemaAltered = true;
    write("schema.php", schemaPhp());
    doUpdateDB(ctx);  // pending changes: written although the user chose to keep the file
    ctx.commit();
    const std::string second = readFile(folder / "updateDB.php");
    EXPECT_NE(second.find("'ALTER TABLE `clients` RENAME `customers`',"), std::string::npos);
    EXPECT_NE(second.find("'ALTER TABLE `customers` ADD COLUMN `email` VARCHAR(80) DEFAULT \\'O\\\\\\'Brien $x \\\\\\\\\\'',"),
              std::string::npos) << second;
    EXPECT_EQ(clients->AlterSQL, "");
    EXPECT_EQ(clients->OriginalName, "customers");
    EXPECT_FALSE(db->SchemaAltered);
    EXPECT_EQ(runCommand("php -l " + shellQuote((folder / "updateDB.php").string())).status, 0);
    r = runCases("updatedb-cases.php", env + " UPDATEDB_STEP=2");
    ASSERT_EQ(r.status, 0) << r.output;

    ctx.overwriteMode = 1;
    doUpdateDB(ctx);
    ctx.commit();
    ctx.overwriteMode = 0;
    EXPECT_EQ(readFile(folder / "updateDB.php").find("ALTER"), readFile(folder / "updateDB.php").find("ALTER TABLE `$tableName`"));
    r = runCases("updatedb-cases.php", env + " UPDATEDB_STEP=3");
    EXPECT_EQ(r.status, 0) << r.output;
}

// Texts a designer typed that hold PHP syntax, quotes and backslashes: the lookup separator, and
// the captions, defaults, descriptions and group names.
const std::string kSeparator = " {$_GET[x]} $x ' \" \\ ";
const std::string kText = "{$_GET[x]} costs $x, it's \"quoted\" \\ and ends \\";
const std::string kGroup = "Bob's {$x} \\";

// customers and orders, orders looking customers up by name and city with the separator.
void buildDesignerTexts() {
    freshProject();
    db->groups = "Sales";
    db->add_table_group(kGroup);
    MyTable* customers = addTable("customers", kText);
    customers->Description = kText;
    customers->groupID = 1;
    addKey(customers, "id");
    MyField* name = addField(customers, "name", dtVarChar, 200, kText);
    name->pDefault = kText;
    name->Description = kText;
    addField(customers, "city", dtVarChar, 40, "City");
    MyTable* orders = addKeyedTable("orders", "Orders");
    addLookup(orders, "customer", "customers", "id", "name", "city", kSeparator, false, kText);
    MyField* note = addField(orders, "note", dtVarChar, 200, kText);
    note->pDefault = kText;
    note->pNotNull = true;       // its caption goes into the client validation
    note->pLinkBehavior = 2;     // and its default into link.php
    // a change the editor recorded: the column definition as the model writes it
    customers->AlterSQL = "ALTER TABLE `%%TABLENAME%%` ADD `name2` " + getFieldSQLDefinition(*name, false) + ";;";
}

// Every file that carries designer texts passes `php -l` (common.js `node --check`), and reading
// it gives back the very texts: PHP's values, and what MariaDB answers for the SQL among them.
TEST_F(CommonLibrary, DesignerTextsStayTextsInEveryFile) {
    ASSERT_TRUE(TestDb::available()) << "needs the test database: run under tests/support/with-mariadb";
    buildDesignerTexts();
    // the group's name as typed: the project's list holds it encoded, the application as text
    const std::string expectedGroup = kGroup;
    ASSERT_NE(db->get_table_groups(false).at(1), kGroup);
    expectLint("incCommon.php", incCommonText(*db, DataFormats{}).text);
    expectLint("admin/incFunctions.php", incFunctionsText(*db));
    expectLint("updateDB.php", updateDBText(*db).text);
    expectLint("link.php", linkPhpText(*db));
    const fs::path js = write("common.js", commonJsText(*db));
    const auto jsCheck = runCommand("node --check " + shellQuote(js.string()));
    EXPECT_EQ(jsCheck.status, 0) << jsCheck.output;

    // incCommon.php, run by the harness: get_sql_fields() and the child-table query on MariaDB,
    // the defaults and the child-table captions.
    const auto r = runCases("designer-text-cases.php",
                            "DRAVONA_DESIGNER_TEXT=" + shellQuote(hexOf(kSeparator) + " " + hexOf(kText)));
    EXPECT_EQ(r.status, 0) << r.output;

    // The project-built functions of admin/incFunctions.php, read by PHP.
    const std::string reader =
        "<?php\nfunction getLoggedAdmin() { return false; }\n" + tablesInfoFunctionText(*db) +
        tableListFunctionText(*db) + FnGetTableFields(*db) + FnLookupQuery(*db) +
        "$values = [\n"
        "\t'definition' => get_table_fields('orders')['note']['dravona'],\n"
        "\t'fieldCaption' => get_table_fields('orders')['note']['info']['caption'],\n"
        "\t'fieldDescription' => get_table_fields('customers')['name']['info']['description'],\n"
        "\t'lookup' => lookupQuery('orders', 'customer'),\n"
        "\t'tableCaption' => get_tables_info(true)['customers']['Caption'],\n"
        "\t'tableDescription' => get_tables_info(true)['customers']['Description'],\n"
        "\t'tableGroup' => get_tables_info(true)['customers']['group'],\n"
        "\t'listCaption' => getTableList(true)['customers'][0],\n"
        "\t'listGroup' => getTableList(true)['customers'][3],\n"
        "];\n"
        "foreach($values as $k => $v) echo $k, ' ', bin2hex($v), \"\\n\";\n";
    const fs::path readerFile = write("admin/read-values.php", reader);
    const auto read = runCommand("php -d display_errors=stderr " + shellQuote(readerFile.string()));
    ASSERT_EQ(read.status, 0) << read.output;
    std::map<std::string, std::string> values;
    std::istringstream lines(read.output);
    for (std::string key, value; lines >> key >> value;) values[key] = value;
    for (const char* key : {"fieldCaption", "fieldDescription", "tableCaption", "tableDescription", "listCaption"})
        EXPECT_EQ(values[key], hexOf(kText)) << key << "\n" << read.output;
    EXPECT_EQ(values["tableGroup"], hexOf(expectedGroup));
    EXPECT_EQ(values["listGroup"], hexOf(expectedGroup));

    TestDb database;
    database.query("CREATE TABLE `customers` (`id` INT UNSIGNED NOT NULL PRIMARY KEY, `name` VARCHAR(40), `city` VARCHAR(40));"
                   "INSERT INTO `customers` VALUES (1, 'Acme', 'Oslo');"
                   "CREATE TABLE `t` (`id` INT, `note` " + fromHex(values["definition"]) + ");"
                   "INSERT INTO `t` (`id`) VALUES (1);");
    EXPECT_EQ(database.query("SELECT LOWER(HEX(`note`)) FROM `t`"), std::vector<std::string>{hexOf(kText)});
    EXPECT_EQ(database.query(fromHex(values["lookup"])), std::vector<std::string>{"1\tAcme" + kSeparator + "Oslo"});
}

// A table whose data cannot be built (here: no primary key) is reported on its own log entry,
// marked Failed, and the tables after it are still written.
TEST_F(CommonLibrary, AFailingTableIsLoggedAndTheOthersAreStillGenerated) {
    buildShop();
    MyTable* broken = db->Tables.Item(2);  // orders
    broken->pkChanged = true;
    broken->AlterSQL = "ALTER TABLE `%%TABLENAME%%` ADD COLUMN `x` INT;;";
    for (MyField& f : broken->Fields) f.pPrimaryKey = false;

    RunContext ctx(*db, folder.string(), dravona::testing::testGeneration().genFiles, dravona::testing::testGeneration().generationLog);
    ctx.overwriteMode = 1;
    DoIncCommon(ctx);
    doUpdateDB(ctx);
    ctx.commit();

    const auto& entries = dravona::testing::testGeneration().generationLog.entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].text, "Generating incCommon.php ... Done.");
    EXPECT_EQ(entries[1].text.rfind("Generating incCommon.php for table orders ... Failed (", 0), 0u) << entries[1].text;
    EXPECT_EQ(entries[1].colour, failedColour);
    EXPECT_EQ(entries[2].text, "Generating updateDB.php ... Done.");
    EXPECT_EQ(entries[3].text.rfind("Generating updateDB.php for table orders ... Failed (", 0), 0u) << entries[3].text;

    const std::string inc = readFile(folder / "incCommon.php");
    EXPECT_NE(inc.find("'codes' => 'code',"), std::string::npos);  // the table after it
    EXPECT_EQ(inc.find("'orders' => 'id',"), std::string::npos);
    const std::string upd = readFile(folder / "updateDB.php");
    EXPECT_NE(upd.find("setupTable('codes', []);"), std::string::npos);
    EXPECT_EQ(upd.find("setupTable('orders'"), std::string::npos);
    // the failed table keeps its pending changes for the next generation
    EXPECT_EQ(broken->AlterSQL, "ALTER TABLE `%%TABLENAME%%` ADD COLUMN `x` INT;;");
    EXPECT_TRUE(broken->pkChanged);
    const auto lint = runCommand("php -l " + shellQuote((folder / "incCommon.php").string()));
    EXPECT_EQ(lint.status, 0) << lint.output;
}

}  // namespace
