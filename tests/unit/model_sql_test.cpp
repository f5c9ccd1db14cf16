/*
 * Compares the SQL that the model writes, letter by letter, for column definitions, joins, lookup
 * captions, column lists and drop-down queries. A lookup becomes a LEFT JOIN with a numbered
 * alias, and the caption expressions and column lists read the parent through that same alias. The
 * numbers follow the order in which lookups are added, so moving an addLookup() call changes the
 * expected text. Each test that needs tables starts from a fresh project in the shared db, whose
 * date and time formats also shape the SQL. Runs of blanks and a blank at the end are part of the
 * expected strings.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "generators/kinds/FieldKind.h"
#include "generators/kinds/checkbox/CheckBoxKind.h"
#include "generators/kinds/upload/UploadKind.h"
#include "tests/unit/support/ModelBuilders.h"
#include "tests/support/TestProject.h"

using namespace dravona;
using namespace dravona::test;

namespace {

// The orders example: CustomerID looks up customers (CompanyName), EmployeeID and ShipVia look
// up employees and shippers, ShipCountry auto-fills the customer's Country.
void buildOrders() {
    freshProject();
    MyTable* customers = addTable("customers");
    // These keys have names of their own, so the flag is set by hand on the field that addField()
    // returns.
    addField(customers, "CustomerID", dtInt, 11)->pPrimaryKey = true;
    addField(customers, "CompanyName", dtVarChar, 40);
    addField(customers, "Country", dtVarChar, 15);
    MyTable* employees = addTable("employees");
    addField(employees, "EmployeeID", dtInt, 11)->pPrimaryKey = true;
    addField(employees, "LastName", dtVarChar, 20);
    addField(employees, "FirstName", dtVarChar, 20);
    MyTable* shippers = addTable("shippers");
    addField(shippers, "ShipperID", dtInt, 11)->pPrimaryKey = true;
    addField(shippers, "CompanyName", dtVarChar, 40);
    MyTable* orders = addTable("orders");
    // The column list test reads the fields of orders by position: 1 is CustomerID, 5 OrderDate, 6
    // id and 7 Notes. A new field belongs at the end, and the count of 8 there has to follow.
    addField(orders, "OrderID", dtInt, 11)->pPrimaryKey = true;
    addLookup(orders, "CustomerID", "customers", "CustomerID", "CompanyName", "", "", false, "Customer");
    addLookup(orders, "EmployeeID", "employees", "EmployeeID", "LastName", "FirstName", ", ", false, "Employee");
    addLookup(orders, "ShipVia", "shippers", "ShipperID", "CompanyName");
    // Names the same parent and key as CustomerID, so it reads from that lookup's join and adds
    // none of its own.
    addLookup(orders, "ShipCountry", "customers", "CustomerID", "Country", "", "", true, "Ship Country");
    addField(orders, "OrderDate", dtDate, 0, "Order date");
    // Name and caption differ in case alone, which shows whether a list uses the one or the other.
    addField(orders, "id", dtInt, 11, "ID");
    // With 50 set here, the table view has to cut the text while the export keeps it whole.
    addField(orders, "Notes", dtText, 0)->pNumChars = 50;
}

}  // namespace

TEST(ModelColumnSQL, Definitions) {
    struct Case {
        const char* what;
        std::function<void(MyField&)> make;
        // With false the definition leaves out PRIMARY KEY and UNIQUE but keeps AUTO_INCREMENT.
        bool withKeys;
        const char* definition;
    };
    // The inner lambda copies type and len, because it runs long after the parameters of the outer
    // one are gone.
    auto base = [](int type, int len) {
        return [=](MyField& f) { f.pDataType = type; f.pLength = len; };
    };
    // A primary key is NOT NULL even without pNotNull, and it makes UNIQUE superfluous. A required
    // field that is read-only stays NULL. A default is written only if the column can hold it as a
    // constant: "abc" for an INT, an offset such as "+1h", a date with a time for a DATE and text
    // with a placeholder are left out, as are defaults of TEXT and BLOB. Quotes and backslashes in
    // a default are escaped.
    std::vector<Case> cases = {
        {"auto-increment key", [](MyField& f) { f.pDataType = 4; f.pLength = 11; f.pUnsigned = true; f.pPrimaryKey = true; f.pAutoIncrement = true; },
         true, "INT(11) UNSIGNED NOT NULL PRIMARY KEY AUTO_INCREMENT "},
        {"same without keys", [](MyField& f) { f.pDataType = 4; f.pLength = 11; f.pUnsigned = true; f.pPrimaryKey = true; f.pAutoIncrement = true; },
         false, "INT(11) UNSIGNED NOT NULL AUTO_INCREMENT "},
        {"varchar", base(15, 40), true, "VARCHAR(40) NULL "},
        {"decimal", [](MyField& f) { f.pDataType = 8; f.pLength = 10; f.pPrecision = 2; f.pNotNull = true; f.pDefault = "0"; },
         true, "DECIMAL(10,2) NOT NULL DEFAULT '0' "},
        {"int without length", base(4, 0), true, "INT NULL "},
        {"double length 0", base(7, 0), true, "DOUBLE NULL "},
        // a FLOAT or DOUBLE without a length holds any number of its type; a DECIMAL alone has 10 digits
        {"float length 0", base(6, 0), true, "FLOAT NULL "},
        {"float 8,3", [](MyField& f) { f.pDataType = 6; f.pLength = 8; f.pPrecision = 3; }, true, "FLOAT(8,3) NULL "},
        {"decimal length 0", base(8, 0), true, "DECIMAL(10,0) NULL "},
        {"char 300", base(14, 300), true, "CHAR(255) NULL "},
        {"varchar 300", base(15, 300), true, "VARCHAR(300) NULL "},
        {"pk and unique", [](MyField& f) { f.pDataType = 4; f.pPrimaryKey = true; f.pUnique = true; }, true, "INT NOT NULL PRIMARY KEY "},
        {"pk and unique, no keys", [](MyField& f) { f.pDataType = 4; f.pPrimaryKey = true; f.pUnique = true; }, false, "INT NOT NULL "},
        {"unique", [](MyField& f) { f.pDataType = 15; f.pLength = 5; f.pUnique = true; }, true, "VARCHAR(5) NULL UNIQUE "},
        {"required read-only", [](MyField& f) { f.pDataType = 4; f.pNotNull = true; f.pReadOnly = true; }, true, "INT NULL "},
        {"int default abc", [](MyField& f) { f.pDataType = 4; f.pDefault = "abc"; }, true, "INT NULL "},
        {"int default 5 auto", [](MyField& f) { f.pDataType = 4; f.pDefault = "5"; f.pAutoIncrement = true; }, true, "INT NULL DEFAULT '5' AUTO_INCREMENT "},
        {"zerofill", [](MyField& f) { f.pDataType = 1; f.pLength = 3; f.pZeroFill = true; f.pUnsigned = true; }, true, "TINYINT(3) UNSIGNED ZEROFILL NULL "},
        {"date", [](MyField& f) { f.pDataType = 9; f.pDefault = "2024-1-5"; }, true, "DATE NULL DEFAULT '2024-1-5' "},
        {"date offset", [](MyField& f) { f.pDataType = 9; f.pDefault = "1"; }, true, "DATE NULL "},
        {"date and time", [](MyField& f) { f.pDataType = 9; f.pDefault = "2024-01-05 10:00"; }, true, "DATE NULL "},
        {"datetime offset", [](MyField& f) { f.pDataType = 10; f.pDefault = "+1h"; }, true, "DATETIME NULL "},
        {"datetime", [](MyField& f) { f.pDataType = 10; f.pDefault = "2024-08-25 15:30:00"; }, true, "DATETIME NULL DEFAULT '2024-08-25 15:30:00' "},
        {"datetime placeholder", [](MyField& f) { f.pDataType = 10; f.pDefault = "<%%creationDateTime%%>"; }, true, "DATETIME NULL "},
        {"varchar placeholder", [](MyField& f) { f.pDataType = 15; f.pLength = 20; f.pDefault = "by <%%creatorUsername%%>"; }, true, "VARCHAR(20) NULL "},
        {"varchar quote", [](MyField& f) { f.pDataType = 15; f.pLength = 20; f.pDefault = "it's"; }, true, "VARCHAR(20) NULL DEFAULT 'it\\'s' "},
        {"varchar backslash", [](MyField& f) { f.pDataType = 15; f.pLength = 20; f.pDefault = "a\\b"; }, true, "VARCHAR(20) NULL DEFAULT 'a\\\\b' "},
        // as typed: the file that holds the statement is in the application's encoding
        {"varchar accent", [](MyField& f) { f.pDataType = 15; f.pLength = 20; f.pDefault = "caf\xC3\xA9"; }, true, "VARCHAR(20) NULL DEFAULT 'caf\xC3\xA9' "},
        {"binary char", [](MyField& f) { f.pDataType = 14; f.pLength = 0; f.pBinary = true; }, true, "CHAR(1) BINARY NULL "},
        {"text", [](MyField& f) { f.pDataType = 18; f.pDefault = "x"; f.pNotNull = true; }, true, "TEXT NOT NULL "},
        {"blob", [](MyField& f) { f.pDataType = 19; f.pDefault = "x"; }, true, "BLOB NULL "},
    };
    for (auto& c : cases) {
        // A new field for each case, because getFieldSQLDefinition() can change the length of the
        // field it is given.
        MyField f;
        c.make(f);
        EXPECT_EQ(getFieldSQLDefinition(f, c.withKeys), c.definition) << c.what;
    }
    // A DOUBLE without a length keeps its 0, so the definition does not leave an invented length
    // in the model.
    MyField d;
    d.pDataType = 7;
    getFieldSQLDefinition(d, false);
    EXPECT_EQ(d.pLength, 0);
    // A CHAR longer than 255 is cut in the field itself and not just in the SQL: after the call
    // the 300 is gone from the model.
    MyField c;
    c.pDataType = 14;
    c.pLength = 300;
    getFieldSQLDefinition(c, false);
    EXPECT_EQ(c.pLength, 255);
    // An unknown type throws, so no column without a type can reach the SQL.
    MyField bad;
    bad.pDataType = 31;
    EXPECT_THROW(getFieldSQLDefinition(bad, false), std::out_of_range);
}

TEST(ModelLookupSQL, OrdersExamples) {
    buildOrders();
    MyTable* orders = db->tableByName("orders", true);
    // Four fields look up a parent but there are three joins, as ShipCountry shares customers1.
    // The key column of the parent stands on the left of each ON.
    EXPECT_EQ(orders->getSQLFrom(),
              "`orders` LEFT JOIN `customers` as customers1 ON `customers1`.`CustomerID`=`orders`.`CustomerID` "
              "LEFT JOIN `employees` as employees1 ON `employees1`.`EmployeeID`=`orders`.`EmployeeID` "
              "LEFT JOIN `shippers` as shippers1 ON `shippers1`.`ShipperID`=`orders`.`ShipVia` ");
    MyField* customer = orders->fieldByName("CustomerID");
    // The outer IF answers an empty string when the caption has no text, also when the join found
    // no parent and the column is NULL.
    const std::string bare = "IF(    CHAR_LENGTH(`customers1`.`CompanyName`), CONCAT_WS('',   `customers1`.`CompanyName`), '')";
    EXPECT_EQ(getQueryLookupField(*orders, *customer), bare);
    // The last argument chooses the name of the column: the field's name with false, its caption
    // with true. The comment in the expression holds the caption either way.
    EXPECT_EQ(getQueryLookupEntry(*orders, *customer, false), (SQLColumn{bare + " /* Customer */", "CustomerID"}));
    EXPECT_EQ(getQueryLookupEntry(*orders, *customer, true), (SQLColumn{bare + " /* Customer */", "Customer"}));
    EXPECT_EQ(getQueryLookupEntry(*orders, *orders->fieldByName("ShipCountry"), true),
              (SQLColumn{"IF(    CHAR_LENGTH(`customers1`.`Country`), CONCAT_WS('',   `customers1`.`Country`), '') /* Ship Country */",
                         "Ship Country"}));
    // With two captions the row shows text if either has any. The inner IF adds the ', ' only if
    // both do, so a missing first name gives "Smith" and not "Smith, ".
    EXPECT_EQ(getQueryLookupEntry(*orders, *orders->fieldByName("EmployeeID"), true),
              (SQLColumn{"IF(    CHAR_LENGTH(`employees1`.`LastName`) || CHAR_LENGTH(`employees1`.`FirstName`), "
                         "CONCAT_WS('',   `employees1`.`LastName`, IF(CHAR_LENGTH(`employees1`.`LastName`) AND CHAR_LENGTH(`employees1`.`FirstName`), ', ', ''), "
                         "`employees1`.`FirstName`), '') /* Employee */",
                         "Employee"}));
    // rewriteLookupSQL() takes the wrapping off and leaves the bare column; an expression without
    // that wrapping comes back unchanged.
    EXPECT_EQ(rewriteLookupSQL(getQueryLookupField(*orders, *customer)), "`customers1`.`CompanyName`");
    EXPECT_EQ(rewriteLookupSQL("`t`.`plain`"), "`t`.`plain`");

    // A self-lookup.
    MyTable* employees = db->tableByName("employees", true);
    // Parent and child are the same table here. The alias employees1 is what keeps the joined row
    // apart from the row that holds ReportsTo.
    addLookup(employees, "ReportsTo", "employees", "EmployeeID", "LastName");
    EXPECT_EQ(employees->getSQLFrom(),
              "`employees` LEFT JOIN `employees` as employees1 ON `employees1`.`EmployeeID`=`employees`.`ReportsTo` ");
    // A table without lookups gives its quoted name and a blank, so a clause can follow in both
    // cases.
    EXPECT_EQ(db->tableByName("shippers", true)->getSQLFrom(), "`shippers` ");
}

