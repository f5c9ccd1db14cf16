// The project editor's structure commands, without windows: names and clashes, the statements they
// queue for an installed application, moves, copies, pastes, CSV import, renames and the texts of
// the database and table pages.
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "generation/GenerationLog.h"
#include "generation/ProjectCheck.h"
#include "model/ModelSettings.h"
#include "project/Clipboard.h"
#include "project/FieldPageModel.h"
#include "project/EditorCommands.h"
#include "project/FieldTemplates.h"
#include "project/OpenProject.h"
#include "project/Paths.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"
#include "tests/unit/project_test_support.h"
#include "tests/unit/support/ModelBuilders.h"
#include "tests/support/TestProject.h"

using namespace dravona;
using namespace dravona::test;
using dravona::testing::TempDir;

namespace {

// Cuts the queue of a table at each ";;", so the order of the pieces is the order in which they
// were queued. Text after the last ";;" is not returned, and an empty queue gives an empty list.
// The split knows nothing of quotes: a default value 'a;;b' comes out as two pieces, which one of
// the delete cases below counts on.
std::vector<std::string> statements(const MyTable& t) {
    std::vector<std::string> out;
    std::size_t start = 0, at;
    while ((at = t.AlterSQL.find(";;", start)) != std::string::npos) {
        out.push_back(t.AlterSQL.substr(start, at - start));
        start = at + 2;
    }
    return out;
}

// The names come in the order of the Fields list itself, not by the stored Index. Tests that move
// or delete fields therefore compare both this list and fieldIndexes, since either could be right
// while the other is stale.
std::vector<std::string> fieldNames(const MyTable& t) {
    std::vector<std::string> names;
    for (const MyField& f : t.Fields) names.push_back(f.name);
    return names;
}

// Index counts from 0, while defaultSortField and fieldByOrder count from 1. A table in good order
// gives 0, 1, 2 and so on without gaps.
std::vector<int> fieldIndexes(const MyTable& t) {
    std::vector<int> indexes;
    for (const MyField& f : t.Fields) indexes.push_back(f.Index);
    return indexes;
}

// Reads the global project db, so it shows whatever freshProject or shopProject set up last.
std::vector<std::string> tableNames() {
    std::vector<std::string> names;
    for (const MyTable& t : db->Tables) names.push_back(t.name);
    return names;
}

// A generated project: customers (id, name), orders (id, customer -> customers).
void shopProject() {
    freshProject();
    // A date here stands for a project that has been generated before. The value "0" stands for
    // one that has not, as the closing questions test uses it.
    db->LastGenDate = "2024-01-01 1:00:00";
    MyTable* c = addKeyedTable("customers", "Customers");
    addField(c, "name", dtVarChar, 40, "Name");
    MyTable* o = addKeyedTable("orders", "Orders");
    addLookup(o, "customer", "customers", "id", "name");
    for (MyTable& t : db->Tables) {
        // Numbers the fields by position, starting again at 0 in each table. The tests on moving,
        // deleting and pasting compare these numbers exactly and need a known start.
        int i = 0;
        for (MyField& f : t.Fields) f.Index = i++;
    }
}

// Program settings of the tests' own, on a file of their own.
ProgramSettings& commandSettings() {
    // Both objects are made at the first call and then shared by the tests of this process, so a
    // default stored by one test is still there for the next. The folder is declared first because
    // statics are destroyed in reverse order: the settings go before the folder that holds their
    // file.
    static TempDir dir;
    static ProgramSettings settings(std::string(dir / "dravona-config.xml"));
    return settings;
}

}  // namespace

TEST(EditorCommands, NewTablesTakeTheirDefaultsFromTheSettingsTheyAreHanded) {
    TempDir dir;
    // A settings object of its own, not commandSettings(): the unusual values saved below would
    // otherwise stay and change the new tables and fields of other tests.
    ProgramSettings settings(std::string(dir / "dravona-config.xml"));
    settings.saveSetting("homepageShowCount", "1");
    settings.saveSetting("allowSavingDataToCSV", "0");
    settings.saveSetting("allowHomepageAddNew", "1");
    settings.saveSetting("hideSaveAsCopy", "yes");  // only "1" counts
    settings.saveSetting("separateDV", "1");
    settings.saveSetting("DefaultFieldLength", "12");
    shopProject();
    MyTable* t = newTable(*db, settings);
    EXPECT_TRUE(t->homepageShowCount);
    // The saved "0" has to win over the default for this setting, which is on, as the plain table
    // further down shows.
    EXPECT_FALSE(t->AllowCSV);
    EXPECT_TRUE(t->allowHomepageAddNew);
    EXPECT_FALSE(t->HideSaveNewWhenEditing);
    EXPECT_TRUE(t->separateDV);
    MyField* f = newField(*db, *t, settings);
    EXPECT_EQ(f->pDataType, 15);
    // The length follows DefaultFieldLength. With the untouched settings of commandSettings() the
    // next test gets 40.
    EXPECT_EQ(f->pLength, 12);
    // Missing settings read as their defaults, which are stored.
    MyTable* plain = newTable(*db, commandSettings());
    EXPECT_FALSE(plain->homepageShowCount);
    EXPECT_TRUE(plain->AllowCSV);
    EXPECT_EQ(commandSettings().setting("allowSavingDataToCSV", retrieveValueOnly), "1");
}

TEST(EditorCommands, NewFieldTakesTheFirstFreeNumberAndQueuesAQuotedAdd) {
    shopProject();
    // With id, name and the three fields added here the table has five fields. A number taken from
    // the count would be 6, but the search starts at 1: 1 is taken, 2 is taken by FIELD2, so 3 is
    // the result although 4 is in use.
    MyTable* t = db->tableByName("customers");
    addField(t, "field1", dtInt);
    addField(t, "FIELD2", dtInt);  // a name in other letters blocks the number too
    addField(t, "field4", dtInt);
    MyField* f = newField(*db, *t, commandSettings());
    EXPECT_EQ(f->name, "field3");
    EXPECT_EQ(f->Caption, "Field 3");
    EXPECT_EQ(f->pDataType, dtVarChar);
    EXPECT_EQ(f->pLength, 40);
    EXPECT_EQ(f->Owner, t);
    // The comparison is exact: the table name stays a placeholder in the queue, so a later rename
    // of the table leaves the statement valid, and the column definition ends with a blank.
    EXPECT_EQ(statements(*t), std::vector<std::string>{"ALTER TABLE `%%TABLENAME%%` ADD `field3` VARCHAR(40) NULL "});
    EXPECT_TRUE(db->SchemaAltered);
}

TEST(EditorCommands, NewTableNumbersFromTheTableCount) {
    freshProject();
    addTable("table1");
    addTable("other");
    // The search starts at the number of tables plus one, not at 1 as it does for fields. Two
    // tables give 3, although table2 is free.
    EXPECT_EQ(newTable(*db, commandSettings())->name, "table3");
    freshProject();
    addTable("table3");
    addTable("Table4");
    MyTable* t = newTable(*db, commandSettings());
    // Two tables again start the search at 3. That name is taken, and Table4 blocks 4 in spite of
    // its capital letter, so the result is 5. The position in the project, TableIndex, is still 3:
    // the number in the name and the position are independent.
    EXPECT_EQ(t->name, "table5");
    EXPECT_EQ(t->Caption, "Table 5");
    EXPECT_EQ(t->TableIndex, 3);
}

TEST(EditorCommands, DeletingATableThatOthersLookUpIsRefusedWithTheirNames) {
    shopProject();
    MyTable* c = db->tableByName("customers");
    MyTable* p = addTable("payments");
    addLookup(p, "payer", "customers", "id", "name");
    addLookup(c, "referrer", "customers", "id", "name");  // its own lookup does not count
    // The list follows the order of the tables in the project, then names table and field with a
    // point between them. The lookup customers.referrer is left out because it would vanish
    // together with its table.
    EXPECT_EQ(lookupsInto(*db, *c), (std::vector<std::string>{"orders.customer", "payments.payer"}));
    // The refusal is only a text built from the list of lookupsInto. Lines end with a carriage
    // return and a line feed, and the message is compared to the last character.
    EXPECT_EQ(deleteTableRefusal(lookupsInto(*db, *c)),
              "Can't delete this table because the following children lookup fields are linked to it:\r\n"
              "\r\norders.customer\r\npayments.payer\r\n\r\n"
              "You must unlink those lookup fields first before deleting the table.");
    // The return value lists queries that still name the deleted table, so empty means that there
    // is nothing to tell the user. The tables after the deleted one move up: payments goes from
    // position 3 to 2.
    EXPECT_TRUE(deleteTable(*db, *db->tableByName("orders")).empty());
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"customers", "payments"}));
    EXPECT_EQ(db->tableByName("payments")->TableIndex, 2);
}

