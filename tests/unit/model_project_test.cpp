/*
 * Checks the project model from outside: lookups between tables, child-table settings, table
 * groups, date formats, clean-up of field properties and table-view placeholders. Tests that work
 * on the shared `db` call freshProject() first, so that tables and options of an earlier test do
 * not count, then build tables with the add helpers, set public fields directly and ask the model
 * for its answer. Row numbers in the child settings follow the order in which tables were added,
 * so moving an addTable call can break expectations further down. ChildLinksList uses a bare
 * MyTable and MySQLPatternsFollowTheDateOptions its own MyDB objects.
 */
#include <gtest/gtest.h>

#include "model/MyDB.h"

#include "tests/unit/support/ModelBuilders.h"
#include "tests/support/TestProject.h"

using namespace dravona;
using namespace dravona::test;

// Table t has five lookups: three to A (billing, shipping and the auto-fill field fill), one to B
// and one to itself. The answers differ by method: a self lookup counts as a parent but not as a
// child, and several lookups to A still give one entry.
TEST(ModelRelations, ParentsChildrenAndMainLookups) {
    freshProject();
    MyTable* a = addKeyedTable("A");
    MyTable* b = addKeyedTable("B");
    // Differs from "A" by case alone and looks up itself. If table names were compared without
    // regard to case, "a" would turn up among the children of A below.
    MyTable* lowerA = addTable("a");
    addLookup(lowerA, "x", "a", "id", "id");
    MyTable* t = addKeyedTable("t");
    MyField* billing = addLookup(t, "billing", "A", "id", "id");
    addLookup(t, "other", "B", "id", "id");
    MyField* shipping = addLookup(t, "shipping", "A", "id", "id");
    // The last argument sets AutoFill. Such a field takes its record from an ordinary lookup to
    // the same parent, here billing, the first one to A.
    MyField* fill = addLookup(t, "fill", "A", "id", "id", "", "", true);
    addLookup(t, "self", "t", "id", "id");
    EXPECT_EQ(t->getParentTables(), (std::vector<std::string>{"A", "B", "t"}));
    EXPECT_TRUE(b->getParentTables().empty());
    EXPECT_EQ(a->getChildTables(), (std::vector<std::string>{"t"}));  // not the table "a"
    EXPECT_TRUE(t->getChildTables().empty());                         // itself is no child
    EXPECT_EQ(t->getMainLookupFieldToParentTable("A"), billing);
    EXPECT_EQ(mainLookupFieldOf(*fill), billing);
    EXPECT_EQ(mainLookupFieldNameOf(*fill), "billing");
    // Being a main lookup field means being an ordinary lookup, so shipping passes too although
    // getMainLookupFieldToParentTable picks billing. The name is matched with its case unless the
    // second argument is false.
    EXPECT_TRUE(t->isMainLookupField("billing"));
    EXPECT_TRUE(t->isMainLookupField("shipping"));
    EXPECT_FALSE(t->isMainLookupField("fill"));
    EXPECT_FALSE(t->isMainLookupField("BILLING"));
    EXPECT_TRUE(t->isMainLookupField("BILLING", false));
    // True needs two things: the field is the first ordinary lookup to its parent, and the table
    // has an auto-fill field for that parent. Clearing fill's AutoFill below takes away the
    // second, so billing no longer qualifies.
    EXPECT_TRUE(isFirstLookupToParent(*billing));
    EXPECT_FALSE(isFirstLookupToParent(*shipping));
    EXPECT_EQ(fill->mainLookupField(), billing);
    fill->AutoFill = false;
    EXPECT_FALSE(isFirstLookupToParent(*billing));  // no auto-fill field any more

    // An auto-fill field without a main lookup becomes an ordinary lookup.
    MyTable* u = addTable("u");
    MyField* lone = addLookup(u, "lone", "A", "id", "id", "", "", true);
    // The call changes the field: finding no ordinary lookup to A in u, it clears AutoFill and
    // returns the field itself. The repeated call shows that the answer stays the same once the
    // flag is gone.
    EXPECT_EQ(lone->mainLookupField(), lone);
    EXPECT_FALSE(lone->AutoFill);
    EXPECT_EQ(lone->mainLookupField(), lone);
}

// FilterBy names the fields that narrow a lookup's choices, and getFilterables() reads the same
// relation backwards. Both count lookups alone: y is a plain integer, so it neither filters nor is
// filtered.
TEST(ModelRelations, FilterByAndLookupToLookup) {
    freshProject();
    MyTable* q = addKeyedTable("q");
    MyTable* p = addKeyedTable("p");
    addLookup(p, "q_id", "q", "id", "id");
    addField(p, "name", dtVarChar, 10);
    MyTable* t = addTable("t");
    MyField* x = addLookup(t, "x", "p", "id", "name");
    MyField* y = addField(t, "y", dtInt);
    // Its caption q_id is itself a lookup, from p to q, which makes z a lookup to a lookup. x
    // shows the plain field p.name and is none.
    MyField* z = addLookup(t, "z", "p", "id", "q_id");
    // Holds an empty entry, a non-lookup and a repeated name on purpose. cleanUpFilterBy() drops
    // the first two and keeps the repeat, so "x,,y,x" becomes "x,x".
    z->FilterBy = "x,,y,x";
    y->FilterBy = "x";
    // z is listed once although it names x twice, and y is left out although its FilterBy names x.
    // This is asked before the clean-up, so getFilterables() has to cope with unclean lists.
    EXPECT_EQ(x->getFilterables(), "z");
    EXPECT_EQ(y->getFilterables(), "");
    t->cleanUpFilterBy();
    EXPECT_EQ(z->FilterBy, "x,x");
    EXPECT_EQ(y->FilterBy, "");
    EXPECT_TRUE(z->isLookupToLookup());
    EXPECT_FALSE(x->isLookupToLookup());
}

