// The model's SQL on a real server: the column definitions create the tables of a project with
// lookups, and the FROM clause, the column lists and the drop-down queries run against seeded
// rows. Every fragment is written as the generators write it into the application, as a PHP
// single-quoted literal, and what runs is PHP's reading of that literal.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "base/Escape.h"
#include "model/DefaultValues.h"
#include "tests/unit/support/ModelBuilders.h"
#include "tests/unit/support/TestDb.h"
#include "tests/support/TestProject.h"

using namespace dravona;
using namespace dravona::test;

namespace {

const char* const productSeparator = " /'\\ ";  // a quote and a backslash

void buildLookupsProject() {
    freshProject();
    MyTable* categories = addKeyedTable("categories");
    addField(categories, "title", dtVarChar, 40);
    MyTable* products = addKeyedTable("products");
    addField(products, "name", dtVarChar, 40);
    addLookup(products, "category", "categories", "id", "title");
    MyTable* customers = addKeyedTable("customers");
    addField(customers, "name", dtVarChar, 40);
    addField(customers, "country", dtVarChar, 40)->pDefault = "it's \\ here";
    addField(customers, "joined", dtDate);
    MyTable* employees = addKeyedTable("employees");
    addField(employees, "last", dtVarChar, 20);
    addField(employees, "first", dtVarChar, 20);
    addLookup(employees, "boss", "employees", "id", "last");
    MyTable* orders = addKeyedTable("orders");
    addLookup(orders, "customer", "customers", "id", "name", "", "", false, "Customer");
    addLookup(orders, "ship_to", "customers", "id", "name", "", "", false, "Ship to");
    addLookup(orders, "product", "products", "id", "category", "name", productSeparator, false, "Product");
    addLookup(orders, "employee", "employees", "id", "last", "first", ", ", false, "Employee");
    addLookup(orders, "customer_country", "customers", "id", "country", "", "", true, "Customer's \"country\"");
    addLookup(orders, "customer_since", "customers", "id", "joined", "", "", true, "Customer since");
    addField(orders, "order_date", dtDate, 0, "Order date");
    addField(orders, "note", dtVarChar, 100)->pNumChars = 10;
}

std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(DRAVONA_FIXTURES) + "/model/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string php(const std::string& sql) { return phpValues({phpSingleQuoted(sql)}).at(0); }

void createTables(const TestDb& testDb) {
    std::vector<std::string> definitions;
    for (MyTable& t : db->Tables)
        for (MyField& f : t.Fields) definitions.push_back(getFieldSQLDefinition(f, true));
    std::vector<std::string> values;
    for (const std::string& d : definitions) values.push_back(phpSingleQuoted(d));
    values = phpValues(values);
    std::size_t i = 0;
    std::string sql;
    for (MyTable& t : db->Tables) {
        sql += "CREATE TABLE `" + t.name + "` (";
        bool first = true;
        for (MyField& f : t.Fields) {
            sql += (first ? "" : ", ") + std::string("`") + f.name + "` " + values.at(i++);
            first = false;
        }
        sql += ");\n";
    }
    testDb.query(sql);
}

}  // namespace

class ModelOnMariaDB : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestDb::available()) << TestDb::missing();
        buildLookupsProject();
        testDb = std::make_unique<TestDb>();
        createTables(*testDb);
        testDb->query(readFixture("lookups_seed.sql"));
    }
    std::unique_ptr<TestDb> testDb;
};

TEST_F(ModelOnMariaDB, ColumnDefinitionsCreateTheTables) {
    auto cols = testDb->query(
        "SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_KEY, EXTRA, IFNULL(COLUMN_DEFAULT, '-') "
        "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'customers' "
        "ORDER BY ORDINAL_POSITION");
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(cols[0], "id\tint(11) unsigned\tNO\tPRI\tauto_increment\t-");
    EXPECT_EQ(cols[1], "name\tvarchar(40)\tYES\t\t\tNULL");
    // The default keeps its quote and backslash.
    EXPECT_EQ(testDb->query("INSERT INTO customers (name) VALUES ('x'); SELECT country FROM customers WHERE name = 'x'"),
              std::vector<std::string>{"it's \\ here"});
}