TEST(ModelLookupSQL, CaptionExpressionEdges) {
    freshProject();
    // Set before any expression is built, since the 12-hour clock changes how a TIME is shown.
    db->TimeFormat = 12;
    MyTable* p = addKeyedTable("p");
    addField(p, "a", dtVarChar, 10);
    addField(p, "born", dtDate);
    addField(p, "at", dtTime);
    MyTable* t = addKeyedTable("t");
    // Four lookups go to the same parent, and each gets an alias of its own in the order added
    // here: one is p1, date p2, time p3 and quote p4.
    MyField* one = addLookup(t, "one", "p", "id", "a", "", " - ");
    MyField* date = addLookup(t, "date", "p", "id", "born");
    MyField* time = addLookup(t, "time", "p", "id", "at");
    MyField* quote = addLookup(t, "quote", "p", "id", "a", "born", "it's \\ ");
    // a time of day in 12 hours, a TIME that no clock shows as stored
    const std::string at12 = "IF(`p3`.`at` BETWEEN '00:00:00' AND '23:59:59', TIME_FORMAT(`p3`.`at`, '%r'), `p3`.`at`)";
    // The caption holds the marks that open and close an SQL comment. Both have to vanish from the
    // expected text, while the double quotes and the blanks around the marks stay.
    quote->Caption = "A /* tricky */ \"caption\"";
    // a separator without a second caption has nothing to stand between
    EXPECT_EQ(getQueryLookupField(*t, *one),
              "IF(    CHAR_LENGTH(`p1`.`a`), CONCAT_WS('',   `p1`.`a`), '')");
    // A date is wrapped twice: the inner if turns NULL and the zero date into an empty string, and
    // the outer IF then tests the length of that result.
    EXPECT_EQ(getQueryLookupField(*t, *date),
              "IF(    CHAR_LENGTH(if(`p2`.`born`,date_format(`p2`.`born`,'%m/%d/%Y'),'')), "
              "CONCAT_WS('',   if(`p2`.`born`,date_format(`p2`.`born`,'%m/%d/%Y'),'')), '')");
    EXPECT_EQ(getQueryLookupField(*t, *time),
              "IF(    CHAR_LENGTH(if(`p3`.`at`," + at12 + ",'')), "
              "CONCAT_WS('',   if(`p3`.`at`," + at12 + ",'')), '')");
    // The separator is an SQL string; the caption is a comment that cannot end early.
    EXPECT_EQ(getQueryLookupEntry(*t, *quote, false),
              (SQLColumn{"IF(    CHAR_LENGTH(`p4`.`a`) || CHAR_LENGTH(if(`p4`.`born`,date_format(`p4`.`born`,'%m/%d/%Y'),'')), "
                         "CONCAT_WS('',   `p4`.`a`, IF(CHAR_LENGTH(`p4`.`a`) AND CHAR_LENGTH(if(`p4`.`born`,date_format(`p4`.`born`,'%m/%d/%Y'),'')), "
                         "'it\\'s \\\\ ', ''), if(`p4`.`born`,date_format(`p4`.`born`,'%m/%d/%Y'),'')), '') "
                         "/* A  tricky  \"caption\" */",
                         "quote"}));
    // Both layers are taken off, which leaves date_format() around the column.
    EXPECT_EQ(rewriteLookupSQL(getQueryLookupField(*t, *date)), "date_format(`p2`.`born`,'%m/%d/%Y')");
    // The format is read from db at each call, so the same field gives other SQL at once. In 24
    // hours a TIME already reads as it is stored and needs no conversion.
    db->TimeFormat = 24;
    EXPECT_EQ(getQueryLookupField(*t, *time),
              "IF(    CHAR_LENGTH(`p3`.`at`), CONCAT_WS('',   `p3`.`at`), '')");
    // A caption field gone from the parent is read as a plain column.
    date->ParentCaptionField = "gone";
    // The join is still there under p2, as the parent table exists; just the formatting is lost,
    // because the type of a missing field is not known.
    EXPECT_EQ(getQueryLookupField(*t, *date),
              "IF(    CHAR_LENGTH(`p2`.`gone`), CONCAT_WS('',   `p2`.`gone`), '')");
    // A lookup without any caption column shows the value it stores, as valid SQL.
    MyField* orphan = addLookup(t, "orphan", "nowhere", "id", "x");
    // Without the parent table there is no join to read from, so the expression falls back to the
    // lookup's own column.
    EXPECT_EQ(getQueryLookupField(*t, *orphan), "`t`.`orphan`");
}

