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

namespace {

// The example project opened as the designer opens it, what it says kept in `sink`; a new project
// again afterwards.
class ProjectFileExample : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(openProject(settings, std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx"));
    }
    void TearDown() override { newProject(); }

    TempDir dir;
    CapturingSink sink;
    ProjectMessagesTo messages{sink};
    ProgramSettings settings{dir / "dravona-config.xml"};
};

}  // namespace

TEST_F(ProjectFileExample, OrdersReadsAndPassesTheModelChecks) {
    EXPECT_TRUE(sink.messages.empty());
    ASSERT_EQ(db->Tables.Count(), 11);

    // Consistent options: the normalisation of the generation run finds nothing to change.
    auto before = dumpProject(*db);
    db->prioritizeFieldProperties("100");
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
}

// The copy a generation run works on holds everything the project holds, what the file does not
// keep included, points only at itself, and shares nothing that a change could reach through.
TEST_F(ProjectFileExample, TheCopyOfAProjectIsWholeAndSharesNothing) {
    MyTable* orders = db->tableByName("orders", true);
    ASSERT_TRUE(orders);
    // State the project file does not keep: pending schema changes and saved texts.
    orders->AlterSQL = "ALTER TABLE `orders` ADD `x` INT;;";
    orders->OriginalName = "old_orders";
    orders->pkChanged = true;
    db->SchemaAltered = true;
    orders->Fields.Item(2)->CaptionTemp = "saved caption";
    for (MyTable* t : {static_cast<MyTable*>(orders), db->Tables.Item(1)}) {
        t->plugins = std::make_shared<pugi::xml_document>();
        t->plugins->append_child("plugins").append_child("p").append_attribute("v") = "table";
    }
    orders->Fields.Item(3)->plugins = std::make_shared<pugi::xml_document>();
    orders->Fields.Item(3)->plugins->append_child("plugins").append_child("p").append_attribute("v") = "field";
    db->plugins = std::make_shared<pugi::xml_document>();
    db->plugins->append_child("plugins").append_child("p").append_attribute("v") = "project";

    const auto before = dumpProject(*db);
    const std::string xml = projectToXmlText(*db);
    const std::unique_ptr<MyDB> copy = db->clone();
    EXPECT_EQ(dumpProject(*copy), before);
    EXPECT_EQ(projectToXmlText(*copy), xml);

    MyTable* copyOrders = copy->tableByName("orders", true);
    ASSERT_TRUE(copyOrders);
    EXPECT_NE(copyOrders, orders);
    EXPECT_EQ(copyOrders->Fields.Item(2)->CaptionTemp, "saved caption");
    // Lookups and joins follow the copy's own tables.
    EXPECT_EQ(copyOrders->getSQLFrom(), orders->getSQLFrom());
    EXPECT_EQ(copyOrders->getParentChildrenSettings(), orders->getParentChildrenSettings());
    for (MyTable& t : copy->Tables) {
        EXPECT_EQ(t.Project, copy.get()) << t.name;
        for (MyField& f : t.Fields) EXPECT_EQ(f.Owner, &t) << t.name << "." << f.name;
    }
    // What the copy's lists take belongs to the copy.
    MyTable* added = copy->Tables.Add("", "added");
    EXPECT_EQ(added->Project, copy.get());

    // Changes to the copy, plugin elements included, leave the project as it was.
    for (MyTable& t : copy->Tables) {
        t.Caption += " changed";
        if (t.plugins) t.plugins->document_element().first_child().attribute("v") = "changed";
        for (MyField& f : t.Fields) {
            f.Caption = "changed";
            if (f.plugins) f.plugins->document_element().first_child().attribute("v") = "changed";
        }
    }
    copy->plugins->document_element().first_child().attribute("v") = "changed";
    copy->prioritizeFieldProperties("100");
    copy->DBName = "other";
    EXPECT_EQ(dumpProject(*db), before);
    EXPECT_EQ(projectToXmlText(*db), xml);
    EXPECT_EQ(db->Tables.Count(), 11);
}
