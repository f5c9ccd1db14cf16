// The example project of the installation reads and passes the model's checks.
#include <gtest/gtest.h>

#include "model/Generals.h"
#include "project/OpenProject.h"
#include "project/Settings.h"
#include "project_test_support.h"
#include "projectfile_support.h"
#include "tests/support/TestProject.h"

using namespace dravona;
using namespace dravona::testing;

TEST(ProjectFileExample, OrdersReadsAndPassesTheModelChecks) {
    TempDir dir;
    CapturingSink sink;
    setSettingsFilePath(dir / "dravona-config.xml");
    ASSERT_TRUE(openProject(std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx"));
    EXPECT_TRUE(sink.messages.empty());
    ASSERT_EQ(db->Tables.Count(), 11);

    // Consistent options: the normalisation of the generation run finds nothing to change.
    auto before = dumpProject(*db);
    db->prioritizeFieldProperties();
    EXPECT_EQ(dumpProject(*db), before);
    EXPECT_TRUE(projectSaved);

    EXPECT_TRUE(isValidName(db->DBName, true)) << checkName(db->DBName, true).nameErrorText;
    int images = 0, dates = 0;
    for (MyTable& t : db->Tables) {
        EXPECT_TRUE(isValidName(t.name)) << t.name << ": " << checkName(t.name).nameErrorText;
        EXPECT_NE(t.getPK(), nullptr) << t.name;
        for (MyField& f : t.Fields) {
            SCOPED_TRACE(t.name + "." + f.name);
            EXPECT_TRUE(isValidName(f.name)) << checkName(f.name).nameErrorText;
            EXPECT_FALSE(getFieldSQLDefinition(f, true).empty());
            images += f.is_image();
            dates += f.pDataType == dtDate || f.pDataType == dtDateTime;
            if (f.ParentTable.empty()) continue;
            ASSERT_NE(getTableByName(*db, f.ParentTable), nullptr);
            EXPECT_NE(getFieldByName(*db, f.ParentTable, f.ParentIDField), nullptr);
            EXPECT_NE(getFieldByName(*db, f.ParentTable, f.ParentCaptionField), nullptr);
            if (f.AutoFill) EXPECT_NE(mainLookupFieldOf(f), nullptr);
        }
    }
    EXPECT_GE(images, 2);
    EXPECT_GE(dates, 3);

    // Orders looks up customers (with auto-fill fields) and employees twice.
    MyTable* orders = db->tableByName("orders", true);
    ASSERT_TRUE(orders);
    EXPECT_EQ(mainLookupFieldOf(*orders->fieldByName("customer_city")), orders->fieldByName("customer"));
    EXPECT_TRUE(isFirstLookupToParent(*orders->fieldByName("customer")));
    EXPECT_EQ(orders->fieldByName("employee")->ParentTable, "employees");
    EXPECT_EQ(orders->fieldByName("approved_by")->ParentTable, "employees");
    auto children = db->tableByName("customers", true)->getChildTables();
    EXPECT_EQ(children, std::vector<std::string>{"orders"});
    setSettingsFilePath("");
    newProject();
}