// Follows one parent's settings through their life: no rows, rows made from lookups, a link
// switched on, a child lost, and rows handed in from elsewhere. The steps build on each other,
// since the parent keeps its rows and its link list between them.
TEST(ModelParentChildren, SettingsFollowTheLookups) {
    freshProject();
    MyTable* parent = addKeyedTable("parent");
    // No child, no rows: settings are not padded with blank rows (a project file keeps its rows).
    ParentChildrenSettings pcs = parent->getParentChildrenSettings();
    EXPECT_TRUE(pcs.empty());
    EXPECT_EQ(parent->lstChildrenLinks, "");

    MyTable* a = addTable("A", "Kids A");
    addLookup(a, "p1", "parent", "id", "id");
    addLookup(a, "p2", "parent", "id", "id");  // one row only
    MyTable* b = addTable("B");
    MyField* bLookup = addLookup(b, "p", "parent", "id", "id");
    MyTable* c = addTable("C");
    addLookup(c, "p", "parent", "", "id");  // no key field: no child
    // Added last, yet its row comes first below, because rows follow the order of the tables and
    // not that of the lookups. The table is a row of its own settings here, while getChildTables()
    // leaves it out.
    addLookup(parent, "me", "parent", "id", "id");
    pcs = parent->getParentChildrenSettings();
    // Captures pcs by reference, so after each new assignment the same lambda reads the new rows.
    // An unset cell reads as "<unset>", which keeps it apart from an empty string.
    auto cell = [&](std::size_t r, std::size_t col) { return pcs[r][col].value_or("<unset>"); };
    EXPECT_EQ(cell(0, 0), "parent");
    EXPECT_EQ(cell(1, 0), "A");
    EXPECT_EQ(cell(1, 3), "Kids A");
    // Defaults of a new row without column 3, the caption checked above: columns 1 and 2 are "1",
    // columns 4 to 8 are "0". Joining the seven cells gives "1100000".
    EXPECT_EQ(cell(1, 1) + cell(1, 2) + cell(1, 4) + cell(1, 5) + cell(1, 6) + cell(1, 7) + cell(1, 8), "1100000");
    EXPECT_EQ(cell(2, 0), "B");
    ASSERT_EQ(pcs.size(), 3u);  // one row per child
    for (const auto& row : pcs) EXPECT_EQ(row.size(), 9u);

    // Column 6 is the child's link flag. Setting it on row 2, which is B, and storing the rows
    // puts B into lstChildrenLinks.
    pcs[2][6] = "1";
    parent->setParentChildrenSettings(pcs);
    EXPECT_EQ(parent->lstChildrenLinks, "B");
    // With its lookup gone, B is no child any more. The next read blanks its row, leaves A in row
    // 1 and also takes B out of lstChildrenLinks, so reading the settings can change the table.
    bLookup->ParentTable = "";
    pcs = parent->getParentChildrenSettings();
    EXPECT_EQ(cell(1, 0), "A");
    EXPECT_EQ(cell(2, 0), "<unset>");
    EXPECT_EQ(parent->lstChildrenLinks, "");

    // Rebuilding the list of links from rows.
    ParentChildrenSettings rows(127, std::vector<SettingsCell>(9));
    rows[0][0] = "A"; rows[0][6] = "1";
    rows[1][0] = "B"; rows[1][6] = "0";
    // Starts with the opposite of what the rows say: A is flagged but not listed, B is listed but
    // flagged "0". Storing the rows adds A and removes B, which leaves "A".
    parent->lstChildrenLinks = "B";
    parent->setParentChildrenSettings(rows);
    EXPECT_EQ(parent->lstChildrenLinks, "A");
    rows[1][6] = "1";
    parent->setParentChildrenSettings(rows);
    // A is already listed and keeps its place; B is new and goes in front, hence "B;A" although
    // the rows have A first.
    EXPECT_EQ(parent->lstChildrenLinks, "B;A");
    parent->lstChildrenLinks = "kept";
    // With false as second argument the rows are stored and the link list is left alone, even
    // though both flags are "1" and neither name is in "kept".
    parent->setParentChildrenSettings(rows, false);
    EXPECT_EQ(parent->lstChildrenLinks, "kept");

    // Older settings with fewer columns come back with nine.
    ParentChildrenSettings narrow(127, std::vector<SettingsCell>(7));
    narrow[0][0] = "A";
    parent->setParentChildrenSettings(narrow, false);
    pcs = parent->getParentChildrenSettings();
    // The row is widened from seven cells to nine, but the added ones stay unset. The "0" defaults
    // belong to newly made rows, not to rows that were handed in.
    EXPECT_EQ(pcs[0].size(), 9u);
    EXPECT_EQ(cell(0, 0), "A");
    EXPECT_EQ(cell(0, 8), "<unset>");
}

