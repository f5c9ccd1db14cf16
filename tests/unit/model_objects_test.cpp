/*
 * Checks the project model in memory, without a database server: the defaults of a new project,
 * its character sets, the table and field collections, and the defaults of new tables and fields.
 * Most tests call freshProject() first and then build tables through the helpers into the shared
 * project `db`, so a test must not count on what an earlier one left there. The character set
 * tests use local MyDB objects instead. The collections count from 1, and several checks depend on
 * the order in which items were added.
 */
#include <gtest/gtest.h>

#include <map>

#include "model/PageEncoding.h"
#include "model/TVTemplates.h"
#include "tests/unit/support/ModelBuilders.h"
#include "tests/support/TestProject.h"

using namespace dravona;
using namespace dravona::test;

TEST(ModelProject, NewProjectDefaults) {
    // A constructed project is still blank; the defaults come from reset(). LastGenDate is set in
    // between to show that reset() keeps it.
    MyDB fresh;
    EXPECT_EQ(fresh.DBName, "");
    EXPECT_EQ(fresh.Tables.Count(), 0);
    fresh.LastGenDate = "2024-01-01 1:00:00";
    fresh.reset();
    EXPECT_EQ(fresh.DBName, "new_app");
    EXPECT_EQ(fresh.FilesToOverwrite, "|");
    EXPECT_EQ(fresh.FilesToKeep, "|");
    EXPECT_EQ(fresh.DateFormat, 3);
    EXPECT_EQ(fresh.DateSeparator, 4);
    EXPECT_EQ(fresh.TimeFormat, 12);
    EXPECT_EQ(fresh.CharEncoding, "UTF-8");
    EXPECT_TRUE(fresh.CharEncodingMySQLMB4);
    EXPECT_EQ(fresh.MySQLCharEncoding(), "utf8mb4");
    EXPECT_EQ(fresh.TimeZone, "America/New_York");
    EXPECT_EQ(fresh.themeFile, "paper.css");
    EXPECT_TRUE(fresh.allowPWA);
    EXPECT_EQ(fresh.HomepageTablesPerRow, 4);
    EXPECT_EQ(fresh.HomepagePanelHeight, 100);
    EXPECT_EQ(fresh.groups, "");
    EXPECT_EQ(fresh.defaultNavMenu, "vertical");
    EXPECT_EQ(fresh.defaultLanguage, "en");
    EXPECT_EQ(fresh.LastGenDate, "2024-01-01 1:00:00");  // reset leaves it
}

TEST(ModelProject, MySQLCharEncoding) {
    struct Case { const char* charset; bool mb4; const char* mysql; };
    // The mb4 flag matters only for UTF-8: iso-8859-1 gives latin1 and Windows-1258 gives utf8
    // even with it set. Names are matched by exact case, so "utf-8" gives an empty string, just as
    // an unknown name does.
    const Case cases[] = {
        {"UTF-8", true, "utf8mb4"},     {"UTF-8", false, "utf8"},  {"Windows-1254", false, "latin5"},
        {"iso-8869-4", false, "latin7"}, {"utf-8", true, ""},       {"iso-8859-1", true, "latin1"},
        {"Windows-1258", true, "utf8"},  {"nothing", false, ""},
    };
    for (const auto& c : cases) {
        MyDB p;
        p.CharEncoding = c.charset;
        p.CharEncodingMySQLMB4 = c.mb4;
        EXPECT_EQ(p.MySQLCharEncoding(), c.mysql) << c.charset;
    }
    // These two checks fix positions in the table: a row inserted before index 28 makes the second
    // one fail.
    EXPECT_EQ(std::string(charEncodings()[0].displayName), "US Ascii / Western");
    EXPECT_EQ(std::string(charEncodings()[28].mysqlCharset), "utf8mb4");
}

// The pages of an application declare the bytes its tables hold: the encoding's own name where
// browsers read it so, else the name of the database character set's bytes.
TEST(ModelProject, PageCharEncodingNamesTheDatabaseBytes) {
    struct Case { const char* charset; bool mb4; const char* page; };
    // Three outcomes are covered. A name may stay as it is (Windows-1250), give way to that of the
    // stored bytes (HZ-GB-2312 becomes GBK, Windows-1258 becomes UTF-8), or, when unknown, come
    // back unchanged ("nothing").
    const Case cases[] = {
        {"UTF-8", true, "UTF-8"},           {"UTF-8", false, "UTF-8"},          {"iso-8859-1", false, "iso-8859-1"},
        {"Windows-1250", false, "Windows-1250"}, {"iso-8859-2", false, "iso-8859-2"}, {"shift_jis", false, "shift_jis"},
        {"iso-8859-7", false, "iso-8859-7"}, {"Windows-1253", false, "iso-8859-7"}, {"iso-8869-4", false, "iso-8859-13"},
        {"HZ-GB-2312", false, "GBK"},       {"iso-2022-jp", false, "EUC-JP"},    {"x-euc-jp", false, "EUC-JP"},
        {"ISO-2022-KR", false, "EUC-KR"},   {"ks_c_5601", false, "EUC-KR"},      {"dos-862", false, "iso-8859-8"},
        {"Windows-1255", false, "iso-8859-8"}, {"iso-8859-8", false, "iso-8859-8"}, {"Windows-1258", false, "UTF-8"},
        {"nothing", false, "nothing"},
    };
    for (const auto& c : cases) {
        MyDB p;
        p.CharEncoding = c.charset;
        p.CharEncodingMySQLMB4 = c.mb4;
        EXPECT_EQ(pageCharEncoding(p), c.page) << c.charset;
    }
    // every encoding offered gets a name
    for (const CharEncodingRow& row : charEncodings()) {
        MyDB p;
        p.CharEncoding = row.htmlCharset;
        EXPECT_FALSE(pageCharEncoding(p).empty()) << row.displayName;
    }
}