// Like a rename of the table or the deletion of a field, deleting a table names the queries of the
// tables left that still name it (a calculation, a lookup's own query); the deleted table's own do
// not count.
TEST(EditorCommands, DeletingATableNamesTheQueriesThatStillNameIt) {
    shopProject();
    MyTable* c = db->tableByName("customers");
    MyTable* o = db->tableByName("orders");
    MyField* count = addField(c, "orders_count", dtInt, 0);
    count->pReadOnly = true;
    count->calculatedField = true;
    // The name in backquotes has to be found as well as the bare one in the lookup query below.
    // The field archived shows the limit: orders_archive merely begins with the name and must not
    // be reported.
    count->calculatedFieldSQL = "SELECT COUNT(*) FROM `orders` WHERE `customer`=%ID%";
    addField(c, "archived", dtInt, 0)->calculatedFieldSQL = "SELECT COUNT(*) FROM orders_archive";  // another word
    MyTable* p = addTable("payments");
    addLookup(p, "payer", "customers", "id", "name")->customDVSQL = "SELECT id, name FROM customers WHERE id IN (SELECT customer FROM orders)";
    // This query names the table too, but belongs to it, so it must be missing from the result.
    // The pointer o must not be used after deleteTable.
    o->fieldByName("customer")->customDVSQL = "SELECT id, name FROM customers JOIN orders";
    const std::vector<std::string> mentions = deleteTable(*db, *o);
    EXPECT_EQ(mentions, (std::vector<std::string>{"customers.orders_count", "payments.payer"}));
    EXPECT_EQ(sqlMentionsMessage("orders", mentions),
              "These SQL queries still mention 'orders'. Please check them:\r\n\r\ncustomers.orders_count\r\npayments.payer");
}

TEST(EditorCommands, DeletingAFieldRepairsLookupsSortAndIndexesAndMayDropTheColumn) {
    shopProject();
    MyTable* c = db->tableByName("customers");
    addField(c, "city", dtVarChar, 40);
    MyField* customer = db->tableByName("orders")->fieldByName("customer");
    customer->ParentCaptionField2 = "city";
    // Counted from 1: id is 1, name is 2, city is 3. Deleting name, which stands before city, must
    // bring this down to 2, or the table would sort by a field that no longer stands there.
    c->defaultSortField = 3;  // city
    c->autofocusField = "name";
    c->fieldByName("city")->pLinkDisplayField = "name";
    // The last argument asks for the column to be dropped as well, which queues the DROP checked
    // below. With false, as in the later calls of this test, the field leaves the project and no
    // DROP is queued.
    deleteField(*db, *c, *c->fieldByName("name"), true);
    // The two references are emptied in different ways: autofocusField goes to "-1",
    // pLinkDisplayField to an empty text.
    EXPECT_EQ(c->autofocusField, "-1");
    EXPECT_EQ(c->fieldByName("city")->pLinkDisplayField, "");
    EXPECT_EQ(customer->ParentCaptionField, "id");  // the key shows instead
    EXPECT_EQ(customer->ParentCaptionField2, "city");
    EXPECT_EQ(c->defaultSortField, 2);
    EXPECT_EQ(fieldIndexes(*c), (std::vector<int>{0, 1}));
    EXPECT_EQ(statements(*c), std::vector<std::string>{"ALTER TABLE `%%TABLENAME%%` DROP `name`"});

    deleteField(*db, *c, *c->fieldByName("city"), false);
    // The field sorted by is now gone itself, so there is no position to correct: the sort field
    // becomes 0, which is no field as positions start at 1, and the direction goes back to
    // ascending.
    EXPECT_EQ(c->defaultSortField, 0);
    EXPECT_EQ(c->defaultSortDirection, "asc");
    // The lookup's own query named the key that is gone: a parent chosen later starts from its
    // default query, not from a query of the former parent.
    customer->useDefaultDVSQL = false;
    customer->customDVSQL = "SELECT `id`, `id` FROM `customers` WHERE `id` > 10 ORDER BY 2";
    // Without its key the parent can't serve a lookup at all, so the whole link is undone, not
    // just one caption as in the first deletion.
    deleteField(*db, *c, *c->fieldByName("id"), false);
    EXPECT_EQ(customer->ParentTable, "");
    EXPECT_EQ(customer->ParentIDField, "");
    EXPECT_TRUE(customer->useDefaultDVSQL);
    EXPECT_EQ(customer->customDVSQL, "");
}

// A deleted field's column takes its pending changes with it: a rename still queued renamed the
// owner's kept column on the next schema update (or the DROP missed it), and a column never added
// was added and dropped again. Each case: what is queued, the delete, what stays queued.
TEST(EditorCommands, DeletingAFieldForgetsWhatWasQueuedForItsColumn) {
    const std::string T = "ALTER TABLE `%%TABLENAME%%` ";
    // One case of the table below. The function gets the customers table of a project made anew
    // for it and works on the global db besides. The list left holds the pieces that statements()
    // returns, in order.
    struct Case {
        const char* what;
        std::function<MyField*(MyTable&)> queue;  // queues statements, returns the field to delete
        bool drop;
        std::vector<std::string> left;
    };
    const std::vector<Case> cases = {
        {"an installed column renamed and changed, kept", [](MyTable& c) {
             MyField* f = c.fieldByName("name");
             // Three statements end up in the queue for one column: a change of name to itself,
             // the rename to full_name, and a change of full_name to itself. To remove them all,
             // the deletion has to follow the column through its names and not search for the last
             // name only.
             c.AlterSQL += alterChangeColumn(*f, "name");
             renameField(*db, c, *f, "full_name");
             f->pLength = 80;
             c.AlterSQL += alterChangeColumn(*f, f->name);
             return f;
         }, false, {}},
        {"the same, dropped: the column under the name the server knows", [](MyTable& c) {
             MyField* f = c.fieldByName("name");
             // The server has run neither rename and still has the column as name. A DROP of
             // customer_name would find nothing there.
             renameField(*db, c, *f, "full_name");
             renameField(*db, c, *f, "customer_name");
             return f;
         }, true, {T + "DROP `name`"}},
        {"a new column never added", [](MyTable& c) {
             // The queue holds the ADD of field1, its rename to city and a unique index on city.
             // All three go, and although the case asks for a drop there is no DROP, because the
             // server never had this column.
             MyField* f = newField(*db, c, commandSettings());
             renameField(*db, c, *f, "city");
             c.AlterSQL += alterAddUnique("city");
             return f;
         }, true, {}},
        {"another field takes the old name after the rename", [](MyTable& c) {
             MyField* f = c.fieldByName("name");
             renameField(*db, c, *f, "full_name");
             // The second field starts as field1 and takes the freed name. The DROP of the old
             // column has to stand before these statements: if it ran last, the CHANGE would meet
             // a column called name that still exists, and the DROP would then hit the new one.
             MyField* other = newField(*db, c, commandSettings());
             renameField(*db, c, *other, "name");
             return f;
         }, true, {T + "DROP `name`", T + "ADD `field1` VARCHAR(40) NULL ", T + "CHANGE `field1` `name` VARCHAR(40) NULL "}},
        {"the statements of other fields stay, a default holding ;; too", [](MyTable& c) {
             MyField* other = c.fieldByName("id");
             MyField* note = addField(&c, "note", dtVarChar, 20);
             // The default contains the separator of the queue. Removing the statements of another
             // field must not cut this one in two or lose part of it. In the expected list it
             // appears as two pieces only because the helper statements() splits it.
             note->pDefault = "a;;b";
             c.AlterSQL += alterChangeColumn(*note, "note");
             MyField* f = c.fieldByName("name");
             renameField(*db, c, *f, "full_name");
             c.AlterSQL += alterAddIndex(other->name);
             return f;
         }, false, {T + "CHANGE `note` `note` VARCHAR(20) NULL DEFAULT 'a", "b' ", T + "ADD INDEX `id` (`id`)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new project, so no queued statement or renamed field reaches the
        // next one.
        shopProject();
        MyTable* customers = db->tableByName("customers");
        MyField* f = c.queue(*customers);
        deleteField(*db, *customers, *f, c.drop);
        EXPECT_EQ(statements(*customers), c.left) << customers->AlterSQL;
    }
}

// Deleting a field that a lookup of another table shows makes the lookup show the key: said, as the
// SQL of other fields that names it is.
TEST(EditorCommands, DeletingAFieldSaysWhichLookupsNowShowTheKey) {
    shopProject();
    MyTable* c = db->tableByName("customers");
    MyTable* o = db->tableByName("orders");
    // This lookup shows the key as its first caption and name as its second. The lookup customer
    // from shopProject shows name first. Both have to be reported, so both caption fields are
    // checked.
    addLookup(o, "customer_name", "customers", "id", "id")->ParentCaptionField2 = "name";
    MyField* total = addField(o, "total", dtInt);
    total->calculatedFieldSQL = "SELECT COUNT(*) FROM customers WHERE name <> ''";
    const DeletedField deleted = deleteField(*db, *c, *c->fieldByName("name"), false);
    EXPECT_EQ(deleted.lookupsShowingKey, (std::vector<std::string>{"orders.customer", "orders.customer_name"}));
    EXPECT_EQ(deleted.sqlMentions, std::vector<std::string>{"orders.total"});
    // The message has one paragraph for lookups and one for queries, and each appears only if its
    // list has entries. Both name the objects line by line for the user to look up.
    EXPECT_EQ(deletedFieldMessage("customers", "name", deleted),
              "These lookup fields showed the field 'customers.name' and now show the key of 'customers' instead. "
              "Please choose another caption field for them:\r\n\r\norders.customer\r\norders.customer_name\r\n\r\n"
              "These SQL queries still mention 'name'. Please check them:\r\n\r\norders.total");
    // a field nothing shows or names: nothing to say
    EXPECT_EQ(deletedFieldMessage("orders", "total", deleteField(*db, *o, *total, false)), "");
}

TEST(EditorCommands, MovesKeepIndexesAndCarryTheDefaultSortField) {
    freshProject();
    MyTable* t = addTable("t");
    // The cases below run on this one table, one after the other, so each expected order starts
    // from the order of the case before it.
    for (const char* n : {"a", "b", "c", "d", "e"}) addField(t, n, dtInt);
    // The sort field is a position, not a name, so every move that shifts b has to rewrite it.
    // After the first case b stands third and the value must be 3. After ToTop it must be 1.
    t->defaultSortField = 2;  // b
    struct Case { const char* field; MoveKind kind; std::vector<std::string> order; };
    const Case cases[] = {
        {"b", MoveKind::Down, {"a", "c", "b", "d", "e"}},
        {"d", MoveKind::Down, {"a", "c", "b", "e", "d"}},
        {"b", MoveKind::ToTop, {"b", "a", "c", "e", "d"}},
        {"a", MoveKind::ToBottom, {"b", "c", "e", "d", "a"}},
        {"e", MoveKind::Up, {"b", "e", "c", "d", "a"}},
    };
    for (const Case& c : cases) {
        MyField* f = t->fieldByName(c.field);
        EXPECT_TRUE(moveField(*t, *f, c.kind)) << c.field;
        EXPECT_EQ(fieldNames(*t), c.order) << c.field;
        EXPECT_EQ(fieldIndexes(*t), (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(t->fieldByOrder(t->defaultSortField)->name, "b") << c.field;
        // Index counts from 0 and fieldByOrder from 1, hence the plus one. Comparing pointers
        // matters because callers keep pointers to fields: a move that copied the field would
        // leave them pointing at the wrong object.
        EXPECT_EQ(t->fieldByOrder(f->Index + 1), f) << "the field object moved, not a copy";
    }
    // A move that would change nothing returns false: b is already first and a already last.
    EXPECT_FALSE(moveField(*t, *t->fieldByName("b"), MoveKind::Up));
    EXPECT_FALSE(moveField(*t, *t->fieldByName("a"), MoveKind::ToBottom));

    freshProject();
    for (const char* n : {"t1", "t2", "t3", "t4", "t5"}) addTable(n);
    EXPECT_TRUE(moveTable(*db, *db->tableByName("t3"), MoveKind::ToTop));
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"t3", "t1", "t2", "t4", "t5"}));
    EXPECT_TRUE(moveTable(*db, *db->tableByName("t1"), MoveKind::ToBottom));
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"t3", "t2", "t4", "t5", "t1"}));
    EXPECT_TRUE(moveTable(*db, *db->tableByName("t4"), MoveKind::Up));
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"t3", "t4", "t2", "t5", "t1"}));
    // Tables are numbered from 1, unlike fields, whose Index starts at 0.
    int i = 1;
    for (const MyTable& t2 : db->Tables) EXPECT_EQ(t2.TableIndex, i++);
    EXPECT_FALSE(moveTable(*db, *db->tableByName("t3"), MoveKind::Up));
}