// Reads the aliases from the lookup tree itself, then checks that captions which lead back to
// their own table come to an end.
TEST(ModelLookupSQL, LookupsTreeAliasesAndCycles) {
    freshProject();
    // Builds a chain of two steps: t looks up p, whose caption q_id is itself a lookup to q. The
    // second step has to show up as a nested table in the tree.
    MyTable* q = addKeyedTable("q");
    addField(q, "label", dtVarChar, 10);
    MyTable* p = addKeyedTable("p");
    addLookup(p, "q_id", "q", "id", "label");
    MyTable* nopk = addTable("nopk");
    addField(nopk, "x", dtInt);
    MyTable* t = addKeyedTable("t");
    addLookup(t, "a", "p", "id", "q_id");
    addLookup(t, "b", "p", "id", "q_id");
    addLookup(t, "a_fill", "p", "id", "q_id", "", "", true);
    addLookup(t, "gone", "missing", "id", "x");
    addLookup(t, "n", "nopk", "x", "x");
    // The tree is copied into a document of the test's own, so the queries below do not depend on
    // the one that the table hands out.
    pugi::xml_document copy;
    copy.append_copy(t->getLookupsXML().document_element());
    // An XPath that matches nothing gives a null node, whose attribute reads as an empty string. A
    // wrong path therefore fails the comparison instead of crashing.
    auto aliasOf = [&](const char* xpath) {
        return std::string(copy.select_node(xpath).node().attribute("alias").value());
    };
    // Aliases are counted for each table name. Field a takes p1 and q1, and b, with the same
    // parent, takes p2 and q2.
    EXPECT_EQ(aliasOf("/table/field[@name='a']/table"), "p1");
    EXPECT_EQ(aliasOf("/table/field[@name='a']/table/field/table"), "q1");
    EXPECT_EQ(aliasOf("/table/field[@name='b']/table"), "p2");
    EXPECT_EQ(aliasOf("/table/field[@name='b']/table/field/table"), "q2");
    // The auto-fill field shares p1 with the first plain lookup to that parent, but the lookup
    // nested below it gets a fresh alias, q3.
    EXPECT_EQ(aliasOf("/table/field[@name='a_fill']/table"), "p1");
    EXPECT_EQ(aliasOf("/table/field[@name='a_fill']/table/field/table"), "q3");
    // A parent that is not in the project gives no table node, and a parent without a primary key
    // gives one that has no pk attribute.
    EXPECT_FALSE(copy.select_node("/table/field[@name='gone']/table"));
    EXPECT_FALSE(copy.select_node("/table/field[@name='n']/table").node().attribute("pk"));
    // The auto-fill field comes after the plain lookups.
    EXPECT_EQ(std::string(copy.document_element().last_child().attribute("name").value()), "a_fill");
    EXPECT_EQ(std::string(copy.select_node("/table/field[@name='a']/table/field").node().attribute("separator").value()), "");

    // Cyclic captions: p's caption looks up q, whose caption looks up p again.
    freshProject();
    // The lookup names cq before that table is added, which works because a parent is given by
    // name.
    MyTable* cp = addKeyedTable("cp");
    addLookup(cp, "to_q", "cq", "id", "to_p");
    MyTable* cq = addKeyedTable("cq");
    addLookup(cq, "to_p", "cp", "id", "to_q");
    MyTable* self = addKeyedTable("self");
    // The shortest cycle: the caption of boss is boss itself, in the same table.
    addLookup(self, "boss", "self", "id", "boss");
    // Finishes, with each lookup followed once on a branch.
    EXPECT_EQ(cp->getSQLFrom(),
              "`cp` LEFT JOIN `cq` as cq1 ON `cq1`.`id`=`cp`.`to_q` LEFT JOIN `cp` as cp1 ON `cp1`.`id`=`cq1`.`to_p` ");
    // The branch goes from cp to cq1 and on to cp1, where to_q would start again. It stops there
    // and shows the value stored in that last column.
    EXPECT_EQ(getQueryLookupField(*cp, *cp->fieldByName("to_q")),
              "IF(    CHAR_LENGTH(`cp1`.`to_q`), CONCAT_WS('',   `cp1`.`to_q`), '')");
    // One join, and the caption is the plain boss column of the joined row, with no self2 after
    // it.
    EXPECT_EQ(self->getSQLFrom(), "`self` LEFT JOIN `self` as self1 ON `self1`.`id`=`self`.`boss` ");
    EXPECT_EQ(getQueryLookupField(*self, *self->fieldByName("boss")),
              "IF(    CHAR_LENGTH(`self1`.`boss`), CONCAT_WS('',   `self1`.`boss`), '')");
}