TEST(ModelProject, TableNameLookupAndSchemaFlag) {
    freshProject();
    MyTable* t = addTable("customers");
    // Letter case is ignored unless the second argument is true. tableByName with one argument
    // ignores it as well.
    EXPECT_TRUE(db->tableNameExists("Customers"));
    EXPECT_FALSE(db->tableNameExists("Customers", true));
    EXPECT_TRUE(db->tableNameExists("customers", true));
    EXPECT_EQ(db->tableByName("CUSTOMERS"), t);

    t->AlterSQL = "ALTER TABLE `%%TABLENAME%%` ADD `x` INT NULL ;;";
    // The flag is worked out anew at each call and needs both a generation date and pending
    // AlterSQL in a table. Emptying AlterSQL therefore turns it off again at the next call.
    db->SchemaWasAltered();
    EXPECT_FALSE(db->SchemaAltered);  // never generated
    db->LastGenDate = "2024-05-01 10:00:00";
    db->SchemaWasAltered();
    EXPECT_TRUE(db->SchemaAltered);
    t->AlterSQL = "";
    db->SchemaWasAltered();
    EXPECT_FALSE(db->SchemaAltered);
}

TEST(ModelCollections, TablesItemRemoveAndSort) {
    freshProject();
    for (const char* n : {"a", "b", "c", "d"}) addTable(n);
    // Positions start at 1 and a new table's TableIndex is its position, so Item(0) and, with five
    // tables, Item(6) throw.
    EXPECT_EQ(db->Tables.Item(4)->TableIndex, 4);
    auto extra = std::make_unique<MyTable>();
    extra->name = "e";
    EXPECT_EQ(db->Tables.AddTable(std::move(extra))->TableIndex, 5);
    EXPECT_THROW(db->Tables.Item(0), std::out_of_range);
    EXPECT_THROW(db->Tables.Item(6), std::out_of_range);
    // A string argument is looked up as a key, not as a table name: "a" is a table here but has no
    // key, while "k1" finds the table named "keyed".
    EXPECT_THROW(db->Tables.Item("a"), std::out_of_range);  // added without keys
    db->Tables.Add("Keyed", "keyed", "k1");
    EXPECT_EQ(db->Tables.Item("k1")->name, "keyed");
    db->Tables.Remove("k1");
    EXPECT_THROW(db->Tables.Remove(99), std::out_of_range);

    // Stable sort by TableIndex: 3, 1, 2, 1 -> 1, 1, 2, 3.
    freshProject();
    const std::pair<const char*, int> tables[] = {{"w", 3}, {"x", 1}, {"y", 2}, {"z", 1}};
    // Overwrites the index that adding the table gave it. x and z share index 1, and x must stay
    // first because it was added first.
    for (auto [n, i] : tables) addTable(n)->TableIndex = i;
    EXPECT_TRUE(db->Tables.SimpleSort("TableIndex"));
    std::string order;
    for (const MyTable& t : db->Tables) order += t.name;
    EXPECT_EQ(order, "xzyw");
}

TEST(ModelCollections, FieldsAddFieldPositionsAndItem) {
    freshProject();
    MyTable* t = addTable("t");
    for (const char* n : {"a", "b", "c"}) addField(t, n, dtInt);
    auto make = [](const char* n) {
        auto f = std::make_unique<MyField>();
        f->name = n;
        return f;
    };
    // Position 1 puts the field before "a" and position 2 right after "first"; without a position
    // it goes to the end.
    t->Fields.AddField(make("first"), 1);
    t->Fields.AddField(make("second"), 2);
    t->Fields.AddField(make("last"));
    // A position beyond the end returns null and adds nothing, as the order below shows. The
    // unique_ptr was moved into the call, so the caller no longer has the field.
    EXPECT_EQ(t->Fields.AddField(make("beyond"), 99), nullptr);
    std::string order;
    for (const MyField& f : t->Fields) order += f.name + " ";
    EXPECT_EQ(order, "first second a b c last ");
    // Unlike the tables' Item, which throws, the fields' Item returns null for a bad position or
    // an unknown key. Remove throws in both collections.
    EXPECT_EQ(t->Fields.Item(0), nullptr);
    EXPECT_EQ(t->Fields.Item("a"), nullptr);  // no key
    EXPECT_EQ(t->Fields.Item(3)->name, "a");
    t->Fields.Remove(1);
    // Later fields move up after a removal, so positions held from before it no longer fit.
    EXPECT_EQ(t->Fields.Item(1)->name, "second");
    EXPECT_THROW(t->Fields.Remove(50), std::out_of_range);
}