TEST(EditorCommands, CopyFieldPropertiesKeepsTheTargetsCaseAndQueuesOneChange) {
    shopProject();
    // The templates have to be loaded before fieldTemplateList(ftEmail) is used as the source
    // below.
    loadFieldTemplates(commandSettings(), standardErrorSink());
    MyTable* c = db->tableByName("customers");
    MyField* target = addField(c, "Email", dtInt);
    target->pLinkDisplayField = "name";
    // The copy changes the type of the column, so it has to queue a CHANGE from Email to Email.
    // The name stays that of the target, as the template brings properties and not a new name. The
    // link display field the target had is overwritten by the empty one of the template.
    copyFieldProperties(*db, fieldTemplateList(ftEmail), *target, true, true);
    EXPECT_EQ(target->name, "Email");
    EXPECT_EQ(target->pLinkDisplayField, "");
    EXPECT_EQ(target->pDataType, fieldTemplateList(ftEmail).pDataType);
    ASSERT_EQ(statements(*c).size(), 1u);
    EXPECT_EQ(statements(*c)[0].rfind("ALTER TABLE `%%TABLENAME%%` CHANGE `Email` `Email` ", 0), 0u);

    // A field without an owner has no table whose queue could take a statement, so the copy must
    // work without one. The parent named by the source is not in the project and is therefore not
    // taken over. The queue of customers keeps its single entry.
    MyField orphan;  // no owner: no statement
    MyField source;
    source.name = "x";
    source.ParentTable = "nowhere";
    copyFieldProperties(*db, source, orphan, true, true);
    EXPECT_EQ(orphan.ParentTable, "");
    EXPECT_EQ(statements(*c).size(), 1u);
}

TEST(EditorCommands, PastedFieldsTakeFreeNamesWithoutRegardToCase) {
    shopProject();
    MyTable* c = db->tableByName("customers");
    MyField copied;
    copied.name = "ID";
    copied.pDataType = dtInt;
    copied.pLength = 10;
    // The clash is found without regard to case, since id exists, but the new name keeps the
    // capitals of the copied one. The second paste finds ID_1 taken and goes on to 2.
    EXPECT_EQ(pasteField(*db, *c, copied, commandSettings())->name, "ID_1");
    EXPECT_EQ(pasteField(*db, *c, copied, commandSettings())->name, "ID_2");
    copied.name = "bad name";  // names from the clipboard go through the naming rules
    // A name with a blank is not valid and is not repaired. The field gets the next free standard
    // name instead, as a new field would.
    EXPECT_EQ(pasteField(*db, *c, copied, commandSettings())->name, "field1");
    EXPECT_EQ(fieldIndexes(*c), (std::vector<int>{0, 1, 2, 3, 4}));

    MyTable* o = db->tableByName("orders");
    o->AlterSQL.clear();
    MyField lookup = *o->fieldByName("customer");
    // The copy made above still points to the orders table. Clearing the owner makes it a field
    // that belongs to no table, like the one built by hand at the start of this test.
    lookup.Owner = nullptr;
    lookup.pUnique = true;
    MyField* pasted = pasteField(*db, *o, lookup, commandSettings());
    EXPECT_EQ(pasted->name, "customer_1");
    EXPECT_EQ(pasted->ParentTable, "customers");
    const auto s = statements(*o);
    // The order matters on the server: the column must be added before an index can name it. The
    // unique index comes from pUnique and has its own suffix, the plain index comes from the field
    // being a lookup, so the two index names don't clash.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0], "ALTER TABLE `%%TABLENAME%%` ADD `customer_1` INT(10) UNSIGNED NULL ");
    EXPECT_EQ(s[1], "ALTER TABLE `%%TABLENAME%%` ADD UNIQUE `customer_1_unique` (`customer_1`)");
    EXPECT_EQ(s[2], "ALTER TABLE `%%TABLENAME%%` ADD INDEX `customer_1` (`customer_1`)");
}

TEST(EditorCommands, PastedTablesFollowTheirNewName) {
    shopProject();
    // Set directly and not through renameTable, so nothing else follows the name. Together with
    // the lower-case copy below it gives a clash that only a comparison without regard to case can
    // find.
    db->tableByName("orders")->name = "Orders";
    std::unique_ptr<MyTable> copied = tableFromClipboardText(tableClipboardText(*db->tableByName("Orders")), standardErrorSink());
    ASSERT_TRUE(copied);
    copied->name = "orders";
    copied->RedirectAfterInsert = "orders_view.php?x=1";
    addLookup(copied.get(), "parent", "orders", "id", "id");
    MyTable* t = pasteTable(*db, *copied, commandSettings());
    EXPECT_EQ(t->name, "orders_1");
    // Only the name in front of _view.php is replaced. The rest of the address, ?x=1, is kept.
    EXPECT_EQ(t->RedirectAfterInsert, "orders_1_view.php?x=1");
    // The lookup pointed to the copied table itself and must now point to the paste, while the
    // lookup to customers stays as it is. Otherwise the new table would take its parents from the
    // table it was copied from.
    EXPECT_EQ(t->fieldByName("parent")->ParentTable, "orders_1");
    EXPECT_EQ(t->fieldByName("customer")->ParentTable, "customers");
    // A pasted table is not on the server yet. It is created whole, so it has neither columns to
    // alter nor a former name to be renamed from.
    EXPECT_EQ(t->AlterSQL, "");
    EXPECT_EQ(t->OriginalName, "");
    EXPECT_EQ(fieldNames(*t), (std::vector<std::string>{"id", "customer", "parent"}));
    EXPECT_EQ(t->TableIndex, 3);
}