// The list is a string of names separated by semicolons. Adding a name that is there and removing
// one that is not change nothing, so callers need not check first, and names are compared with
// their case.
TEST(ModelParentChildren, ChildLinksList) {
    MyTable t;
    t.lstChildrenLinks = "B;C";
    t.addLinkToChildTable("A");
    EXPECT_EQ(t.lstChildrenLinks, "A;B;C");
    t.addLinkToChildTable("A");
    EXPECT_EQ(t.lstChildrenLinks, "A;B;C");
    t.removeLinkToChildTable("B");
    EXPECT_EQ(t.lstChildrenLinks, "A;C");
    t.removeLinkToChildTable("X");
    EXPECT_EQ(t.lstChildrenLinks, "A;C");
    EXPECT_TRUE(t.hasLinkToChildTable("C"));
    EXPECT_FALSE(t.hasLinkToChildTable("c"));
}

// Goes past the 127 rows that other settings in these tests are built with, so the row count must
// grow with the children. No self lookup takes a row here, so child number i sits in row i.
TEST(ModelParentChildren, ManyChildrenDoNotFail) {
    freshProject();
    MyTable* parent = addKeyedTable("parent");
    for (int i = 0; i < 130; ++i) addLookup(addTable("child" + std::to_string(i)), "p", "parent", "id", "id");
    ParentChildrenSettings pcs = parent->getParentChildrenSettings();
    // An ASSERT and not an EXPECT, because the next line indexes row 129 and would read past the
    // end of a shorter list.
    ASSERT_GE(pcs.size(), 130u);
    EXPECT_EQ(pcs[129][0].value_or(""), "child129");
}

// A generation run freezes the lookups of its copy of the project: every table's settings are what
// they are without the freeze, a copy of the project is not frozen, and the end of the freeze brings
// back the search for children.
TEST(ModelParentChildren, FrozenLookupsGiveTheSameSettings) {
    freshProject();
    MyTable* parent = addKeyedTable("parent");
    MyTable* a = addKeyedTable("A", "Kids A");
    addLookup(a, "p1", "parent", "id", "id");
    addLookup(a, "p2", "parent", "id", "id");
    MyTable* b = addTable("B");
    addLookup(b, "p", "parent", "id", "id");
    addLookup(b, "a", "A", "id", "id");
    addLookup(addTable("C"), "p", "parent", "", "id");  // no key field: no child
    addLookup(parent, "me", "parent", "id", "id");
    addKey(addTable("lonely"), "id");
    parent->lstChildrenLinks = "B";

    std::vector<std::pair<ParentChildrenSettings, std::string>> scanned;
    // Reading the settings may also rewrite the link list. emplace_back takes lstChildrenLinks by
    // reference and copies it after the call has returned, so the pair holds both as they stand
    // after the read.
    for (MyTable& t : db->Tables) scanned.emplace_back(t.getParentChildrenSettings(), t.lstChildrenLinks);
    {
        // The freeze lasts as long as this object, so the inner block sets its end. The checks
        // after the block rely on its destructor having run.
        const FrozenLookups frozen(*db);
        // A has two lookups to parent and is counted once; C has no key field and is not counted.
        // The result is a pointer that is null without a freeze, so the dereference needs the
        // frozen project.
        EXPECT_EQ(db->frozenTablesLookingUp("parent")->size(), 3u);  // parent, A, B
        EXPECT_EQ(db->clone()->frozenTablesLookingUp("parent"), nullptr);
        std::size_t i = 0;
        for (MyTable& t : db->Tables) {
            SCOPED_TRACE(t.name);
            const ParentChildrenSettings& pcs = t.getParentChildrenSettings();
            EXPECT_EQ(pcs, scanned[i].first);
            EXPECT_EQ(t.lstChildrenLinks, scanned[i].second);
            for (const auto& row : pcs) ASSERT_EQ(row.size(), 9u);
            ++i;
        }
        // Makes sure the comparison above was not between empty results. The first table has the
        // rows parent, A, B, and the second, A, has B as its child through B's second lookup.
        EXPECT_EQ(scanned[0].first[2][0].value_or(""), "B");
        EXPECT_EQ(scanned[0].second, "B");
        EXPECT_EQ(scanned[1].first[0][0].value_or(""), "B");
    }
    EXPECT_EQ(db->frozenTablesLookingUp("parent"), nullptr);
    // A lookup added after the freeze must be found by a new search. lonely takes row 3, behind
    // parent, A and B.
    addLookup(db->tableByName("lonely"), "p", "parent", "id", "id");
    EXPECT_EQ(parent->getParentChildrenSettings()[3][0].value_or(""), "lonely");
}