TEST_F(ModelOnMariaDB, ColumnListsReturnTheCaptions) {
    MyTable* orders = db->tableByName("orders", true);
    const std::string from = php(orders->getSQLFrom());
    SQLFields lists = orders->getSQLFields(DataFormats{}, false);
    // Table view: captions, dates in the project's format, long text cut.
    auto tv = testDb->query("SELECT " + php(lists.lists[QueryTableView]) + " FROM " + from);
    ASSERT_EQ(tv.size(), 1u);
    EXPECT_EQ(tv[0], std::string("1\tAcme\tBolt & Co\tTools") + productSeparator +
                         "Hammer\tJones, Bob\tNorway\t03/05/2024\t07/01/2024\tfirst orde ...");
    auto csv = testDb->query("SELECT " + php(lists.lists[QueryCSV]) + " FROM " + from);
    ASSERT_EQ(csv.size(), 1u);
    EXPECT_EQ(csv[0], std::string("1\tAcme\tBolt & Co\tTools") + productSeparator +
                          "Hammer\tJones, Bob\tNorway\t03/05/2024\t07/01/2024\tfirst order of the year");
    auto filters = testDb->query("SELECT " + php(lists.lists[QueryFilters]) + " FROM " + from);
    ASSERT_EQ(filters.size(), 1u);
    // Filters read dates as stored.
    EXPECT_EQ(filters[0], std::string("1\tAcme\tBolt & Co\tTools") + productSeparator +
                              "Hammer\tJones, Bob\tNorway\t03/05/2024\t2024-07-01\tfirst order of the year");
    // The aliases of the filters list are the captions, quotes and all.
    auto names = testDb->query("CREATE TABLE f AS SELECT " + php(lists.lists[QueryFilters]) + " FROM " + from +
                               "; SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_NAME = 'f' "
                               "AND TABLE_SCHEMA = DATABASE() ORDER BY ORDINAL_POSITION");
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names[1], "Customer");
    EXPECT_EQ(names[5], "Customer's \"country\"");

    // The table form: every column of every kind is a valid column; the keys are the raw names
    // and captions.
    SQLFields table = orders->getSQLFields(DataFormats{}, true);
    for (int kind : {QueryTableView, QueryCSV, QueryQuickSearch, QueryFilters}) {
        std::string select;
        std::vector<std::string> keys;
        for (const auto& row : table.rows) {
            if (row[kind].empty()) continue;
            select += (select.empty() ? "" : ", ") + row[kind].expression;
            keys.push_back(row[kind].key);
        }
        auto rows = testDb->query("SELECT " + php(select) + " FROM " + from);
        ASSERT_EQ(rows.size(), 1u) << kind;
        EXPECT_NE(rows[0].find("Jones, Bob"), std::string::npos) << kind;
        if (kind == QueryFilters) {
            EXPECT_EQ(keys[5], "Customer's \"country\"");
            EXPECT_EQ(keys[1], "Customer");
        }
    }

    // A self-lookup.
    MyTable* employees = db->tableByName("employees", true);
    auto emp = testDb->query("SELECT " + php(employees->getSQLFields(DataFormats{}, false).lists[QueryTableView]) + " FROM " +
                             php(employees->getSQLFrom()) + " ORDER BY 1");
    EXPECT_EQ(emp, (std::vector<std::string>{"1\tSmith\tAnn\t", "2\tJones\tBob\tSmith"}));
}

TEST_F(ModelOnMariaDB, DropDownQueriesReturnTheChoices) {
    MyTable* orders = db->tableByName("orders", true);
    struct Case { const char* field; std::vector<std::string> rows; };
    const std::vector<Case> cases = {
        {"customer", {"1\tAcme", "2\tBolt & Co"}},
        {"ship_to", {"1\tAcme", "2\tBolt & Co"}},
        {"product", {std::string("1\tTools") + productSeparator + "Hammer"}},
        {"employee", {"2\tJones, Bob", "1\tSmith, Ann"}},
        {"customer_country", {"2\tChile", "1\tNorway"}},
        {"customer_since", {"1\t03/05/2024", "2\t12/31/2023"}},
    };
    for (const auto& c : cases) {
        MyField* f = orders->fieldByName(c.field);
        EXPECT_EQ(testDb->query(php(f->getDVSQL(true))), c.rows) << c.field;
    }
    MyField* boss = db->tableByName("employees", true)->fieldByName("boss");
    EXPECT_EQ(testDb->query(php(boss->getDVSQL(true))), (std::vector<std::string>{"2\tJones", "1\tSmith"}));
    MyField* category = db->tableByName("products", true)->fieldByName("category");
    EXPECT_EQ(testDb->query(php(category->getDVSQL(true))), (std::vector<std::string>{"1\tTools"}));
}