// A pasted table that got a numbered name kept reading the table it was copied from in its own
// calculated and lookup queries.
TEST(EditorCommands, APastedTablesQueriesReadItUnderItsNewName) {
    shopProject();
    MyTable* orders = db->tableByName("orders");
    MyField* late = addField(orders, "late", dtInt);
    late->calculatedField = true;
    late->pReadOnly = true;
    // Holds the name in the forms that must be followed: in backquotes, bare after JOIN, and in
    // front of a column. The aliases o and p and the placeholder %ID% have to stay.
    late->calculatedFieldSQL = "SELECT COUNT(1) FROM `orders` o\nJOIN orders p ON p.id = o.id WHERE orders.id = '%ID%'";
    MyField* parent = addLookup(orders, "parent", "orders", "id", "id");
    parent->useDefaultDVSQL = false;
    // Only the name after FROM is the table. The column orders_id and the string 'orders' must
    // come through unchanged.
    parent->customDVSQL = "SELECT id, id FROM orders WHERE orders_id <> 'orders' ORDER BY 2";
    // The text is taken once, before any paste, so that the same copy can go into this project and
    // into the empty one further down.
    const std::string copiedText = tableClipboardText(*orders);
    const std::string query = late->calculatedFieldSQL;
    MyTable* t = pasteTable(*db, *tableFromClipboardText(copiedText, standardErrorSink()), commandSettings());
    ASSERT_EQ(t->name, "orders_1");
    EXPECT_EQ(t->fieldByName("late")->calculatedFieldSQL,
              "SELECT COUNT(1) FROM `orders_1` o\nJOIN orders_1 p ON p.id = o.id WHERE orders_1.id = '%ID%'");
    EXPECT_EQ(t->fieldByName("parent")->ParentTable, "orders_1");
    EXPECT_EQ(t->fieldByName("parent")->customDVSQL, "SELECT id, id FROM orders_1 WHERE orders_id <> 'orders' ORDER BY 2");
    // The table it was copied from keeps its own.
    EXPECT_EQ(orders->fieldByName("late")->calculatedFieldSQL.find("orders_1"), std::string::npos);
    // Pasted where the name is free, nothing changes.
    freshProject();
    MyTable* alone = pasteTable(*db, *tableFromClipboardText(copiedText, standardErrorSink()), commandSettings());
    ASSERT_EQ(alone->name, "orders");
    EXPECT_EQ(alone->fieldByName("late")->calculatedFieldSQL, query);
}