// db->groups is one string of names separated by commas, and a table's groupID is a position in
// it, counted from 0. Operations that move or remove a name must therefore renumber the tables as
// well.
TEST(ModelGroups, AddRenameRemoveSwap) {
    freshProject();
    // An empty list is shown as the one group "None". That name is a placeholder: it has index 0,
    // but adding it stores nothing.
    EXPECT_EQ(db->get_table_groups(), std::vector<std::string>{"None"});
    EXPECT_EQ(db->get_table_group_index("None"), 0);
    db->add_table_group("None");
    EXPECT_EQ(db->groups, "");
    db->add_table_group("R&D, West");
    // Names are stored with entities. The comma has to be encoded because it separates the names:
    // left plain, "R&D, West" would read as two groups. Searching takes the plain name.
    EXPECT_EQ(db->groups, "R&amp;D&comma; West");
    EXPECT_EQ(db->get_table_group_index("R&D, West"), 0);
    db->groups = "A,B,C";
    MyTable* t1 = addTable("t1");
    MyTable* t2 = addTable("t2");
    MyTable* t0 = addTable("t0");
    t1->groupID = 1; t2->groupID = 2; t0->groupID = 0;
    // Names and tables move together: t0 goes from 0 to 2 and t2 from 2 to 0, so each table stays
    // in the group it was in by name.
    db->swap_table_groups(0, 2);
    EXPECT_EQ(db->groups, "C,B,A");
    EXPECT_EQ(t0->groupID, 2);
    EXPECT_EQ(t2->groupID, 0);
    // With three groups the valid positions are 0 to 2, so 3 is ignored, and swapping a group with
    // itself changes nothing.
    db->swap_table_groups(0, 3);
    db->swap_table_groups(1, 1);
    EXPECT_EQ(db->groups, "C,B,A");
    db->groups = "A,B,C";
    t1->groupID = 1; t2->groupID = 2; t0->groupID = 0;
    // Three renames that are refused without an effect: a name another group already has, a
    // position just past the end, and a negative one.
    db->set_table_group(1, "A");
    db->set_table_group(3, "X");
    db->set_table_group(-1, "X");
    EXPECT_EQ(db->groups, "A,B,C");
    // The two bytes are the UTF-8 form of é, code point 233, which is stored as a numeric entity.
    // get_table_groups(true) gives the name back decoded.
    db->set_table_group(1, "Caf\xC3\xA9");
    EXPECT_EQ(db->groups, "A,Caf&#233;,C");
    EXPECT_EQ(db->get_table_groups(true)[1], "Caf\xC3\xA9");
    // t1 was in the removed group and falls back to group 0. t2 was behind it and moves from 2 to
    // 1, which keeps it in "C".
    db->remove_table_group(1);
    EXPECT_EQ(db->groups, "A,C");
    EXPECT_EQ(t1->groupID, 0);
    EXPECT_EQ(t2->groupID, 1);
    db->remove_table_group(5);
    EXPECT_EQ(db->groups, "A,C");
}

// Order 1 puts the year first, 2 the day and 3 the month; separators 1 to 5 are dash, space, dot,
// slash and comma. An unknown order (7) is read as month first, and an unknown separator (9) gives
// none at all, as in "mdY".
TEST(ModelDates, FormatTable) {
    struct Case { int order, sep; const char* php; const char* phps; const char* mysql; const char* moment; };
    const Case cases[] = {
        {1, 1, "Y-m-d", "Y-n-j", "%Y-%m-%d", "YYYY-MM-DD"}, {1, 2, "Y m d", "Y n j", "%Y %m %d", "YYYY MM DD"},
        {1, 3, "Y.m.d", "Y.n.j", "%Y.%m.%d", "YYYY.MM.DD"}, {1, 4, "Y/m/d", "Y/n/j", "%Y/%m/%d", "YYYY/MM/DD"},
        {1, 5, "Y,m,d", "Y,n,j", "%Y,%m,%d", "YYYY,MM,DD"}, {2, 1, "d-m-Y", "j-n-Y", "%d-%m-%Y", "DD-MM-YYYY"},
        {2, 2, "d m Y", "j n Y", "%d %m %Y", "DD MM YYYY"}, {2, 3, "d.m.Y", "j.n.Y", "%d.%m.%Y", "DD.MM.YYYY"},
        {2, 4, "d/m/Y", "j/n/Y", "%d/%m/%Y", "DD/MM/YYYY"}, {2, 5, "d,m,Y", "j,n,Y", "%d,%m,%Y", "DD,MM,YYYY"},
        {3, 1, "m-d-Y", "n-j-Y", "%m-%d-%Y", "MM-DD-YYYY"}, {3, 2, "m d Y", "n j Y", "%m %d %Y", "MM DD YYYY"},
        {3, 3, "m.d.Y", "n.j.Y", "%m.%d.%Y", "MM.DD.YYYY"}, {3, 4, "m/d/Y", "n/j/Y", "%m/%d/%Y", "MM/DD/YYYY"},
        {3, 5, "m,d,Y", "n,j,Y", "%m,%d,%Y", "MM,DD,YYYY"}, {3, 9, "mdY", "njY", "%m%d%Y", "MMDDYYYY"},
        {7, 1, "m-d-Y", "n-j-Y", "%m-%d-%Y", "MM-DD-YYYY"},
    };
    freshProject();
    for (const auto& c : cases) {
        db->DateFormat = c.order;
        db->DateSeparator = c.sep;
        // The flag chooses leading zeros: true gives m and d, false gives n and j. These are the
        // "php" and "phps" styles of phpDateTimeFormat, so the two functions are held to the same
        // strings.
        EXPECT_EQ(phpDateFormat(*db, true), c.php);
        EXPECT_EQ(phpDateFormat(*db, false), c.phps);
        EXPECT_EQ(phpDateTimeFormat(*db, "php", "d"), c.php);
        EXPECT_EQ(phpDateTimeFormat(*db, "phps", "d"), c.phps);
        EXPECT_EQ(phpDateTimeFormat(*db, "mysql", "d"), c.mysql);
        EXPECT_EQ(phpDateTimeFormat(*db, "moment", "d"), c.moment);
    }
    struct Time { int clock; const char* php; const char* phps; const char* mysql; const char* moment; };
    const Time times[] = {{12, "h:i:s A", "h:i:s a", "%h:%i:%s %p", "hh:mm:ss A"},
                          {24, "H:i:s", "H:i:s", "%H:%i:%s", "HH:mm:ss"},
                          // any other number (a project file written elsewhere keeps it as it stands)
                          // is the 12-hour clock, as every other format of the project reads it
                          {0, "h:i:s A", "h:i:s a", "%h:%i:%s %p", "hh:mm:ss A"},
                          {13, "h:i:s A", "h:i:s a", "%h:%i:%s %p", "hh:mm:ss A"}};
    for (const auto& t : times) {
        // Just the clock changes here. The date options are left from the last case above, which
        // does not matter because "t" asks for the time part alone.
        db->TimeFormat = t.clock;
        EXPECT_EQ(phpDateTimeFormat(*db, "php", "t"), t.php);
        EXPECT_EQ(phpDateTimeFormat(*db, "phps", "t"), t.phps);
        EXPECT_EQ(phpDateTimeFormat(*db, "mysql", "t"), t.mysql);
        EXPECT_EQ(phpDateTimeFormat(*db, "moment", "t"), t.moment);
    }
    db->DateFormat = 1; db->DateSeparator = 3; db->TimeFormat = 12;
    // The letters select parts, not their order: "dt" and "td" both give date, then time. Style
    // and letters are matched with their case, so "MYSQL" falls back to the php style and "DT"
    // gives the date alone.
    EXPECT_EQ(phpDateTimeFormat(*db, "mysql", "dt"), "%Y.%m.%d %h:%i:%s %p");
    EXPECT_EQ(phpDateTimeFormat(*db, "mysql", "td"), "%Y.%m.%d %h:%i:%s %p");
    EXPECT_EQ(phpDateTimeFormat(*db, "MYSQL", "d"), "Y.m.d");
    EXPECT_EQ(phpDateTimeFormat(*db, "mysql", "DT"), "%Y.%m.%d");
}