// The captions that the table view and the drop-down read, for parent records whose caption
// fields are filled, empty or NULL: the separator stands only between two parts that both show text.
TEST(ModelOnMariaDBCaptions, TheSeparatorStandsOnlyBetweenTwoShownParts) {
    ASSERT_TRUE(TestDb::available()) << TestDb::missing();
    freshProject();
    MyTable* towns = addKeyedTable("towns");
    addField(towns, "name", dtVarChar, 20);
    addField(towns, "country", dtVarChar, 20);
    MyTable* people = addKeyedTable("people");
    addField(people, "first", dtVarChar, 20);
    addField(people, "last", dtVarChar, 20);
    addLookup(people, "town", "towns", "id", "name", "country", " - ");
    MyTable* visits = addKeyedTable("visits");
    const std::vector<MyField*> lookups = {
        addLookup(visits, "pair", "people", "id", "first", "last", " / "),
        addLookup(visits, "first_only", "people", "id", "first", "", " / "),
        addLookup(visits, "second_only", "people", "id", "", "last", " / "),
        addLookup(visits, "town_and_last", "people", "id", "town", "last", " / "),
    };
    TestDb testDb;
    createTables(testDb);
    testDb.query(
        "INSERT INTO towns (id, name, country) VALUES (1, 'Oslo', 'Norway'), (2, 'Lima', ''), (3, '', '');"
        "INSERT INTO people (id, first, last, town) VALUES (1, 'Ann', 'Lee', 1), (2, 'Bob', '', 2), (3, '', 'Cole', 3),"
        " (4, NULL, NULL, NULL), (5, '', '', 2), (6, NULL, 'Dahl', 9);"
        "INSERT INTO visits (id, pair, first_only, second_only, town_and_last) VALUES"
        " (1, 1, 1, 1, 1), (2, 2, 2, 2, 2), (3, 3, 3, 3, 3), (4, 4, 4, 4, 4), (5, 5, 5, 5, 5), (6, 6, 6, 6, 6)");
    struct Row { int person; std::vector<std::string> captions; };  // pair, first only, second only, town and last
    const std::vector<Row> rows = {
        {1, {"Ann / Lee", "Ann", "Lee", "Oslo - Norway / Lee"}},
        {2, {"Bob", "Bob", "", "Lima"}},
        {3, {"Cole", "", "Cole", "Cole"}},
        {4, {"", "", "", ""}},
        {5, {"", "", "", "Lima"}},
        {6, {"Dahl", "", "Dahl", "Dahl"}},
    };
    // the table view's columns (the export and the filters read the same captions)
    const std::string columns = php(visits->getSQLFields(DataFormats{}, false).lists[QueryTableView]);
    const auto shown = testDb.query("SELECT " + columns + " FROM " + php(visits->getSQLFrom()) + " ORDER BY `visits`.`id`");
    ASSERT_EQ(shown.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string expected = std::to_string(rows[i].person);
        for (const std::string& c : rows[i].captions) expected += "\t" + c;
        EXPECT_EQ(shown[i], expected) << "table view, person " << rows[i].person;
    }
    // each drop-down offers every person with the same caption
    for (std::size_t n = 0; n < lookups.size(); ++n) {
        std::vector<std::string> offered = testDb.query(php(lookups[n]->getDVSQL(true)));
        // (a caption of one column is that column, NULL where it holds none, as without a separator)
        for (std::string& o : offered)
            if (o.ends_with("\tNULL")) o.resize(o.size() - 4);
        std::sort(offered.begin(), offered.end());
        std::vector<std::string> expected;
        for (const Row& r : rows) expected.push_back(std::to_string(r.person) + "\t" + r.captions[n]);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered, expected) << lookups[n]->name;
    }
}

// ---- defaults ---------------------------------------------------------------------------------