TEST(ModelLookupSQL, ColumnListsOfTheExamples) {
    buildOrders();
    MyTable* orders = db->tableByName("orders", true);
    // With one argument the result comes as rows, one for each field, in which the Query constants
    // pick the column for each use.
    SQLFields table = orders->getSQLFields(DataFormats{});
    // An ASSERT, because the fixed positions below would read past the end of a shorter list.
    ASSERT_EQ(table.rows.size(), 8u);
    const std::string date = "if(`orders`.`OrderDate`,date_format(`orders`.`OrderDate`,'%m/%d/%Y'),'')";
    const auto& orderDate = table.rows[5];
    EXPECT_EQ(orderDate[QueryTableView], (SQLColumn{date, "OrderDate"}));
    // the export keeps NULL apart from the zero date
    EXPECT_EQ(orderDate[QueryCSV], (SQLColumn{"date_format(`orders`.`OrderDate`,'%m/%d/%Y')", "OrderDate"}));
    // The filters compare the stored value, so the date stays unformatted here and the caption
    // becomes the name of the column.
    EXPECT_EQ(orderDate[QueryFilters], (SQLColumn{"`orders`.`OrderDate`", "Order date"}));
    // The quick search looks through the date as the user sees it, so 08/25 can be found.
    EXPECT_EQ(orderDate[QueryQuickSearch], orderDate[QueryTableView]);
    const auto& id = table.rows[6];
    EXPECT_EQ(id[QueryTableView], (SQLColumn{"`orders`.`id`", "id"}));
    EXPECT_EQ(id[QueryFilters], (SQLColumn{"`orders`.`id`", "ID"}));
    const auto& notes = table.rows[7];
    // Texts longer than 50 characters are cut and end in ' ...'. Only the table view does so; the
    // export gets the whole text.
    EXPECT_EQ(notes[QueryTableView],
              (SQLColumn{"if(CHAR_LENGTH(`orders`.`Notes`)>50, concat(left(`orders`.`Notes`,50),' ...'), `orders`.`Notes`)", "Notes"}));
    EXPECT_EQ(notes[QueryCSV], (SQLColumn{"`orders`.`Notes`", "Notes"}));
    // For a cut text the quick search takes the full column and not the shortened one, or words
    // after the first 50 characters could not be found.
    EXPECT_EQ(notes[QueryQuickSearch], notes[QueryFilters]);
    const auto& customer = table.rows[1];
    MyField* cf = orders->fieldByName("CustomerID");
    // The entries for a lookup are the ones getQueryLookupEntry() gives: named by the field for
    // the table view, by the caption for the filters.
    EXPECT_EQ(customer[QueryTableView], getQueryLookupEntry(*orders, *cf, false));
    EXPECT_EQ(customer[QueryFilters], getQueryLookupEntry(*orders, *cf, true));

    // With false as the second argument the same columns come joined into one text for each use.
    // Position 0 and the quick search have no such text.
    SQLFields lists = orders->getSQLFields(DataFormats{}, false);
    EXPECT_TRUE(lists.lists[0].empty());
    EXPECT_TRUE(lists.lists[QueryQuickSearch].empty());
    EXPECT_NE(lists.lists[QueryFilters].find("`orders`.`id` as 'ID'"), std::string::npos);
    // These are the uses that do have a text. It must not end in a comma, which would break the
    // SELECT it is put into.
    for (int kind : {1, 2, 4}) {
        EXPECT_FALSE(lists.lists[kind].ends_with(", ")) << kind;
        EXPECT_FALSE(lists.lists[kind].empty()) << kind;
    }
    // The columns follow the order of the fields, so the key comes first.
    EXPECT_TRUE(lists.lists[QueryTableView].starts_with("`orders`.`OrderID` as 'OrderID', "));
}