// The date_format() patterns of the generated SQL follow the project's options as they stand:
// nothing has to recompute them after the project is read or changed.
TEST(ModelDates, MySQLPatternsFollowTheDateOptions) {
    struct Case { int order, sep, clock; const char* date; const char* dateTime; };
    const Case cases[] = {
        {1, 1, 24, "%Y-%m-%d", "%Y-%m-%d %H:%i"},
        {1, 3, 12, "%Y.%m.%d", "%Y.%m.%d %h:%i %p"},
        {2, 2, 24, "%d %m %Y", "%d %m %Y %H:%i"},
        {2, 3, 24, "%d.%m.%Y", "%d.%m.%Y %H:%i"},
        {2, 5, 12, "%d,%m,%Y", "%d,%m,%Y %h:%i %p"},
        {3, 4, 12, "%m/%d/%Y", "%m/%d/%Y %h:%i %p"},
        {3, 1, 24, "%m-%d-%Y", "%m-%d-%Y %H:%i"},
        // Values the editor never writes fall back to month/day/year, "/" and the 12-hour clock.
        {0, 0, 0, "%m/%d/%Y", "%m/%d/%Y %h:%i %p"},
        {7, 9, 13, "%m/%d/%Y", "%m/%d/%Y %h:%i %p"},
        {2, -1, 24, "%d/%m/%Y", "%d/%m/%Y %H:%i"},
    };
    for (const auto& c : cases) {
        MyDB project;
        project.DateFormat = c.order;
        project.DateSeparator = c.sep;
        project.TimeFormat = c.clock;
        EXPECT_EQ(project.mysqlDateFormat(), c.date) << c.order << "/" << c.sep << "/" << c.clock;
        EXPECT_EQ(project.mysqlDateTimeFormat(), c.dateTime) << c.order << "/" << c.sep << "/" << c.clock;
    }
    MyDB fresh;
    // Fixes the defaults of a reset project: month/day/year with slashes and the 12-hour clock.
    // ColumnListsUseTheCurrentOptions starts from the same date pattern.
    fresh.reset();
    EXPECT_EQ(fresh.mysqlDateFormat(), "%m/%d/%Y");
    EXPECT_EQ(fresh.mysqlDateTimeFormat(), "%m/%d/%Y %h:%i %p");
}

// A change of the options shows in the next column list at once.
TEST(ModelDates, ColumnListsUseTheCurrentOptions) {
    freshProject();
    MyTable* t = addKeyedTable("events");
    addField(t, "day", dtDate);
    addField(t, "at", dtDateTime);
    // Asks for the list anew at each use, so a pattern remembered from an earlier call would show
    // up as a failure. The list is also streamed into the message to show what was found.
    auto columns = [&] { return t->getSQLFields(DataFormats{}, false).lists[QueryTableView]; };
    EXPECT_NE(columns().find("date_format(`events`.`day`,'%m/%d/%Y')"), std::string::npos) << columns();
    db->DateFormat = 2;
    db->DateSeparator = 3;
    db->TimeFormat = 24;
    EXPECT_NE(columns().find("date_format(`events`.`day`,'%d.%m.%Y')"), std::string::npos) << columns();
    // the table view shows a date and time to the second; the CSV list keeps its own format
    EXPECT_NE(columns().find("date_format(`events`.`at`,'%d.%m.%Y %H:%i:%s')"), std::string::npos) << columns();
    db->TimeFormat = 12;
    EXPECT_NE(columns().find("date_format(`events`.`at`,'%d.%m.%Y %h:%i:%s %p')"), std::string::npos) << columns();
}