TEST(ModelNew, TableDefaultsFollowSettings) {
    freshProject();
    MyTable* t = addTable("orders", "Orders");
    EXPECT_FALSE(t->homepageShowCount);
    EXPECT_TRUE(t->AllowCSV);
    EXPECT_FALSE(t->allowHomepageAddNew);
    EXPECT_FALSE(t->HideSaveNewWhenEditing);
    EXPECT_FALSE(t->separateDV);
    EXPECT_EQ(t->RecordsPerPage, 10);
    EXPECT_EQ(t->FilterCount, 10);
    EXPECT_EQ(t->QuickSearch, 1);
    EXPECT_EQ(t->DetailViewLabel, "Detail View");
    EXPECT_EQ(t->defaultSortDirection, "asc");
    EXPECT_EQ(t->autofocusField, "-1");
    EXPECT_EQ(t->TVTemplateID, "horizontal");
    EXPECT_EQ(t->TVTemplateImageWidth, "25%");
    EXPECT_TRUE(t->AllowSelection);
    EXPECT_TRUE(t->HideTableView);
    EXPECT_EQ(t->TableIndex, 1);
    EXPECT_EQ(addTable("second")->TableIndex, 2);

    // Each setting here is the opposite of what the table above got, so a setting that isn't
    // carried over to the new table shows up.
    NewTableDefaults defaults;
    defaults.homepageShowCount = true;
    defaults.allowSavingDataToCSV = false;
    defaults.allowHomepageAddNew = true;
    defaults.separateDV = true;
    MyTable* s = db->Tables.Add("third", "third", "", defaults);
    EXPECT_TRUE(s->homepageShowCount);
    EXPECT_FALSE(s->AllowCSV);
    EXPECT_TRUE(s->allowHomepageAddNew);
    EXPECT_FALSE(s->HideSaveNewWhenEditing);
    EXPECT_TRUE(s->separateDV);

    // Templates are counted from 0, unlike tables and fields.
    EXPECT_EQ(TVTemplates::GetTemplate(0).ID, "horizontal");
    EXPECT_THROW(TVTemplates::GetTemplate(5), TVTemplateNotFound);
    EXPECT_THROW(TVTemplates::GetTemplate(-1), TVTemplateNotFound);
}

TEST(ModelNew, FieldDefaultsAndLimits) {
    freshProject();
    MyTable* t = addTable("t");
    MyField* i = addField(t, "i", dtInt, 11);
    // The limits follow from the type and its sign: the signed 32-bit range here, 0 to 255 for the
    // unsigned TINYINT below.
    EXPECT_EQ(i->minValue, -2147483648.0);
    EXPECT_EQ(i->maxValue, 2147483647.0);
    EXPECT_EQ(i->parentDVLink, 1);
    EXPECT_TRUE(i->useDefaultDVSQL);
    EXPECT_EQ(i->pUploadFileTypes, "jpg|jpeg|gif|png|webp");
    EXPECT_EQ(i->pMaxUploadSize, 0);
    EXPECT_EQ(i->alignmentTV, "right");
    EXPECT_TRUE(i->linkBehaviorIsReset());

    MyField* u = t->Fields.Add({.name = "u", .Caption = "u", .DataType = dtTinyInt, .Length = 4, .Unsigned = true});
    // A field added straight through Fields.Add has no Owner, so code that follows Owner must
    // allow for null.
    EXPECT_EQ(u->Owner, nullptr);
    EXPECT_EQ(u->minValue, 0);
    EXPECT_EQ(u->maxValue, 255);
    MyField* v = addField(t, "v", dtVarChar, 40);
    // Text has no numeric range: both limits are 0, which here does not mean that 0 is the only
    // value allowed.
    EXPECT_EQ(v->minValue, 0);
    EXPECT_EQ(v->maxValue, 0);
    EXPECT_EQ(v->alignmentTV, "left");
    // The parent table "elsewhere" is not in the project; the lookup can be added all the same,
    // and its limits are 0 too.
    MyField* l = addLookup(t, "l", "elsewhere", "id", "name");
    EXPECT_EQ(l->minValue, 0);
    EXPECT_EQ(l->maxValue, 0);
}