namespace {

struct DefaultCase {
    int type;
    int length;
    bool isUnsigned;
    const char* value;
    bool takes;  // the column takes it (and the server creates the column with it)
    // the server takes it although the column doesn't: the application's check of a whole number
    // refuses it in every form
    bool serverAnyway = false;
};

// Whether the server creates a column of `f`'s definition (with its default clause, if any).
bool serverTakes(const TestDb& testDb, MyField& f, int n) {
    try {
        testDb.query("CREATE TABLE d" + std::to_string(n) + " (c " + php(getFieldSQLDefinition(f, false)) + ")");
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace

// What the designer lets a column take as its default is what the server creates the column with:
// a default it refuses would make the generated schema update fail ("Invalid default value").
TEST(DefaultsOnMariaDB, TheColumnTakesWhatTheServerTakes) {
    ASSERT_TRUE(TestDb::available()) << TestDb::missing();
    TestDb testDb;
    const DefaultCase cases[] = {
        {dtDateTime, 0, false, "1", false},  // a date's day offset, which the server refuses
        {dtDateTime, 0, false, "2024-08-25 15:30:00", true},
        {dtDateTime, 0, false, "2024-08-25", true},
        {dtDateTime, 0, false, "2024-02-30 10:00:00", false},
        {dtDateTime, 0, false, "2024-08-25 25:00:00", false},
        {dtDateTime, 0, false, "yesterday", false},
        {dtTimeStamp, 0, false, "2024-08-25 15:30:00", true},
        {dtTimeStamp, 0, false, "1960-01-01 00:00:00", false},  // before a time stamp's first year
        {dtTimeStamp, 0, false, "2040-01-01 00:00:00", false},
        {dtDate, 0, false, "2024-02-29", true},
        {dtTime, 0, false, "13:45", true},
        {dtTime, 0, false, "13:45:30", true},
        {dtTime, 0, false, "13:99", false},
        {dtTime, 0, false, "noon", false},
        {dtYear, 0, false, "2024", true},
        {dtYear, 0, false, "1800", false},
        {dtYear, 0, false, "20x4", false},
        {dtTinyInt, 0, false, "127", true},
        {dtTinyInt, 0, false, "300", false},
        {dtTinyInt, 0, true, "-1", false},
        {dtInt, 11, false, "1.5", false, true},
        {dtDecimal, 10, false, "99999999.99", true},
        {dtDecimal, 10, false, "100000000", false},
    };
    freshProject();
    MyTable* t = addKeyedTable("t");
    int n = 0;
    for (const DefaultCase& c : cases) {
        MyField* f = addField(t, "c" + std::to_string(++n), c.type, c.length);
        f->pPrecision = c.type == dtDecimal ? 2 : 0;
        f->pUnsigned = c.isUnsigned;
        f->pDefault = c.value;
        const std::string what = sqlTypeName(c.type) + " " + c.value;
        EXPECT_EQ(columnTakesDefault(*f), c.takes) << what;
        ASSERT_NE(getFieldSQLDefinition(*f, false).find("DEFAULT"), std::string::npos) << what;
        EXPECT_EQ(serverTakes(testDb, *f, n), c.takes || c.serverAnyway) << what;
    }
}

// A new data type keeps a default it takes, converts one it can't take to what it meant, or clears
// it; what comes out is a default the server creates the new column with.
TEST(DefaultsOnMariaDB, ANewTypeConvertsOrClearsTheDefault) {
    ASSERT_TRUE(TestDb::available()) << TestDb::missing();
    TestDb testDb;
    struct Case {
        int from, to;
        const char* before;
        const char* after;  // nullptr: kept as it is
    };
    const Case cases[] = {
        {dtDate, dtDateTime, "1", "+0d0"},  // today, at midnight
        {dtDate, dtTimeStamp, "3", "+2d0"},
        {dtDate, dtDateTime, "-1", "-1d0"},
        {dtDate, dtDateTime, "0", ""},       // no date
        {dtDate, dtDateTime, "2024-1-5", "2024-01-05 00:00:00"},
        {dtDateTime, dtDate, "2024-08-25 15:30:00", "2024-08-25"},
        {dtDateTime, dtDate, "+2d0", "3"},
        {dtDateTime, dtDate, "+0s", "1"},
        {dtDateTime, dtDate, "+1h", ""},
        {dtDateTime, dtTime, "2024-08-25 15:30:00", "15:30:00"},
        {dtDateTime, dtTimeStamp, "1960-01-01 00:00:00", ""},
        {dtDateTime, dtTimeStamp, "+1h", nullptr},
        {dtDecimal, dtInt, "0.00", "0"},
        {dtDecimal, dtInt, "2.5", ""},
        {dtInt, dtTinyInt, "1000", ""},
        {dtInt, dtDecimal, "5", nullptr},
        {dtDate, dtInt, "1", ""},             // today is no number
        {dtInt, dtDate, "5", ""},             // nor is five a day offset
        {dtDate, dtVarChar, "1", nullptr},
        {dtVarChar, dtDate, "2024-05-01", nullptr},
        {dtVarChar, dtDateTime, "soon", ""},
        {dtDate, dtDateTime, "<%%creationDate%%>", nullptr},
    };
    freshProject();
    MyTable* t = addKeyedTable("t");
    int n = 0;
    for (const Case& c : cases) {
        MyField* f = addField(t, "c" + std::to_string(++n), c.to, c.to == dtVarChar ? 40 : c.to == dtDecimal ? 10 : 0);
        f->pDefault = c.before;
        const std::string what = sqlTypeName(c.from) + " to " + sqlTypeName(c.to) + " " + c.before;
        const std::optional<std::string> after = defaultForNewType(*f, c.from);
        ASSERT_EQ(after.has_value(), c.after != nullptr) << what;
        if (after) {
            EXPECT_EQ(*after, c.after) << what;
            f->pDefault = *after;
        }
        EXPECT_TRUE(columnTakesDefault(*f)) << what;
        EXPECT_TRUE(serverTakes(testDb, *f, n)) << what;
    }
}