// Fields are given settings that exclude each other, and one call to prioritizeFieldProperties()
// decides which survive. An image upload beats a value list and a text area, a value list beats
// link behaviour and check box, and a lookup beats check box and value list.
TEST(ModelNormalisation, PrioritizeFieldProperties) {
    freshProject();
    MyTable* p = addKeyedTable("p");
    addField(p, "name", dtVarChar, 10);
    MyTable* t = addTable("t");
    MyField* orphan = addLookup(t, "orphan", "gone", "id", "x", "y", "-", true);
    MyField* list = addField(t, "list", dtVarChar, 10);
    list->CSValueList = "a;;b";
    list->pLinkBehavior = 2;
    list->pCheckBox = true;
    MyField* text = addField(t, "text", dtText, 200);
    MyField* upload = addField(t, "upload", dtVarChar, 40);
    upload->pAllowImageUpload = true;
    upload->CSValueList = "x";
    upload->pTextarea = true;
    MyField* staleCaption = addLookup(t, "stale", "p", "id", "deleted", "also_deleted");
    staleCaption->pCheckBox = true;
    staleCaption->CSValueList = "q";
    // The sole lookup in v, so there is no main lookup to fill it from: it loses AutoFill and
    // keeps pReadOnly. The field fill in u has a main lookup and ends the other way round, still
    // auto-fill but not read-only.
    MyField* lonelyFill = addLookup(addTable("v"), "lonely", "p", "id", "name", "", "", true);
    lonelyFill->pReadOnly = true;
    MyTable* u = addTable("u");
    addLookup(u, "main", "p", "id", "name");
    MyField* fill = addLookup(u, "fill", "p", "id", "name", "", "", true);
    fill->pReadOnly = true;

    // Has a second caption field but no first. The first becomes the parent's key "id", and the
    // second is kept as it is.
    MyField* noCaption = addLookup(t, "no_caption", "p", "id", "", "name");

    // The argument is a size in kilobytes given as text, while the field holds bytes: "100"
    // becomes 100 * 1024 = 102400.
    db->prioritizeFieldProperties("100");
    // A lookup to a missing table or field stays as it is, for the project check to refuse.
    EXPECT_EQ(orphan->ParentTable, "gone");
    EXPECT_EQ(orphan->ParentCaptionField + "|" + orphan->ParentCaptionField2 + "|" + orphan->ParentCaptionSeparator, "x|y|-");
    EXPECT_TRUE(orphan->AutoFill);
    EXPECT_EQ(staleCaption->ParentCaptionField, "deleted");
    EXPECT_EQ(staleCaption->ParentCaptionField2, "also_deleted");
    // An empty caption field shows the parent's key.
    EXPECT_EQ(noCaption->ParentCaptionField, "id");
    EXPECT_EQ(noCaption->ParentCaptionField2, "name");
    EXPECT_EQ(list->pLinkBehavior, 0);
    EXPECT_FALSE(list->pCheckBox);
    EXPECT_EQ(text->pLength, 0);
    EXPECT_EQ(upload->pMaxUploadSize, 102400);
    EXPECT_EQ(upload->CSValueList, "");
    EXPECT_FALSE(upload->pTextarea);
    EXPECT_FALSE(staleCaption->pCheckBox);
    EXPECT_EQ(staleCaption->CSValueList, "");
    EXPECT_FALSE(lonelyFill->AutoFill);
    EXPECT_TRUE(lonelyFill->pReadOnly);
    EXPECT_TRUE(fill->AutoFill);
    EXPECT_FALSE(fill->pReadOnly);

    // Put back to 0 so that the second call has a size to fill in, this time from 2048 kilobytes.
    upload->pMaxUploadSize = 0;
    db->prioritizeFieldProperties("2048");
    EXPECT_EQ(upload->pMaxUploadSize, 2048 * 1024);
}

TEST(ModelNormalisation, ProjectWideChecks) {
    freshProject();
    MyTable* users = addKeyedTable("users");
    MyTable* t = addKeyedTable("t");
    addLookup(t, "owner", "users", "id", "id");
    addLookup(t, "owner_fill", "users", "id", "id", "", "", true);
    addLookup(t, "lost", "nowhere", "id", "id");
    // Four values that name no usable owner: nothing, the right field in the wrong case, an
    // auto-fill field, and a lookup whose parent table does not exist. What remains valid is an
    // ordinary lookup to an existing table, spelled exactly.
    for (const char* owner : {"", "Owner", "owner_fill", "lost"}) {
        t->recordOwner = owner;
        EXPECT_FALSE(db->hasRecordOwners()) << owner;
    }
    t->recordOwner = "owner";
    EXPECT_TRUE(db->hasRecordOwners());

    EXPECT_FALSE(db->hasCalculatedFields());
    MyField* calc = addField(t, "calc", dtInt);
    calc->calculatedField = true;
    EXPECT_FALSE(db->hasCalculatedFields());  // not read-only
    calc->pReadOnly = true;
    EXPECT_TRUE(db->hasCalculatedFields());

    EXPECT_FALSE(db->hasThumbnails());
    MyField* img = addField(t, "img", dtVarChar, 40);
    // With full size chosen for both the table view and the detail view, no thumbnail is needed.
    // Clearing it for the detail view is enough for the project to have thumbnails.
    img->thumbTVFullsize = true;
    img->thumbDVFullsize = true;
    EXPECT_FALSE(db->hasThumbnails());
    img->thumbDVFullsize = false;
    EXPECT_TRUE(db->hasThumbnails());
}