TEST(ModelLookupSQL, ColumnListRules) {
    freshProject();
    DataFormats formats;
    // Expression 0 belongs to dataFormat 1, as a dataFormat of 0 means none. %%FIELD%% is replaced
    // by the quoted column.
    formats.dataFormatExpressions[0] = "FORMAT(%%FIELD%%, 2)";
    MyTable* p = addKeyedTable("p");
    addField(p, "name", dtVarChar, 40);
    MyTable* t = addTable("t");
    // An empty tv or csv is not compared. filtered says whether the field appears in the filters
    // and in the quick search, which always go together here.
    struct Case { const char* what; std::function<MyField*()> make; SQLColumn tv; SQLColumn csv; bool filtered; };
    // The lookups below are added in the order doc, cut, web, doc2 and take the aliases p1 to p4.
    // The web case compares no fixed text, so p3 has no constant.
    const std::string L = "IF(    CHAR_LENGTH(`p1`.`name`), CONCAT_WS('',   `p1`.`name`), '')";
    const std::string L2 = "IF(    CHAR_LENGTH(`p2`.`name`), CONCAT_WS('',   `p2`.`name`), '')";
    const std::string L4 = "IF(    CHAR_LENGTH(`p4`.`name`), CONCAT_WS('',   `p4`.`name`), '')";
    // A cut lookup repeats its whole expression three times: in the length test, in the part that
    // is cut and in the uncut answer. A CHAR and a lookup shown as a web link are not cut,
    // whatever pNumChars says. A data format wins over the date format, and a format with a blank
    // expression counts as none. A formatted number is exported as the bare number, while the
    // formatted date keeps its format in the export. Images and fields marked as not filtered stay
    // out of filters and search.
    std::vector<Case> cases = {
        {"lookup file link", [&] { auto f = addLookup(t, "doc", "p", "id", "name"); f->pTableLink = true; f->pNumChars = 5; return f; },
         {L, "doc"}, {L, "doc"}, true},
        {"cut lookup", [&] { auto f = addLookup(t, "cut", "p", "id", "name"); f->pNumChars = 20; f->pLinkBehavior = 1; return f; },
         {"if(CHAR_LENGTH(" + L2 + ")>20, concat(left(" + L2 + ",20),' ...'), " + L2 + ")", "cut"}, {}, true},
        {"web link lookup not cut", [&] { auto f = addLookup(t, "web", "p", "id", "name"); f->pNumChars = 20; f->pLinkBehavior = 2; return f; },
         {}, {}, true},
        {"char not cut", [&] { auto f = addField(t, "c", dtChar, 5); f->pNumChars = 2; return f; },
         {"`t`.`c`", "c"}, {"`t`.`c`", "c"}, true},
        {"time 12", [&] { return addField(t, "tm", dtTime); },
         {"IF(`t`.`tm` BETWEEN '00:00:00' AND '23:59:59', TIME_FORMAT(`t`.`tm`, '%r'), `t`.`tm`)", "tm"}, {"`t`.`tm`", "tm"}, true},
        {"check box", [&] { auto f = addField(t, "ok", dtTinyInt, 1); f->pCheckBox = true; return f; },
         {"`t`.`ok`", "ok"}, {"`t`.`ok`", "ok"}, true},
        {"data format beats date", [&] { auto f = addField(t, "dd", dtDate); f->dataFormat = 1; return f; },
         {"FORMAT(`t`.`dd`, 2)", "dd"}, {"FORMAT(`t`.`dd`, 2)", "dd"}, true},
        {"blank data format ignored", [&] { auto f = addField(t, "d2", dtInt); f->dataFormat = 7; return f; },
         {"`t`.`d2`", "d2"}, {"`t`.`d2`", "d2"}, true},
        {"formatted number exported as the number", [&] { auto f = addField(t, "price", dtDecimal); f->dataFormat = 1; return f; },
         {"FORMAT(`t`.`price`, 2)", "price"}, {"`t`.`price`", "price"}, true},
        {"image", [&] { auto f = addField(t, "img", dtVarChar, 40); f->pTableImage = true; return f; },
         {"`t`.`img`", "img"}, {"`t`.`img`", "img"}, false},
        {"not filtered", [&] { auto f = addField(t, "nf", dtInt); f->pNotFiltered = true; return f; },
         {"`t`.`nf`", "nf"}, {"`t`.`nf`", "nf"}, false},
        // (as files of old versions give it: drawn as its web link, whose text is the file name)
        {"lookup file link as a web link", [&] { auto f = addLookup(t, "doc2", "p", "id", "name"); f->pTableLink = true; f->pLinkBehavior = 2; return f; },
         {L4, "doc2"}, {L4, "doc2"}, true},
    };
    // The fields are all added before the SQL is asked for. t has no key of its own, so row i
    // belongs to case i.
    for (auto& c : cases) c.make();
    SQLFields out = t->getSQLFields(formats);
    // Stops the test if the counts differ, since the loop indexes the rows by case.
    ASSERT_EQ(out.rows.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& row = out.rows[i];
        if (!cases[i].tv.empty()) EXPECT_EQ(row[QueryTableView], cases[i].tv) << cases[i].what;
        if (!cases[i].csv.empty()) EXPECT_EQ(row[QueryCSV], cases[i].csv) << cases[i].what;
        EXPECT_EQ(!row[QueryFilters].empty(), cases[i].filtered) << cases[i].what;
        EXPECT_EQ(!row[QueryQuickSearch].empty(), cases[i].filtered) << cases[i].what;
    }
    // Row 2 is the web link lookup: despite its pNumChars of 20, the column is the plain lookup
    // entry.
    EXPECT_EQ(out.rows[2][QueryTableView], getQueryLookupEntry(*t, *t->fieldByName("web"), false));
    // the page draws the icon of a check box only where the column answers the stored value
    for (const auto& [name, icon] : std::vector<std::pair<std::string, bool>>{{"ok", true}, {"c", false}, {"doc", false}})
        EXPECT_EQ(showsCheckBoxIcon(*t->fieldByName(name), formats), icon) << name;
    // A data format makes the column answer formatted text instead of the stored value, so the
    // icon goes. The format is put back afterwards for the lists that are built below.
    MyField* formattedBox = t->fieldByName("ok");
    formattedBox->dataFormat = 1;
    EXPECT_FALSE(showsCheckBoxIcon(*formattedBox, formats));
    formattedBox->dataFormat = 0;
    // the page draws the link of a lookup shown as a file link: its column answers the file name
    // (one whose link behaviour is a web link is drawn as that link)
    for (const auto& [name, link] : std::vector<std::pair<std::string, bool>>{{"doc", true}, {"cut", false}, {"c", false}, {"doc2", false}})
        EXPECT_EQ(showsFileLink(*t->fieldByName(name)), link) << name;
    // Row 4 is the TIME field. With the 24-hour clock its table view column is the stored value
    // again.
    db->TimeFormat = 24;
    EXPECT_EQ(t->getSQLFields(formats).rows[4][QueryTableView], (SQLColumn{"`t`.`tm`", "tm"}));

    // Captions with quotes: raw in the filter entry, an SQL string as the alias of the filters list.
    MyField* q = addField(t, "q", dtInt, 0, "Bob's \"x\"");
    (void)q;
    SQLFields again = t->getSQLFields(formats, false);
    EXPECT_NE(again.lists[QueryFilters].find("`t`.`q` as 'Bob\\'s \"x\"'"), std::string::npos);
    // The new field was added last, so it is the last row.
    EXPECT_EQ(t->getSQLFields(formats).rows.back()[QueryFilters], (SQLColumn{"`t`.`q`", "Bob's \"x\""}));
}