// The name is replaced where it stands as a whole word, in the same letter case, outside strings
// and comments. After a point it counts as a table only if another point follows: in
// shop.projects.x it is the table of a database, in t.projects it is a column. Letters beyond
// ASCII belong to a word, so projectsé is another name, while a comma between the two ends it.
TEST(EditorCommands, QueriesRenameATableWhereTheyNameIt) {
    struct Case {
        const char* sql;
        const char* expected;
    };
    const Case cases[] = {
        {"SELECT 1 FROM projects", "SELECT 1 FROM projects_1"},
        {"SELECT 1 FROM `projects` WHERE `projects`.`id`=1", "SELECT 1 FROM `projects_1` WHERE `projects_1`.`id`=1"},
        {"SELECT projects.id FROM projects,tasks", "SELECT projects_1.id FROM projects_1,tasks"},
        {"SELECT 1 FROM shop.projects.x", "SELECT 1 FROM shop.projects_1.x"},
        // Other words that hold the name, and other letter case.
        {"SELECT 1 FROM projects_archive, myprojects, projects2, `projects_x`, Projects",
         "SELECT 1 FROM projects_archive, myprojects, projects2, `projects_x`, Projects"},
        // Strings, comments, a user variable and a column of that name after a point.
        {"SELECT 'projects', \"projects\", 'it''s projects', 'a\\'projects' FROM t",
         "SELECT 'projects', \"projects\", 'it''s projects', 'a\\'projects' FROM t"},
        {"SELECT 1 -- from projects\nFROM projects # projects\n/* projects */",
         "SELECT 1 -- from projects\nFROM projects_1 # projects\n/* projects */"},
        {"SELECT @projects, t.projects, t.`projects` FROM projects t", "SELECT @projects, t.projects, t.`projects` FROM projects_1 t"},
        // Arithmetic and placeholders around it; a name beyond ASCII after it.
        {"SELECT (SELECT MAX(id) FROM projects)-1, '%ID%' FROM projects,é", "SELECT (SELECT MAX(id) FROM projects_1)-1, '%ID%' FROM projects_1,é"},
        {"SELECT 1 FROM projectsé", "SELECT 1 FROM projectsé"},
        // Unclosed strings and quotes are copied as they stand.
        {"SELECT 'projects", "SELECT 'projects"},
        {"SELECT `projects", "SELECT `projects"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(renameTableInQuery(c.sql, "projects", "projects_1"), c.expected) << c.sql;
}

// A pasted table kept the caption of the table it copied (two "Customers" in one project); a field
// pasted as a plain field kept the
// lookup query of its lost parent; a calculated field's query on a table the project lacks went
// over without a word.
TEST(EditorCommands, APasteSaysAndMendsWhatDoesNotFitTheProject) {
    shopProject();
    db->groups = "Sales,Stock";
    MyTable* customers = db->tableByName("customers");
    // The group is carried along with the table. Both groups exist in this project, so the paste
    // may keep it.
    customers->groupID = 1;
    MyField* total = addField(customers, "total", dtInt);
    total->calculatedField = true;
    total->pReadOnly = true;
    // Reads two tables, of which this project has only orders. The same query is checked again in
    // a project that has neither, where both must be reported.
    total->calculatedFieldSQL = "SELECT COUNT(1) FROM `orders` JOIN invoices ON invoices.id = orders.id WHERE orders.customer = '%ID%'";
    MyField* customer = db->tableByName("orders")->fieldByName("customer");
    customer->customDVSQL = "SELECT id, name FROM customers WHERE name <> ''";
    // Both texts are made before freshProject replaces the project below, as the clipboard
    // outlives the project it was filled from.
    const std::string tableText = tableClipboardText(*customers);
    const std::string fieldText = fieldClipboardText(*customer);

    // Into the same project: the caption is numbered, the group kept.
    MyTable* again = pasteTable(*db, *tableFromClipboardText(tableText, standardErrorSink()), commandSettings());
    // Numbering starts at 2, since the table copied from counts as the first. The next paste finds
    // "Customers (2)" taken and gets 3.
    EXPECT_EQ(again->Caption, "Customers (2)");
    EXPECT_EQ(again->groupID, 1);
    MyTable* third = pasteTable(*db, *tableFromClipboardText(tableText, standardErrorSink()), commandSettings());
    EXPECT_EQ(third->Caption, "Customers (3)");
    const auto missing = calculatedQueriesNamingMissingTables(*db, *again);
    // Each entry pairs the field with the table it can't find. The table orders is in the project
    // and so does not appear.
    ASSERT_EQ(missing, (std::vector<LookupMadePlain>{{"total", "invoices"}}));
    const std::string said = calculatedQueriesText("the table customers", missing);
    EXPECT_NE(said.find("total (reads the table invoices)"), std::string::npos) << said;
    EXPECT_EQ(calculatedQueriesText("the table customers", {}), "");

    // Into another project: both tables the query reads are missing. The lookup pasted where its
    // parent is missing loses the query written for that parent.
    freshProject();
    // Has the caption Customers under another name. In this project the name customers is free, so
    // the caption has to be checked for a clash by itself and not only when the name was changed.
    MyTable* notes = addTable("notes", "Customers");
    std::vector<LookupMadePlain> madePlain;
    // The last argument collects the lookups that became plain fields because their parent is
    // missing, so that the user can be told.
    MyField* plain = pasteField(*db, *notes, *fieldFromClipboardText(fieldText), commandSettings(), &madePlain);
    EXPECT_EQ(plain->ParentTable, "");
    EXPECT_EQ(plain->customDVSQL, "");
    EXPECT_EQ(madePlain.size(), 1u);
    MyTable* other = pasteTable(*db, *tableFromClipboardText(tableText, standardErrorSink()), commandSettings());
    EXPECT_EQ(other->Caption, "Customers (2)");
    // One field gives an entry for each missing table, in the order in which the query names them.
    EXPECT_EQ(calculatedQueriesNamingMissingTables(*db, *other),
              (std::vector<LookupMadePlain>{{"total", "orders"}, {"total", "invoices"}}));
}

// The header was split at every comma, quoted or not, a semicolon-separated file gave one field,
// and accented letters were dropped from names.
TEST(EditorCommands, CsvHeaderLinesAreReadAsCsv) {
    struct Case {
        const char* line;
        std::vector<std::string> names, captions;
    };
    const Case cases[] = {
        {"\"Quoted, name\",age", {"Quotedname", "age"}, {"Quoted, name", "Age"}},
        {"\"say \"\"hi\"\"\",b", {"sayhi", "b"}, {"Say \"hi\"", "B"}},
        {"Prénom;Nom;Größe", {"Prenom", "Nom", "Grosse"}, {"Prénom", "Nom", "Größe"}},
        {"a;\"b;c\";d", {"a", "bc", "d"}, {"A", "B;c", "D"}},
        {"one\ttwo\tthree", {"one", "two", "three"}, {"One", "Two", "Three"}},
        {"x,y;z", {"x", "yz"}, {"X", "Y;z"}},  // more commas than semicolons: the comma separates
        {"Ærø,Łódź,Straße", {"AEro", "Lodz", "Strasse"}, {"Ærø", "Łódź", "Straße"}},
        // Blanks around a heading are no part of its caption; a name keeps its underscores, a
        // caption its apostrophes; a line break in a quoted heading reads as a blank.
        {" Unit price ,customer_id, \"O'Brien's\" ", {"Unitprice", "customer_id", "OBriens"},
         {"Unit price", "Customer id", "O'Brien's"}},
        {"\"Total\namount\",b", {"Totalamount", "b"}, {"Total amount", "B"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names, captions;
        for (const CsvColumn& col : csvHeaderColumns(c.line)) names.push_back(col.name), captions.push_back(col.caption);
        EXPECT_EQ(names, c.names) << c.line;
        EXPECT_EQ(captions, c.captions) << c.line;
    }
    // A byte-order mark before the header, and the file's name by its base letters.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("csv-bom-" + std::to_string(::getpid()) + ".csv");
    // The stream is a temporary and is closed at the end of this statement, so the file is
    // complete when it is read. The mark has to be removed before the header is split: if it
    // stayed, the first heading would not begin with its quote.
    std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF\"Kündén\";Größe\r\n1;2\r\n";
    const std::optional<std::string> header = csvHeaderLine(file.string());
    // Removed before the assertion, so that no file is left behind if the header could not be
    // read.
    std::filesystem::remove(file);
    ASSERT_TRUE(header);
    std::vector<std::string> names;
    for (const CsvColumn& col : csvHeaderColumns(*header)) names.push_back(col.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Kunden", "Grosse"}));
    freshProject();
    EXPECT_EQ(csvTableName(*db, "Kündén liste"), "Kundenliste");
}

TEST(EditorCommands, CsvHeaderGivesValidDistinctNames) {
    const auto columns = csvHeaderColumns("ID,id,\"first name\",,e-mail,e-mail");
    std::vector<std::string> names, captions;
    for (const CsvColumn& c : columns) names.push_back(c.name), captions.push_back(c.caption);
    // The second id clashes with ID because case does not count, the empty heading gets its
    // position as field4, and e-mail loses its hyphen. The number on a clashing name need not be
    // 1: the second e-mail becomes email2 although email1 is free.
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "id1", "firstname", "field4", "email", "email2"}));
    EXPECT_EQ(captions, (std::vector<std::string>{"ID", "Id", "First name", "Field4", "E-mail", "E-mail"}));
    for (const std::string& n : names) EXPECT_TRUE(isValidName(n)) << n;

    const auto digits = csvHeaderColumns("1st,2nd,field1");
    // A heading that starts with a digit is no valid name, so it gets "field" and its position.
    // That takes field1 away from the third column, which really has this heading: it gets a 1
    // added and becomes field11.
    EXPECT_EQ(digits[0].name, "field1");
    EXPECT_EQ(digits[1].name, "field2");
    EXPECT_EQ(digits[2].name, "field11") << "a clash with a fallback name is numbered too";
    // 600 commas separate 601 empty columns. 500 are kept, and the count below gives the other
    // 101.
    EXPECT_EQ(csvHeaderColumns(std::string(600, ',')).size(), 500u);
    // The columns beyond 500 are counted, so that the import can say what it left out.
    std::size_t leftOut = 0;
    EXPECT_EQ(csvHeaderColumns(std::string(600, ','), &leftOut).size(), 500u);
    EXPECT_EQ(leftOut, 101u);
    std::string wide;
    for (int i = 1; i <= 503; ++i) wide += (i > 1 ? "," : "") + std::string("c") + std::to_string(i);
    const auto kept = csvHeaderColumns(wide, &leftOut);
    ASSERT_EQ(kept.size(), 500u);
    EXPECT_EQ(kept.back().name, "c500") << "the last column kept takes nothing of the ones left out";
    EXPECT_EQ(leftOut, 3u);
    // The counter still holds 3 from the call before. Each call has to set it, also to 0, or an
    // import of two columns would report columns left out.
    csvHeaderColumns("a,b", &leftOut);
    EXPECT_EQ(leftOut, 0u);

    freshProject();
    addTable("Customers");
    // Clashes with Customers without regard to case. The number is added without an underscore
    // here, unlike the customers_1 of a paste.
    EXPECT_EQ(csvTableName(*db, "customers"), "customers1");
    EXPECT_EQ(csvTableName(*db, "2024 sales"), "table1");
    // This name is refused for a table even though the project has none by that name, so the
    // standard name is used. Renaming a table to it is refused too.
    EXPECT_EQ(csvTableName(*db, "membership_users"), "table1");
    MyTable* t = importCSVHeader(*db, "order_lines", "a,b", commandSettings());
    EXPECT_EQ(t->Caption, "Order lines");
    EXPECT_EQ(t->Fields.Count(), 2);
    EXPECT_EQ(t->fieldByName("b")->pDataType, dtVarChar);
    EXPECT_EQ(t->fieldByName("b")->pLength, 255);
    // The table is new to the server, so its columns are part of its creation and nothing is
    // queued.
    EXPECT_EQ(t->AlterSQL, "");

    const auto dir = std::filesystem::temp_directory_path() / ("dravona-csv-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "h.csv") << "\r\n\n" << "a,b\r\n1,2\r\n";
    // Empty lines in front of the header are skipped, whichever line ending they have. The result
    // carries no line ending.
    EXPECT_EQ(csvHeaderLine((dir / "h.csv").string()), "a,b");
    std::ofstream(dir / "bom.csv") << "\xEF\xBB\xBFid,Pr\xC3\xA9nom\n";
    EXPECT_EQ(csvHeaderLine((dir / "bom.csv").string()), "id,Pr\xC3\xA9nom");
    std::ofstream(dir / "latin1.csv") << "id,Pr\xE9nom\n";
    // The single byte E9 followed by n is not valid UTF-8, so the line is read as a one-byte
    // encoding and é comes back as its two UTF-8 bytes.
    EXPECT_EQ(csvHeaderLine((dir / "latin1.csv").string()), "id,Pr\xC3\xA9nom");
    // A project in a code page reads such a header in its code page, as the application's own CSV
    // export writes it: Polish letters in Windows-1250, ISO-8859-2 and their names in other letters.
    std::ofstream(dir / "cp1250.csv") << "id;Imi\xEA;P\xB3" "e\xE6;\xAF" "ona\n";
    // The encoding name comes from the project in either letter case, and both have to select the
    // same conversion. Without it the bytes EA, B3 and E6 would be read as Western European
    // letters.
    for (const char* encoding : {"Windows-1250", "windows-1250"}) {
        const std::optional<std::string> polish = csvHeaderLine((dir / "cp1250.csv").string(), encoding);
        EXPECT_EQ(polish, "id;Imi\xC4\x99;P\xC5\x82" "e\xC4\x87;\xC5\xBB" "ona") << encoding;
        std::vector<std::string> names, captions;
        for (const CsvColumn& col : csvHeaderColumns(polish.value_or(""))) names.push_back(col.name), captions.push_back(col.caption);
        EXPECT_EQ(names, (std::vector<std::string>{"id", "Imie", "Plec", "Zona"}));
        EXPECT_EQ(captions, (std::vector<std::string>{"Id", "Imi\xC4\x99", "P\xC5\x82" "e\xC4\x87", "\xC5\xBB" "ona"}));
    }
    // The literal is split after \xB3 because e is a hexadecimal digit and would be read as part
    // of the escape. Ź is the byte AC in this encoding.
    std::ofstream(dir / "latin2.csv") << "id;P\xB3" "e\xE6;\xAC\xF3\xB3" "w\n";  // Płeć, Źółw
    EXPECT_EQ(csvHeaderLine((dir / "latin2.csv").string(), "iso-8859-2"), "id;P\xC5\x82" "e\xC4\x87;\xC5\xB9\xC3\xB3\xC5\x82" "w");
    // Naming UTF-8 does not make the bytes valid. The result is the same as when no encoding is
    // given.
    EXPECT_EQ(csvHeaderLine((dir / "latin1.csv").string(), "UTF-8"), "id,Pr\xC3\xA9nom");
    // UTF-16 in either byte order, as spreadsheet programs save "Unicode text": the same header as
    // UTF-8, with a character beyond the first plane and no NUL left over.
    for (const bool little : {true, false}) {
        // Puts the awkward cases into one header: an empty first line, a line break inside quotes
        // and a character that takes two units in UTF-16. The data line at the end must not be
        // read.
        const std::u16string text = u"\r\nName,Pr\u00e9nom,\"Gr\u00f6\u00dfe\r\nin cm\",\U0001F600 x\r\n1,2,3,4\r\n";
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (const char16_t u : text) {
            // Splits each unit into its two bytes by hand, so the file has the wanted byte order
            // whatever the order of the machine. The character beyond the first plane is two units
            // in the text and is written as two pairs of bytes.
            const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
            bytes += little ? std::string{lo, hi} : std::string{hi, lo};
        }
        std::ofstream(dir / "utf16.csv", std::ios::binary) << bytes;
        const std::optional<std::string> header = csvHeaderLine((dir / "utf16.csv").string());
        ASSERT_TRUE(header) << little;
        // The line break inside the quotes comes back as a single line feed, and the empty line at
        // the start is gone.
        EXPECT_EQ(*header, "Name,Pr\xC3\xA9nom,\"Gr\xC3\xB6\xC3\x9F" "e\nin cm\",\xF0\x9F\x98\x80 x") << little;
        std::vector<std::string> names, captions;
        for (const CsvColumn& col : csvHeaderColumns(*header)) names.push_back(col.name), captions.push_back(col.caption);
        EXPECT_EQ(names[0], "Name") << little;
        EXPECT_EQ(captions[0], "Name") << little;
        EXPECT_EQ(captions[1], "Pr\xC3\xA9nom") << little;
        EXPECT_EQ(names.size(), 4u) << little;
    }
    // A high surrogate without its partner is a replacement character, the unit after it kept.
    std::ofstream(dir / "lone.csv", std::ios::binary) << std::string("\xFF\xFE" "a\0\x00\xD8" "b\0", 8);
    // The file holds the mark, an a, the unit D800 and a b. The b is no low surrogate, so it can't
    // complete the pair. It must not be swallowed with the broken half. EF BF BD is the
    // replacement character U+FFFD in UTF-8.
    EXPECT_EQ(csvHeaderLine((dir / "lone.csv").string()), "a\xEF\xBF\xBD" "b");
    // Only empty lines, so there is no header. The answer is no value, which a caller can tell
    // apart from an empty text.
    std::ofstream(dir / "e.csv") << "\n\n";
    EXPECT_EQ(csvHeaderLine((dir / "e.csv").string()), std::nullopt);
    // A quoted heading over two lines: the header goes on to its end, the columns after it kept.
    std::ofstream(dir / "multi.csv", std::ios::binary) << "id,\"Total\r\namount\",price\r\n1,2,3\r\n";
    // The end of a line ends the header only outside quotes. If it were cut at the first line
    // break, the column price would be lost.
    EXPECT_EQ(csvHeaderLine((dir / "multi.csv").string()), "id,\"Total\namount\",price");
    {
        std::vector<std::string> multi;
        for (const CsvColumn& col : csvHeaderColumns(*csvHeaderLine((dir / "multi.csv").string()))) multi.push_back(col.name);
        EXPECT_EQ(multi, (std::vector<std::string>{"id", "Totalamount", "price"}));
    }
    std::filesystem::remove_all(dir);
}

TEST(EditorCommands, RenamingAFieldRewritesEveryReferenceAndQueuesOneChange) {
    shopProject();
    loadFieldTemplates(commandSettings(), standardErrorSink());
    MyTable* c = db->tableByName("customers");
    MyTable* o = db->tableByName("orders");
    MyField* name = c->fieldByName("name");
    c->autofocusField = "name";
    MyField* link = addField(c, "site", dtVarChar, 100);
    link->pLinkDisplayField = "name";
    MyField* total = addField(o, "label", dtVarChar, 100);
    // Names the field inside a query. The rename does not edit queries, it reports them in
    // sqlMentions for the user to check.
    total->calculatedFieldSQL = "SELECT `name` FROM customers";
    o->fieldByName("customer")->ParentCaptionField2 = "name";

    RenameOutcome r = renameField(*db, *c, *name, "full_name");
    ASSERT_TRUE(r.accepted);
    // Name and caption matched each other before the rename, so the caption follows. A caption the
    // user had written would have to stay.
    EXPECT_EQ(name->Caption, "Full name");  // the caption was the old name's default
    EXPECT_EQ(o->fieldByName("customer")->ParentCaptionField, "full_name");
    EXPECT_EQ(o->fieldByName("customer")->ParentCaptionField2, "full_name");
    EXPECT_EQ(c->autofocusField, "full_name");
    EXPECT_EQ(link->pLinkDisplayField, "full_name");
    EXPECT_EQ(r.sqlMentions, std::vector<std::string>{"orders.label"});
    EXPECT_EQ(statements(*c),
              std::vector<std::string>{"ALTER TABLE `%%TABLENAME%%` CHANGE `name` `full_name` VARCHAR(40) NULL "});

    // A new field renamed to a template's name: one CHANGE, with the template's definition.
    c->AlterSQL.clear();
    MyField* f = newField(*db, *c, commandSettings());
    r = renameField(*db, *c, *f, "email");
    ASSERT_TRUE(r.accepted);
    const auto s = statements(*c);
    // The ADD of the new field stays under its first name and the rename follows as a CHANGE. They
    // have to run in this order, as the CHANGE refers to field1.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].find("ADD `field1`") != std::string::npos, true);
    // fieldTemplateList hands the template out as const. The cast is only there to pass it on, and
    // the template must not be changed, as other tests use it.
    MyField& emailTemplate = const_cast<MyField&>(fieldTemplateList(ftEmail));
    EXPECT_EQ(s[1], "ALTER TABLE `%%TABLENAME%%` CHANGE `field1` `email` " + getFieldSQLDefinition(emailTemplate, false));
    EXPECT_EQ(f->name, "email");

    // A date takes today as its default (the day offset 1), a birth date none.
    for (const auto& [name, def] : std::vector<std::pair<std::string, std::string>>{
             {"order_date", "1"}, {"date", "1"}, {"birth_date", ""}, {"Mother_Birth_Date", ""}}) {
        MyField* d = newField(*db, *c, commandSettings());
        // Each of these is the first name given to a new field, so the name chooses the template.
        // Mother_Birth_Date shows that birth dates are recognised with a word in front and in
        // other letter case.
        const RenameOutcome named = renameField(*db, *c, *d, name);
        ASSERT_TRUE(named.accepted) << name;
        EXPECT_EQ(d->pDataType, dtDate) << name;
        EXPECT_EQ(d->pDefault, def) << name;
        // the day the name brought is said
        EXPECT_EQ(named.message.find("takes the default value \"1\" (today)") != std::string::npos, !def.empty()) << named.message;
    }

    MyField* other = addField(c, "x", dtInt);
    // Compared without regard to case with the email field made above. The next attempt fails for
    // another reason: a name can't begin with a digit. Both leave the field as it was, which the
    // last line checks.
    r = renameField(*db, *c, *other, "EMAIL");
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(r.message, "Field names must be unique");
    r = renameField(*db, *c, *other, "9x");
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(r.title, "Error in object name");
    EXPECT_EQ(other->name, "x");
}

// A name that suits a template used to replace the type and options of any field renamed to it,
// and queue the column's conversion: only a new field's first name brings a template now.
TEST(EditorCommands, RenamingAnExistingFieldChangesOnlyItsName) {
    shopProject();
    loadFieldTemplates(commandSettings(), standardErrorSink());
    MyTable* c = db->tableByName("customers");
    for (const std::string name : {"unit_price", "order_date", "email", "notes", "photo", "start_time"}) {
        c->AlterSQL.clear();
        // The helper addField queues nothing, so for renameField this is a field whose column the
        // server already has. The default and the options set next are values that a template
        // would overwrite.
        MyField* f = addField(c, "old_" + name, dtVarChar, 30);
        f->pDefault = "n/a";
        f->CSValueList = "a;;b";
        // Taken before the rename, so the CHANGE expected below has the old definition under the
        // new name. Any property altered by the rename would show up as a difference.
        const std::string definition = getFieldSQLDefinition(*f, false);
        ASSERT_TRUE(renameField(*db, *c, *f, name).accepted) << name;
        EXPECT_EQ(f->pDataType, dtVarChar) << name;
        EXPECT_EQ(f->pLength, 30) << name;
        EXPECT_EQ(f->pDefault, "n/a") << name;
        EXPECT_EQ(f->CSValueList, "a;;b") << name;
        EXPECT_EQ(statements(*c), std::vector<std::string>{"ALTER TABLE `%%TABLENAME%%` CHANGE `old_" + name + "` `" +
                                                           name + "` " + definition})
            << name;
        // Frees the name again. Further down unit_price and order_date are given to other fields
        // and would be refused as duplicates.
        deleteField(*db, *c, *f, false);
    }

    // Named "field<n>" but its column was added by an earlier run (nothing queued): an existing field.
    MyField* installed = newField(*db, *c, commandSettings());
    const int type = installed->pDataType;
    // Throws away the queued ADD. This is what makes the field count as installed: its standard
    // name alone does not make it new.
    c->AlterSQL.clear();
    ASSERT_TRUE(renameField(*db, *c, *installed, "unit_price").accepted);
    EXPECT_EQ(installed->pDataType, type);

    // A new field keeps its template once renamed: the second name is a rename like any other.
    MyField* fresh = newField(*db, *c, commandSettings());
    ASSERT_TRUE(renameField(*db, *c, *fresh, "order_date").accepted);
    EXPECT_EQ(fresh->pDataType, dtDate);
    // The first rename used up the chance of a template. The ADD is still queued, but the field no
    // longer has its standard name, so it stays a date.
    ASSERT_TRUE(renameField(*db, *c, *fresh, "price_note").accepted);
    EXPECT_EQ(fresh->pDataType, dtDate);
}

// A new field named after the price template took the type's bounds, -10000000001 and 9999999999,
// as limits its DECIMAL(10,2) can't hold: it has its column's range, and the project check passes.
TEST(EditorCommands, ANewFieldNamedAfterThePriceTemplateHasItsColumnsRange) {
    shopProject();
    loadFieldTemplates(commandSettings(), standardErrorSink());
    MyTable* c = db->tableByName("customers");
    MyField* f = newField(*db, *c, commandSettings());
    ASSERT_TRUE(renameField(*db, *c, *f, "unit_price").accepted);
    ASSERT_EQ(f->pDataType, dtDecimal);
    EXPECT_FALSE(f->minValueGiven);
    EXPECT_FALSE(f->maxValueGiven);
    // A DECIMAL(10,2) has ten digits, two of them after the point, which leaves eight in front:
    // 99999999.99 at most. The limits are worked out from the column as long as none is given, so
    // they also follow a later change of its length.
    EXPECT_DOUBLE_EQ(f->checkedMinValue(), -99999999.99);
    EXPECT_DOUBLE_EQ(f->checkedMaxValue(), 99999999.99);
    const FieldPageState page = fieldPageState(*c, *f, 6);
    EXPECT_EQ(page.minValue, "-99999999.99");
    EXPECT_EQ(page.maxValue, "99999999.99");
    GenerationLog log;
    EXPECT_TRUE(checkProject(*db, log, std::string(DRAVONA_INSTALLATION), DataFormats{}));
}

TEST(EditorCommands, RenamingATableKeepsTheInstalledNameAndFollowsReferences) {
    shopProject();
    MyTable* c = db->tableByName("customers");
    c->RedirectAfterInsert = "customers_view.php?SelectedID=#ID#";
    RenameOutcome r = renameTable(*db, *c, "clients", commandSettings());
    ASSERT_TRUE(r.accepted);
    // The name the server knows has to survive any number of renames. After the second one, to
    // people, it is still customers and not clients, as the server has never had a table called
    // clients.
    EXPECT_EQ(c->OriginalName, "customers");
    EXPECT_EQ(c->Caption, "Clients") << "the old name's default caption follows the name";
    EXPECT_EQ(c->DetailViewLabel, "Client details");
    c->Caption = "Our people";
    EXPECT_EQ(c->RedirectAfterInsert, "clients_view.php?SelectedID=#ID#");
    EXPECT_EQ(db->tableByName("orders")->fieldByName("customer")->ParentTable, "clients");
    EXPECT_TRUE(db->SchemaAltered);
    EXPECT_TRUE(renameTable(*db, *c, "people", commandSettings()).accepted);
    EXPECT_EQ(c->OriginalName, "customers");
    EXPECT_EQ(c->Caption, "Our people") << "a caption the user wrote stays";
    EXPECT_EQ(renameTable(*db, *c, "ORDERS", commandSettings()).message, "Table names must be unique");
    // Only the case of its own name changes, so the table must not be taken for its own duplicate.
    EXPECT_TRUE(renameTable(*db, *c, "People", commandSettings()).accepted);
    MyTable* t = newTable(*db, commandSettings());
    EXPECT_TRUE(renameTable(*db, *t, "invoices", commandSettings()).accepted);
    EXPECT_EQ(t->Caption, "Invoices");
    EXPECT_EQ(t->DetailViewLabel, "Invoice details");
    // The detail title is the caption's singular.
    MyTable* c2 = newTable(*db, commandSettings());
    EXPECT_TRUE(renameTable(*db, *c2, "categories", commandSettings()).accepted);
    EXPECT_EQ(c2->DetailViewLabel, "Category details");
    // Pairs a general rule would get wrong stand beside regular ones: Movies loses only its s
    // while Categories ends in y, and Status, Series and Staff have no shorter form. In a caption
    // of several words only the last one changes.
    for (const auto& [plural, singular] : std::vector<std::pair<std::string, std::string>>{
             {"Categories", "Category"}, {"Addresses", "Address"}, {"Boxes", "Box"}, {"Branches", "Branch"},
             {"Orders", "Order"}, {"Status", "Status"}, {"Movies", "Movie"}, {"Series", "Series"},
             {"Order items", "Order item"}, {"Staff", "Staff"}, {"Supplies", "Supply"}})
        EXPECT_EQ(singularCaption(plural), singular) << plural;
    EXPECT_FALSE(renameTable(*db, *t, "membership_users", commandSettings()).accepted);
    // The 2 at the end is dropped like the number of a copy, while the 12 of ab_12 stays. A name
    // of nothing but such a number leaves an empty caption, so a caller can't count on getting a
    // text.
    EXPECT_EQ(captionFromName("order_items_2"), "Order items");
    EXPECT_EQ(captionFromName("ab_12"), "Ab 12");
    EXPECT_EQ(captionFromName("_1"), "");
}

TEST(EditorCommands, TableToMarkdown) {
    shopProject();
    MyTable* o = db->tableByName("orders");
    o->fieldByName("id")->Caption = "ID";
    // The bar would start another column in the table. It is replaced by a blank, and with the
    // blanks on either side the expected text has three.
    o->fieldByName("customer")->Caption = "Price | Net";
    EXPECT_EQ(tableToMarkdown(*o),
              "## orders\r\n\r\n"
              "| Column Name | Definition | Caption | Description | Additional info\r\n"
              "|--|--|--|--|--|\r\n"
              "| id | INT(11) UNSIGNED NOT NULL AUTO_INCREMENT  | ID |  |  |\r\n"
              "| customer | INT(10) UNSIGNED NULL  | Price   Net |  | FK to customers |\r\n"
              "\r\n\r\n");
    MyTable* e = addTable("empty");
    // A table without fields still gets its heading and the column titles.
    EXPECT_EQ(tableToMarkdown(*e),
              "## empty\r\n\r\n| Column Name | Definition | Caption | Description | Additional info\r\n|--|--|--|--|--|\r\n\r\n\r\n");
}

TEST(EditorCommands, DateSettingsOfTheDatabasePage) {
    // The last row has values outside the known ones, 0 and 6. They have to give the same as 3 and
    // 4, month first with slashes, and not an empty format.
    struct Case { int order, sep, time; const char *preview, *date, *dateTime; };
    const Case cases[] = {
        {3, 4, 12, "12/31/2022 10:15 PM", "%m/%d/%Y", "%m/%d/%Y %h:%i %p"},
        {1, 1, 24, "2022-12-31 22:15", "%Y-%m-%d", "%Y-%m-%d %H:%i"},
        {2, 3, 12, "31.12.2022 10:15 PM", "%d.%m.%Y", "%d.%m.%Y %h:%i %p"},
        {3, 2, 24, "12 31 2022 22:15", "%m %d %Y", "%m %d %Y %H:%i"},
        {0, 6, 12, "12/31/2022 10:15 PM", "%m/%d/%Y", "%m/%d/%Y %h:%i %p"},
    };
    for (const Case& c : cases) {
        const DateSettings d = dateSettings(c.order, c.sep, c.time);
        EXPECT_EQ(d.preview, c.preview);
        EXPECT_EQ(d.sqlDate, c.date);
        EXPECT_EQ(d.sqlDateTime, c.dateTime);
    }
    EXPECT_EQ(panelHeightFromText("250"), 250);
    // A half is rounded to the even neighbour: 12.5 gives 12, 13.5 gives 14. Negative numbers pass
    // here. Text after the number, an empty text and numbers that are too large give no value.
    EXPECT_EQ(panelHeightFromText("12.5"), 12);
    EXPECT_EQ(panelHeightFromText("13.5"), 14);
    EXPECT_EQ(panelHeightFromText("-5"), -5);
    for (const char* bad : {"abc", "120px", "", "40000"}) EXPECT_EQ(panelHeightFromText(bad), std::nullopt) << bad;
    // The same encoding name has two positions in the list, and the flag decides between them: 2
    // without it and 28 with it. An unknown name gives -1.
    EXPECT_EQ(encodingPosition("utf-8", false), 2) << "stored in lower case";
    EXPECT_EQ(encodingPosition("UTF-8", true), 28);
    EXPECT_EQ(encodingPosition("nothing", false), -1);
    MyDB p;
    p.CharEncoding = "UTF-8";
    // The name stays UTF-8 in both positions, so the choice is kept in the flag, and the change
    // has to be marked although the name did not change.
    applyEncodingPosition(p, 28);
    EXPECT_TRUE(p.CharEncodingMySQLMB4);
    EXPECT_TRUE(p.CharEncodingAltered);
    applyEncodingPosition(p, 2);
    EXPECT_FALSE(p.CharEncodingMySQLMB4);
}

TEST(EditorCommands, TablePageRules) {
    struct Case { const char* text; std::optional<int> n; };
    // only a text that is wholly a whole number: never the number it begins with
    const Case cases[] = {{"25", 25}, {" 25 ", 25}, {"+25", 25}, {"1 000", 1000}, {"1", 1}, {"32767", 32767},
                          {"0032", 32}, {"12.9", std::nullopt}, {"20.5", std::nullopt}, {"30 rows", std::nullopt},
                          {"12abc", std::nullopt}, {"1e2", std::nullopt}, {"0", std::nullopt}, {"0.5", std::nullopt},
                          {"-5", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"40000", std::nullopt},
                          {"32768", std::nullopt}, {"99999999999", std::nullopt}};
    // Accepted are 1 to 32767, with blanks ignored even between digits, so "1 000" is 1000. Both
    // ends are tested from either side: 0 and 32768 give no value, and 99999999999 must not wrap
    // round to a small number.
    for (const Case& c : cases) EXPECT_EQ(recordsPerPageFromText(c.text), c.n) << c.text;
    // Only an address that is the page of a table, alone or with the usual SelectedID, gets the
    // new table name. Any other address, such as one with a further parameter, comes back as it
    // was, because the user wrote it.
    EXPECT_EQ(redirectForTable("customers", "orders_view.php?SelectedID=#ID#"), "customers_view.php?SelectedID=#ID#");
    EXPECT_EQ(redirectForTable("customers", "orders_view.php"), "customers_view.php");
    EXPECT_EQ(redirectForTable("customers", "_view.php"), "customers_view.php");
    EXPECT_EQ(redirectForTable("customers", "a_view.php_view.php#SelectedID=#ID#"), "customers_view.php?SelectedID=#ID#");
    for (const char* kept : {"orders_view.php?SelectedID=#ID#&tab=2", "orders_VIEW.php", "index.php", ""})
        EXPECT_EQ(redirectForTable("customers", kept), kept);
    // With a separate detail view the SelectedID is left out of the address, without one it is
    // added. An address that is not the page of this table gives no value, so the caller leaves it
    // alone.
    EXPECT_EQ(redirectForSeparateDV("orders", "orders_view.php?SelectedID=#ID#", true), "orders_view.php");
    EXPECT_EQ(redirectForSeparateDV("orders", "orders_view.php", false), "orders_view.php?SelectedID=#ID#");
    EXPECT_EQ(redirectForSeparateDV("orders", "home.php", false), std::nullopt);
}

// The colours have an order of precedence, which the steps below build up on one field: hidden
// gives grey before anything else, then required gives red, then the link behaviour gives blue.
TEST(EditorCommands, FieldNodeLook) {
    MyField f;
    f.pDataType = dtVarChar;
    EXPECT_EQ(fieldNodeLook(f).image, 3);
    EXPECT_EQ(fieldNodeLook(f).colour, NodeColour::Normal);
    f.pNotNull = true;
    EXPECT_EQ(fieldNodeLook(f).colour, NodeColour::Red);
    f.pLinkBehavior = 2;
    EXPECT_EQ(fieldNodeLook(f).colour, NodeColour::Red);
    f.pNotNull = false;
    EXPECT_EQ(fieldNodeLook(f).colour, NodeColour::Blue);
    f.pHidden = true;
    f.pPrimaryKey = true;
    EXPECT_EQ(fieldNodeLook(f).colour, NodeColour::Grey);
    EXPECT_EQ(fieldNodeLook(f).image, 4);
    MyField g;
    g.pDataType = dtVarChar;
    g.ParentTable = "t";
    g.pCheckBox = true;
    EXPECT_EQ(fieldNodeLook(g).image, 5);
    // The embed setting counts only with data type 14: with 13 the same field has the ordinary
    // image. GoogleMap is not recognised but googlemap-x is, so the check looks for the lower-case
    // beginning.
    MyField y;
    y.embed = "youtube";
    y.pDataType = 13;
    EXPECT_EQ(fieldNodeLook(y).image, 3);
    y.pDataType = 14;
    EXPECT_EQ(fieldNodeLook(y).image, 7);
    y.embed = "GoogleMap";
    EXPECT_EQ(fieldNodeLook(y).image, 3);
    y.embed = "googlemap-x";
    EXPECT_EQ(fieldNodeLook(y).image, 8);
    MyField c;
    // The flag alone does not change the image. The field looks calculated only once it has a
    // query.
    c.calculatedField = true;
    EXPECT_EQ(fieldNodeLook(c).image, 3);
    c.calculatedFieldSQL = "SELECT 1";
    EXPECT_EQ(fieldNodeLook(c).image, 11);
}

TEST(EditorCommands, CloseQuestions) {
    MyDB p;
    p.DBName = "x";
    p.LastGenDate = "2024-01-01 1:00:00";
    p.SchemaAltered = true;
    // With all three flags off, a generated project with altered tables gives both questions. The
    // second flag silences both, the third only the one about saving.
    CloseQuestions q = closeQuestions(p, false, false, false);
    EXPECT_TRUE(q.askGenerate);
    EXPECT_TRUE(q.askSave);
    q = closeQuestions(p, false, true, false);
    EXPECT_FALSE(q.askGenerate);
    EXPECT_FALSE(q.askSave);
    q = closeQuestions(p, false, false, true);
    EXPECT_TRUE(q.askGenerate);
    EXPECT_FALSE(q.askSave);
    p.LastGenDate = "0";
    // A project never generated has no application that could be out of date, so there is no
    // question about generating, whatever SchemaAltered says.
    EXPECT_FALSE(closeQuestions(p, true, false, false).askGenerate);
    // Without a database name there is nothing to ask about saving, even with the flags off.
    p.DBName.clear();
    EXPECT_FALSE(closeQuestions(p, false, false, false).askSave);
}

TEST(EditorCommands, PendingChangesTravelInTheProjectFileButNotOnTheClipboard) {
    shopProject();
    MyTable* c = db->tableByName("customers");
    ASSERT_TRUE(renameTable(*db, *c, "clients", commandSettings()).accepted);
    // Queues an ADD, and the rename above recorded the former name, so both kinds of pending
    // change are in the saved text.
    newField(*db, *c, commandSettings());
    const std::string alter = c->AlterSQL;
    const std::string text = projectToXmlText(*db);
    MyDB read;
    read.reset();
    ASSERT_TRUE(readXMLText(commandSettings(), text, read, standardErrorSink()));
    MyTable* again = read.tableByName("clients");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->AlterSQL, alter);
    EXPECT_EQ(again->OriginalName, "customers");
    EXPECT_TRUE(read.SchemaAltered);
    // A table that was not renamed reads back with its own name as the installed one, so that a
    // rename after reopening starts from the right name.
    EXPECT_EQ(read.tableByName("orders")->OriginalName, "orders");
    // A pasted table is a new one. If the queue travelled along, it would alter columns of a table
    // the server has yet to create.
    EXPECT_EQ(tableClipboardText(*c).find("alterSQL"), std::string::npos);
}

TEST(EditorCommands, ALookupTakesItsParentsKeyTypeAndQueuesTheChange) {
    shopProject();
    MyTable* o = db->tableByName("orders");
    o->AlterSQL.clear();
    MyField* f = addField(o, "buyer", dtVarChar, 40);
    ASSERT_TRUE(setLookupParent(*db, *o, *f, *db->tableByName("customers")));
    EXPECT_EQ(f->ParentIDField, "id");
    EXPECT_EQ(f->pDataType, dtInt);
    EXPECT_TRUE(f->pUnsigned);
    // The type, length and sign follow the key of the parent, INT(11) UNSIGNED, but its NOT NULL
    // and AUTO_INCREMENT do not: a lookup may be empty and does not count by itself.
    EXPECT_EQ(statements(*o), std::vector<std::string>{"ALTER TABLE `%%TABLENAME%%` CHANGE `buyer` `buyer` INT(11) UNSIGNED NULL "});
    ASSERT_TRUE(setLookupParent(*db, *o, *f, *db->tableByName("customers")));
    EXPECT_EQ(statements(*o).size(), 1u) << "nothing changed the second time";

    // Without a primary key there is nothing to link to. The call must fail before it touches the
    // field, so both the parent and the type are checked afterwards.
    MyTable* keyless = addTable("notes");
    addField(keyless, "text", dtVarChar, 40);
    MyField* g = addField(o, "note", dtVarChar, 40);
    EXPECT_FALSE(setLookupParent(*db, *o, *g, *keyless));
    EXPECT_EQ(g->ParentTable, "");
    EXPECT_EQ(g->pDataType, dtVarChar);
}

TEST(EditorCommands, TableIconsAreBareFileNamesOfTheIconFolder) {
    // The name is joined to the path of the icon folder, so it must not contain a separator of
    // either kind or be a dot entry: such names would lead out of the folder. They give an empty
    // path.
    EXPECT_EQ(tableIconFile("orders.png"), installationFolder() + "/files/resources/table_icons/orders.png");
    for (const char* bad : {"", ".", "..", "../../secret.png", "/etc/passwd", "a\\b.png"})
        EXPECT_EQ(tableIconFile(bad), "") << bad;
}


// A project made in the window (a new table and field, whose media settings hold the default file
// types) reads back as it was saved, so its first re-save changes nothing.
TEST(EditorCommands, AProjectMadeInTheWindowReadsBackAsSaved) {
    shopProject();
    MyTable* t = newTable(*db, commandSettings());
    newField(*db, *t, commandSettings());
    // Item counts from 1, so Item(Count()) is the last field, the one just made. The file types
    // contain the separator |, which has to survive saving and reading.
    ASSERT_EQ(t->Fields.Item(t->Fields.Count())->pUploadFileTypes, "jpg|jpeg|gif|png|webp");
    const std::string saved = projectToXmlText(*db);
    ProgramSettings& settings = commandSettings();
    dravona::testing::CapturingSink sink;
    MyDB again;
    again.reset();
    ASSERT_TRUE(readXMLText(settings, saved, again, sink));
    // Runs after reading as it does when a project is opened. On a project saved just now the
    // upgrade must find nothing to change, or the text compared next would differ.
    upgradeProject(again, sink);
    EXPECT_EQ(projectToXmlText(again), saved);
}