TEST(ModelPlaceholder, TableViewTexts) {
    freshProject();
    MyTable* p = addKeyedTable("products");
    MyField* photo = addField(p, "photo", dtVarChar, 40);
    photo->pTableImage = true;
    MyTable* t = addKeyedTable("items");
    addField(t, "label", dtVarChar, 40);
    // Each case makes its field through a function, so the field comes into being inside the loop,
    // after the settings on photo and the product lookup further down. The fields gather in the
    // one table t, which is why each case needs a name of its own.
    struct Case { const char* what; std::function<MyField*()> make; bool selected; std::string text; };
    // pLinkBehavior 1 means no action, 2 a link through link.php and 3 a mail link; pLinkDisplay 1
    // shows an icon and 2 another field. If that other field is missing or empty, the whole text
    // is empty. The SELECT wrapper appears where no other link is made, and is left out when the
    // field is made with behaviour 1 or the caller passes true.
    std::vector<Case> cases = {
        {"int", [&] { return addField(t, "n", dtInt); }, false, "<%%SELECT%%><%%VALUE(n)%%><%%ENDSELECT%%>"},
        {"int selected", [&] { return addField(t, "n2", dtInt); }, true, "<%%VALUE(n2)%%>"},
        {"no action", [&] { auto f = addField(t, "na", dtVarChar, 5); f->pLinkBehavior = 1; return f; }, false, "<%%VALUE(na)%%>"},
        {"image, no action, thumbnail settings", [&] { auto f = addField(t, "im", dtVarChar, 40); f->pLinkBehavior = 1; f->pTableImage = true; f->thumbTVFullsize = true; return f; },
         false, "<img src=\"<%%BASE_UPLOAD_PATH%%><%%URLVALUE(im)%%>\" class=\"img-responsive img-thumbnail\">"},
        {"image, no action, no settings", [&] { auto f = addField(t, "im2", dtVarChar, 40); f->pLinkBehavior = 1; f->pTableImage = true; return f; },
         false, "<%%VALUE(im2)%%>"},
        {"image thumbnail", [&] { auto f = addField(t, "im3", dtVarChar, 40); f->pTableImage = true; return f; },
         false, "<%%SELECT%%><img src=\"thumbnail.php?i=<%%URLVALUE(im3)%%>&t=items&f=im3&v=tv\" class=\"img-thumbnail\"><%%ENDSELECT%%>"},
        {"image lightbox", [&] { auto f = addField(t, "im4", dtVarChar, 40); f->pTableImage = true; f->thumbTVZoom = true; return f; },
         false, "<a href=\"<%%BASE_UPLOAD_PATH%%><%%URLVALUE(im4)%%>\" data-lightbox=\"items-im4\"><img src=\"thumbnail.php?i=<%%URLVALUE(im4)%%>&t=items&f=im4&v=tv\" class=\"img-thumbnail\"></a>"},
        {"upload web icon", [&] { auto f = addField(t, "file", dtVarChar, 40); f->pAllowImageUpload = true; f->pLinkBehavior = 2; f->pLinkDisplay = 1; f->pUploadFileTypes = "zip|rar"; return f; },
         false, "<a href=\"link.php?t=items&f=file&i=<%%URLVALUE(id)%%>\" target=\"_blank\" title=\"<%%VALUE(file)%%>\" class=\"btn btn-default\"><i class=\"glyphicon glyphicon-lg glyphicon-folder-open text-info\"></i></a>"},
        {"web contents", [&] { auto f = addField(t, "url", dtVarChar, 40); f->pLinkBehavior = 2; return f; },
         false, "<a href=\"link.php?t=items&f=url&i=<%%URLVALUE(id)%%>\" target=\"_blank\"><%%VALUE(url)%%></a>"},
        {"web other field", [&] { auto f = addField(t, "url2", dtVarChar, 40); f->pLinkBehavior = 2; f->pLinkDisplay = 2; f->pLinkDisplayField = "label"; return f; },
         false, "<a href=\"link.php?t=items&f=url2&i=<%%URLVALUE(id)%%>\" target=\"_blank\"><%%VALUE(label)%%></a>"},
        {"web other field missing", [&] { auto f = addField(t, "url3", dtVarChar, 40); f->pLinkBehavior = 2; f->pLinkDisplay = 2; f->pLinkDisplayField = "nope"; return f; }, false, ""},
        {"date web link", [&] { auto f = addField(t, "d", dtDate); f->pLinkBehavior = 2; return f; }, false, "<%%SELECT%%><%%VALUE(d)%%><%%ENDSELECT%%>"},
        {"mail contents", [&] { auto f = addField(t, "mail", dtVarChar, 40); f->pLinkBehavior = 3; return f; },
         false, "<a href=\"mailto:<%%VALUE(mail)%%>\"><%%VALUE(mail)%%></a>"},
        {"mail icon", [&] { auto f = addField(t, "mail2", dtVarChar, 40); f->pLinkBehavior = 3; f->pLinkDisplay = 1; return f; },
         false, "<a href=\"mailto:<%%VALUE(mail2)%%>\" title=\"<%%VALUE(mail2)%%>\" class=\"btn btn-default\"><i class=\"glyphicon glyphicon-envelope text-info\"></i></a>"},
        {"mail other empty", [&] { auto f = addField(t, "mail3", dtVarChar, 40); f->pLinkBehavior = 3; f->pLinkDisplay = 2; return f; }, false, ""},
        {"map", [&] { auto f = addField(t, "map", dtText); f->embed = "googlemap"; f->embedTVWidth = 120; return f; },
         false, "<%%SELECT%%><img src=\"<%%GOOGLEMAPTHUMB(map)%%>\" style=\"max-width: 120px; \" ><%%ENDSELECT%%>"},
        {"map pinpoint", [&] { auto f = addField(t, "map2", dtText); f->embed = "googlemap_auto_pinpoint_on_insert"; return f; },
         false, "<%%SELECT%%><img src=\"<%%GOOGLEMAPTHUMBPINPOINT(map2)%%>\" style=\"\" ><%%ENDSELECT%%>"},
        {"video", [&] { auto f = addField(t, "vid", dtVarChar, 80); f->embed = "youtube"; f->embedTVHeight = 90; return f; },
         true, "<img src=\"<%%YOUTUBETHUMB(vid)%%>\" style=\"max-height: 90px; \" >"},
        {"video on a date", [&] { auto f = addField(t, "vd", dtDate); f->embed = "youtube"; return f; }, false, "<%%SELECT%%><%%VALUE(vd)%%><%%ENDSELECT%%>"},
        {"parent thumbnail", [&] { return addLookup(t, "pic", "products", "id", "photo", "", "", true); },
         false, "<%%SELECT%%><img src=\"thumbnail.php?i=<%%URLVALUE(pic)%%>&t=products&f=photo&v=tv\" class=\"img-thumbnail\"><%%ENDSELECT%%>"},
    };
    photo->thumbTVWidth = 40;
    photo->thumbTVHeight = 40;
    // Added before the loop makes pic, so that this auto-fill field has an ordinary lookup to
    // products in the same table.
    addLookup(t, "product", "products", "id", "photo");
    for (auto& c : cases) {
        MyField* f = c.make();
        EXPECT_EQ(f->TVPlaceholder(c.selected), c.text) << c.what;
    }
    MyField* pic = t->fieldByName("pic");
    // pic has no image settings of its own here; they come from photo in the parent table. Zoom
    // there turns the SELECT link into a lightbox, whose group is named after items and pic while
    // the thumbnail still asks for products and photo.
    photo->thumbTVZoom = true;
    EXPECT_EQ(pic->TVPlaceholder(), "<a href=\"<%%BASE_UPLOAD_PATH%%><%%URLVALUE(pic)%%>\" data-lightbox=\"items-pic\"><img src=\"thumbnail.php?i=<%%URLVALUE(pic)%%>&t=products&f=photo&v=tv\" class=\"img-thumbnail\"></a>");
    // Once photo is no table image, pic has nothing to show and the placeholder is empty, with no
    // fallback to the plain value.
    photo->pTableImage = false;
    EXPECT_EQ(pic->TVPlaceholder(), "");
}