TEST(ModelLookupSQL, DropDownQueries) {
    freshProject();
    MyTable* q = addKeyedTable("q");
    addField(q, "label", dtVarChar, 10);
    MyTable* p = addKeyedTable("p");
    addField(p, "a", dtVarChar, 10);
    addField(p, "b", dtDateTime);
    addLookup(p, "q_id", "q", "id", "label");
    MyTable* t = addTable("t");
    MyField* f = addLookup(t, "f", "p", "id", "a");
    // The query reads the parent as its main table, so p has no alias here. The join to q comes
    // from p's own lookup and is there even though this caption does not use it. ORDER BY 2 sorts
    // by the caption and not by the key.
    EXPECT_EQ(f->getDVSQL(true), "SELECT `p`.`id`, `p`.`a` FROM `p` LEFT JOIN `q` as q1 ON `q1`.`id`=`p`.`q_id` ORDER BY 2");
    f->ParentCaptionField2 = "b";
    // A quote and a backslash: unescaped, the one would end the SQL string early and the other
    // would swallow its closing quote.
    f->ParentCaptionSeparator = "'\\";
    // The caption column is a DATETIME, shown in the project's date format with hours and minutes.
    const std::string B = "if(`p`.`b`,date_format(`p`.`b`,'%m/%d/%Y %h:%i %p'),'')";
    // With false and true the method answers the caption expression alone, without the SELECT
    // around it.
    EXPECT_EQ(f->getDVSQL(false, true),
              "IF(CHAR_LENGTH(`p`.`a`) || CHAR_LENGTH(" + B + "), CONCAT_WS('', `p`.`a`, IF(CHAR_LENGTH(`p`.`a`) AND CHAR_LENGTH(" + B +
                  "), '\\'\\\\', ''), " + B + "), '')");
    // Without a separator the inner IF disappears, and the captions are joined directly.
    f->ParentCaptionSeparator = "";
    EXPECT_EQ(f->getDVSQL(false, true), "IF(CHAR_LENGTH(`p`.`a`) || CHAR_LENGTH(" + B + "), CONCAT_WS('', `p`.`a`, " + B + "), '')");
    // With one caption the column stands by itself, without length tests, and the separator is
    // ignored. The checks that follow show the same for a second caption without a first, with and
    // without a separator.
    f->ParentCaptionField2 = "";
    f->ParentCaptionSeparator = " - ";
    EXPECT_EQ(f->getDVSQL(false, true), "`p`.`a`");
    f->ParentCaptionField = "";
    f->ParentCaptionField2 = "a";
    EXPECT_EQ(f->getDVSQL(false, true), "`p`.`a`");
    f->ParentCaptionSeparator = "";
    EXPECT_EQ(f->getDVSQL(false, true), "`p`.`a`");
    // A caption that is itself a lookup: its expression through the join, its length test plain.
    f->ParentCaptionField = "q_id";
    // The length test on q_id reads the stored key, while the text shown comes from q1 through the
    // join.
    f->ParentCaptionField2 = "a";
    EXPECT_EQ(f->getDVSQL(false, true),
              "IF(CHAR_LENGTH(`p`.`q_id`) || CHAR_LENGTH(`p`.`a`), CONCAT_WS('', "
              "IF(    CHAR_LENGTH(`q1`.`label`), CONCAT_WS('',   `q1`.`label`), ''), `p`.`a`), '')");
    // A query written by the user replaces the generated one in the plain call. Passing true for
    // either argument still gives the generated SQL, which the last two checks rely on.
    f->customDVSQL = "SELECT 1, 2";
    EXPECT_EQ(f->getDVSQL(), "SELECT 1, 2");
    EXPECT_TRUE(f->getDVSQL(true).starts_with("SELECT `p`.`id`, IF(CHAR_LENGTH"));
    EXPECT_TRUE(f->getDVSQL(false, true).starts_with("IF(CHAR_LENGTH(`p`.`q_id`)"));
}

// A separator stands only between two captions that both show text: in the caption of the table
// view, the export and the filters, and in the drop-down's caption, for each way of setting up the
// captions (one field, the other, both, a caption that is a lookup itself).
TEST(ModelLookupSQL, TheSeparatorStandsOnlyBetweenTwoShownCaptions) {
    // A and B are columns of the parent; L and M are the two captions of the parent's own lookup,
    // one join further on.
    const std::string A = "`p1`.`a`", B = "`p1`.`b`", L = "`q1`.`label`", M = "`q1`.`more`";
    const auto shows = [](const std::string& c) { return "CHAR_LENGTH(" + c + ")"; };
    // The separator is passed as a finished SQL string with its quotes. The default fits the outer
    // lookup, and the nested one passes its own.
    const auto between = [&](const std::string& left, const std::string& right, const std::string& separator = "' / '") {
        return "IF(" + left + " AND " + right + ", " + separator + ", '')";
    };
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        const char* separator;
        std::string caption;   // of the table view
        // Left empty where the drop-down is not compared.
        std::string dropDown;  // the drop-down's caption column
    };
    // In the last case the captions of the nested lookup are laid out flat before b. The outer
    // separator must therefore ask whether either of them shows text. With an empty label, more =
    // "x" and b = "y", the ' - ' is dropped and the ' / ' stays, which gives "x / y" and no
    // separator at the front.
    const std::vector<Case> cases = {
        {"both, a separator", "a", "b", " / ",
         "IF(    " + shows(A) + " || " + shows(B) + ", CONCAT_WS('',   " + A + ", " + between(shows(A), shows(B)) + ", " + B + "), '')",
         "IF(CHAR_LENGTH(`p`.`a`) || CHAR_LENGTH(`p`.`b`), CONCAT_WS('', `p`.`a`, IF(CHAR_LENGTH(`p`.`a`) AND "
         "CHAR_LENGTH(`p`.`b`), ' / ', ''), `p`.`b`), '')"},
        {"both, no separator", "a", "b", "",
         "IF(    " + shows(A) + " || " + shows(B) + ", CONCAT_WS('',   " + A + ", " + B + "), '')",
         "IF(CHAR_LENGTH(`p`.`a`) || CHAR_LENGTH(`p`.`b`), CONCAT_WS('', `p`.`a`, `p`.`b`), '')"},
        {"first only, a separator", "a", "", " / ", "IF(    " + shows(A) + ", CONCAT_WS('',   " + A + "), '')", "`p`.`a`"},
        {"second only, a separator", "", "b", " / ", "IF(    " + shows(B) + ", CONCAT_WS('',   " + B + "), '')", "`p`.`b`"},
        {"a lookup first, a separator", "q_id", "b", " / ",
         "IF(    " + shows(L) + " || " + shows(M) + " || " + shows(B) + ", CONCAT_WS('',   " + L + ", " +
             between(shows(L), shows(M), "' - '") + ", " + M + ", " +
             between("(" + shows(L) + " OR " + shows(M) + ")", shows(B)) + ", " + B + "), '')",
         ""},
    };
    for (const Case& c : cases) {
        // A new project for each case, so that the aliases start again at p1 and q1, as the
        // expected strings need.
        freshProject();
        MyTable* q = addKeyedTable("q");
        addField(q, "label", dtVarChar, 10);
        addField(q, "more", dtVarChar, 10);
        MyTable* p = addKeyedTable("p");
        addField(p, "a", dtVarChar, 10);
        addField(p, "b", dtVarChar, 10);
        // This lookup has its own pair of captions and its own separator, which the last case
        // nests inside the outer caption. The other cases do not show it.
        addLookup(p, "q_id", "q", "id", "label", "more", " - ");
        MyTable* t = addKeyedTable("t");
        MyField* f = addLookup(t, "f", "p", "id", c.first, c.second, c.separator);
        EXPECT_EQ(getQueryLookupField(*t, *f), c.caption) << c.what;
        if (!c.dropDown.empty()) EXPECT_EQ(f->getDVSQL(false, true), c.dropDown) << c.what;
    }
}