// Settings read from a file keep their rows; a child gets the first row without a child table,
// and a row between others is not overwritten.
TEST(ModelParentChildren, ReadRowsAreKeptAndAChildTakesAFreeRow) {
    freshProject();
    MyTable* parent = addKeyedTable("parent");
    addLookup(addTable("A"), "p", "parent", "id", "id");
    addLookup(addTable("B"), "p", "parent", "id", "id");
    // Four rows with A in the second, leaving one free row before it and two after. B must take
    // row 0, and the size stays 4 because a free row is used before a new one is added.
    ParentChildrenSettings rows(4, std::vector<SettingsCell>(9));
    rows[1][0] = "A";
    rows[1][3] = "Kids";
    parent->setParentChildrenSettings(rows, false);
    const ParentChildrenSettings& pcs = parent->getParentChildrenSettings();
    ASSERT_EQ(pcs.size(), 4u);
    EXPECT_EQ(pcs[0][0].value_or(""), "B");
    EXPECT_EQ(pcs[1][0].value_or(""), "A");
    EXPECT_EQ(pcs[1][3].value_or(""), "Kids") << "A's row was given to B";
    // The rows left over stay unset and are not removed, so row numbers read from a file remain
    // valid.
    EXPECT_FALSE(pcs[2][0].has_value());
}

// The link above the detail view is held twice: in the list of child links and in the child's row.
// A file whose two places disagree keeps every link either one gives.
TEST(ModelParentChildren, AChildLinkedInEitherPlaceStaysLinked) {
    freshProject();
    MyTable* parent = addTable("projects");
    addKey(parent, "code");
    addLookup(addTable("tasks"), "project", "projects", "code", "code");
    addLookup(addTable("steps"), "project", "projects", "code", "code");
    ParentChildrenSettings rows(2, std::vector<SettingsCell>(9));
    rows[0][0] = "tasks"; rows[0][6] = "1";
    rows[1][0] = "steps"; rows[1][6] = "1";
    parent->lstChildrenLinks = "tasks";
    // The false matters: otherwise storing the rows would bring the list into line with the flags
    // at once, and joinChildLinks() would have no disagreement left to settle.
    parent->setParentChildrenSettings(rows, false);
    parent->joinChildLinks();
    EXPECT_TRUE(parent->hasLinkToChildTable("steps"));
    EXPECT_TRUE(parent->hasLinkToChildTable("tasks"));
    const ParentChildrenSettings& pcs = parent->getParentChildrenSettings();
    EXPECT_EQ(pcs[1][6].value_or(""), "1");
    EXPECT_EQ(pcs[0][6].value_or(""), "1");

    // The other way round: a link only in the list shows in the row.
    MyTable* other = addKeyedTable("other");
    addLookup(addTable("notes"), "o", "other", "id", "id");
    ParentChildrenSettings one(1, std::vector<SettingsCell>(9));
    // The flag says "0" while the list names the child. Storing this with the list update on would
    // drop notes from the list; joining keeps the link and raises the flag to "1".
    one[0][0] = "notes"; one[0][6] = "0";
    other->lstChildrenLinks = "notes";
    other->setParentChildrenSettings(one, false);
    other->joinChildLinks();
    EXPECT_EQ(other->getParentChildrenSettings()[0][6].value_or(""), "1");
}