// A parent's date and time: an auto-fill field shows it to the second in the table view and the
// export, as the parent's own column is shown; a lookup's caption keeps the drop-down's minutes.
TEST(ModelLookupSQL, AnAutoFillDateTimeKeepsItsSeconds) {
    // Both clocks are tried because the seconds take a different place: at the end in 24 hours,
    // before the AM or PM in 12.
    for (const int timeFormat : {24, 12}) {
        freshProject();
        // The formats are set after freshProject(), on the project that the SQL below is built
        // from.
        db->DateFormat = 1;
        db->TimeFormat = timeFormat;
        MyTable* p = addKeyedTable("p");
        addField(p, "at", dtDateTime);
        MyTable* t = addKeyedTable("t");
        MyField* pick = addLookup(t, "pick", "p", "id", "at");
        MyField* fill = addLookup(t, "fill", "p", "id", "at", "", "", true);
        // The project's own format for a date and time stops at the minutes, so the format with
        // seconds has to be put together from the date format.
        const std::string minutes = db->mysqlDateTimeFormat();
        const std::string seconds = db->mysqlDateFormat() + (timeFormat == 24 ? " %H:%i:%s" : " %h:%i:%s %p");
        // The search text begins at the end of the alias, so the check does not depend on the
        // alias number. The closing quote after the format keeps a longer format from matching.
        EXPECT_NE(getQueryLookupField(*t, *fill).find("`.`at`,'" + seconds + "')"), std::string::npos)
            << getQueryLookupField(*t, *fill);
        EXPECT_NE(getQueryLookupField(*t, *pick).find("`.`at`,'" + minutes + "')"), std::string::npos)
            << getQueryLookupField(*t, *pick);
        // The fields of t are id, pick and fill, so row 2 is the auto-fill field.
        SQLFields out = t->getSQLFields(DataFormats{});
        for (const int list : {QueryTableView, QueryCSV})
            EXPECT_NE(out.rows[2][list].expression.find(seconds), std::string::npos) << out.rows[2][list].expression;
    }
}
