// The project editor on an offscreen screen, on a fixture of three tables with fields of every kind:
// node clicks and their pages, the look of field nodes, fills that leave the model alone, commits
// that write only what changed into the table on show, the structure commands and the close.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/InformationWindows.h"
#include "desktop/editor/FieldPage.h"
#include "desktop/editor/ProjectEditor.h"
#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/Paths.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"
#include "tests/desktop/TestApplication.h"
#include "tests/support/TestProject.h"

using namespace dravona;

namespace {

// Drives a ProjectEditor through its tree selection, its named widgets and its menu commands, then
// compares the model in db, the tree and the projectSaved flag with what the action should have
// left. The fixture class reads the project afresh before each test, so edits made in one test do
// not reach the next. Questions and addresses go to hooks that record them in asked and opened,
// and replies come from the answers queue, so no dialog waits for a user. Tree items are mostly
// looked up again by name after a structure command, because the editor may have replaced them.
const std::string fixture = std::string(DRAVONA_FIXTURES) + "/editor/editor.vnx";

// Receives the desktop messages for as long as it is in scope. The destructor sets the sink to
// null and does not put back an earlier one, so two captures must not be nested: the end of the
// inner one would leave the outer one deaf.
struct Capture : ErrorSink {
    Capture() { setDesktopMessages(this); }
    ~Capture() override { setDesktopMessages(nullptr); }
    void show(const Message& m) override { messages.push_back(m); }
    std::vector<Message> messages;
};

class ProjectEditorTest : public ::testing::Test {
protected:
    // The order matters: Qt needs its application object before the first widget, and the project
    // must be in db before showProject() fills the tree from it.
    void SetUp() override {
        testApplication();
        // The process id keeps test programs that run side by side out of each other's folder.
        // Tests within one process reuse the name in turn, since TearDown removes the folder.
        dir = std::filesystem::temp_directory_path() / ("dravona-editor-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        testSettings().setSettingsFilePath((dir / "dravona-config.xml").string());
        setInstallationFolder(std::string(DRAVONA_FIXTURES) + "/../../installation");
        db = std::make_unique<MyDB>();
        db->reset();
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, where
        // resetting the editor that was not yet built does no harm.
        ASSERT_TRUE(readXML(testSettings(), fixture, *db, desktopMessages()));
        // The flag is global and may be left false by the test before. Starting from true lets a
        // test tell that its own action changed the project.
        projectSaved = true;
        editor = std::make_unique<ProjectEditor>(testDesktop());
        // Stands in for the message box. The question is kept as "title|text", so a test can match
        // the title with rfind("...|", 0) and the text with find(). Replies are taken from the
        // front of answers; once the queue is empty the reply is No, so a question that a test did
        // not expect is declined.
        editor->ask = [this](const QString& title, const QString& text, QMessageBox::StandardButtons, QMessageBox::Icon) {
            asked.push_back((title + "|" + text).toStdString());
            QMessageBox::StandardButton a = answers.empty() ? QMessageBox::No : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            return a;
        };
        editor->openUrl = [this](const QUrl& url) { opened.push_back(url.toString().toStdString()); };
        editor->resize(1200, 800);
        editor->show();
        editor->showProject();
    }
    // The editor goes first, while its settings path and folder are still in place and while the
    // lists that its hooks write to still exist.
    void TearDown() override {
        editor.reset();
        std::filesystem::remove_all(dir);
        testSettings().setSettingsFilePath("");
        setInstallationFolder("");
    }

    // Finds a node by its exact text, case included, and returns null when the table or the field
    // is not there. It needs a project in the tree: after a completed close there is no top level
    // item to start from.
    QTreeWidgetItem* node(const std::string& table, const std::string& field = "") {
        QTreeWidgetItem* root = editor->tree()->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* t = root->child(i);
            if (t->text(0).toStdString() != table) continue;
            if (field.empty()) return t;
            for (int j = 0; j < t->childCount(); ++j)
                if (t->child(j)->text(0).toStdString() == field) return t->child(j);
        }
        return nullptr;
    }
    // A click on a node, as the user makes it.
    void click(QTreeWidgetItem* item) { editor->tree()->setCurrentItem(item); }
    // Looks a widget up by object name and type. A wrong name is reported with the name itself
    // before the null reaches the caller, which mostly dereferences it at once.
    template <class T>
    T* control(const char* name) {
        T* c = editor->findChild<T*>(name);
        EXPECT_TRUE(c) << name;
        return c;
    }
    QWidget* shownPage() { return editor->findChild<QStackedWidget*>("pages")->currentWidget(); }
    QString count() { return control<QLabel>("Label2")->text(); }
    // A list chosen by the user.
    void choose(const char* name, int index) {
        auto* c = control<QComboBox>(name);
        // Setting the index from code does not make Qt send activated(), which is kept for a
        // choice by the user, so the helper sends it itself.
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    // setText() does not send editingFinished(), which Qt sends on Return or when the box loses
    // the focus. Without the explicit signal the text would stand in the box as if the user were
    // still typing.
    void type(const char* name, const QString& text) {
        auto* l = control<QLineEdit>(name);
        l->setText(text);
        emit l->editingFinished();
    }

    std::filesystem::path dir;
    // The hooks set in SetUp capture the fixture and write to the lists declared below. Members
    // are destroyed in reverse order, so the lists would go before the editor if TearDown did not
    // reset it.
    std::unique_ptr<ProjectEditor> editor;
    std::vector<std::string> asked;
    std::vector<QMessageBox::StandardButton> answers;
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(ProjectEditorTest, NodeClicksShowTheirPageAndCounts) {
    EXPECT_EQ(shownPage()->objectName(), "picDB");
    EXPECT_EQ(count(), "3 tables in database.");
    // Level 1 is the project node; table nodes carry level 2, as the stray node in a later test
    // shows.
    EXPECT_EQ(editor->selectedNodeLevel(), 1);
    EXPECT_FALSE(editor->canMoveUp());
    EXPECT_FALSE(editor->canMoveDown());

    click(node("customers"));
    EXPECT_EQ(shownPage()->objectName(), "picTable");
    EXPECT_EQ(count(), "3 tables in database. 10 fields in selected table.");
    EXPECT_EQ(control<QLabel>("PicTable_lblName")->text(), "Table: customers");
    EXPECT_EQ(control<QLineEdit>("PicTable_txtRecordsPerPage")->text(), "25");
    // the options that hide a table's links say where it is hidden from a group of members
    for (const char* hide : {"PicTable_chkHideLinkHomepage", "PicTable_chkHideLinkNavMenu"})
        EXPECT_TRUE(control<QCheckBox>(hide)->toolTip().contains("admin area of your application")) << hide;
    // Moving is judged among the siblings: customers is the first table and can go down but not
    // up, products is the last, and total is the last field of orders.
    EXPECT_FALSE(editor->canMoveUp());
    EXPECT_TRUE(editor->canMoveDown());
    EXPECT_TRUE(control<QPushButton>("PicTable_cmdParentChildrenSettings")->isEnabled()) << "orders looks it up";

    click(node("orders", "total"));
    // The field page is found by its type and compared as a pointer, so this also proves that the
    // stack shows the very page object and not one with a similar name.
    EXPECT_EQ(shownPage(), editor->findChild<FieldPage*>());
    EXPECT_EQ(count(), "3 tables in database. 3 fields in selected table.");
    EXPECT_EQ(editor->currentField(), db->tableByName("orders")->fieldByName("total"));
    EXPECT_TRUE(editor->canMoveUp());
    EXPECT_FALSE(editor->canMoveDown());

    click(node("products"));
    EXPECT_FALSE(control<QPushButton>("PicTable_cmdParentChildrenSettings")->isEnabled());
    EXPECT_FALSE(editor->canMoveDown());
    EXPECT_TRUE(editor->tree()->isEnabled());
}

TEST_F(ProjectEditorTest, FieldNodesTakeTheirPictureAndColour) {
    // image is the picture number expected under ImageRole, and colour is compared as the enum's
    // number.
    struct Case { const char* table; const char* field; int image; NodeColour colour; };
    const Case cases[] = {
        {"customers", "id", 4, NodeColour::Normal},    {"customers", "name", 3, NodeColour::Red},
        {"customers", "photo", 6, NodeColour::Normal}, {"customers", "contract", 10, NodeColour::Normal},
        {"customers", "video", 7, NodeColour::Normal}, {"customers", "map", 8, NodeColour::Normal},
        {"customers", "active", 9, NodeColour::Normal}, {"customers", "notes", 12, NodeColour::Normal},
        {"customers", "secret", 3, NodeColour::Grey},  {"customers", "site", 3, NodeColour::Blue},
        {"orders", "customer", 5, NodeColour::Normal}, {"orders", "total", 11, NodeColour::Normal},
    };
    for (const Case& c : cases) {
        QTreeWidgetItem* n = node(c.table, c.field);
        ASSERT_TRUE(n) << c.field;
        EXPECT_EQ(n->data(0, ProjectEditor::ImageRole).toInt(), c.image) << c.field;
        EXPECT_EQ(n->data(0, Qt::UserRole + 10).toInt(), static_cast<int>(c.colour)) << c.field;
        EXPECT_FALSE(n->icon(0).isNull()) << c.field;
    }
    // The role holds the colour as a kind, while this reads the brush the tree really paints with.
    // Both are checked because either could be right without the other.
    EXPECT_EQ(node("customers", "name")->foreground(0).color(), QColor(230, 0, 0));
    EXPECT_EQ(node("customers", "site")->foreground(0).color(), QColor(0, 0, 255));
    EXPECT_EQ(editor->tree()->topLevelItem(0)->data(0, ProjectEditor::ImageRole).toInt(), 1);
    EXPECT_EQ(node("orders")->data(0, ProjectEditor::ImageRole).toInt(), 2);
}

TEST_F(ProjectEditorTest, FillingPagesLeavesTheModelAndItsSavedFlagAlone) {
    // The whole project is compared as the text of its file, so a change to any property that is
    // written there shows up, whichever page caused it.
    const std::string before = projectToXmlText(*db);
    // Selecting every node in turn fills every kind of page. The iterator stays valid only as long
    // as selecting a node does not rebuild the tree.
    for (QTreeWidgetItemIterator it(editor->tree()); *it; ++it) click(*it);
    click(editor->tree()->topLevelItem(0));
    EXPECT_TRUE(projectSaved);
    EXPECT_EQ(projectToXmlText(*db), before);
    // Stored values that no list holds exactly are shown by their meaning.
    EXPECT_EQ(control<QComboBox>("PicDB_comboCharEncoding")->currentIndex(), 2);
    // The project stores "Horizontal" and the list shows it as entry 1. The next commit test
    // expects that spelling to survive, so showing a value must not normalise it.
    EXPECT_EQ(control<QComboBox>("PicDB_comboDefaultNavMenu")->currentIndex(), 1);
    click(node("customers"));
    EXPECT_TRUE(control<QCheckBox>("PicTable_chkSortDesc")->isChecked());
    // Entry 0 stands for no sort field and is stored as 0 further down, which puts name at index
    // 2. The entry's text joins the field's name and its caption.
    EXPECT_EQ(control<QComboBox>("PicTable_comboDefaultSortField")->currentIndex(), 2);
    EXPECT_EQ(control<QComboBox>("PicTable_comboDefaultSortField")->currentText(), "name [Name]");
    EXPECT_TRUE(projectSaved);
}

TEST_F(ProjectEditorTest, DateSettingsGiveTheirPatterns) {
    // The preview uses a fixed moment. Day 31 cannot be taken for a month, and 22:15 reads
    // differently in the 12-hour form, so a mix-up of the settings is visible in the text.
    EXPECT_EQ(control<QLineEdit>("PicDB_txtDatePreview")->text(), "2022-12-31 22:15");
    EXPECT_EQ(editor->dateSettingsShown().sqlDate, "%Y-%m-%d");
    EXPECT_EQ(editor->dateSettingsShown().sqlDateTime, "%Y-%m-%d %H:%i");
    // The stored number is the list index plus one: index 1 gives DateFormat 2, and index 2 below
    // gives DateSeparator 3. Together they turn 2022-12-31 into 31.12.2022.
    choose("PicDB_comboDateFormat", 1);
    choose("PicDB_comboDateSeparator", 2);
    control<QCheckBox>("PicDB_chkTimeFormat24")->click();
    EXPECT_EQ(db->DateFormat, 2);
    EXPECT_EQ(db->DateSeparator, 3);
    // The box stands for two numbers, not a flag: ticked is 24 and unticked is 12. In the SQL
    // pattern %H becomes %h and %p is added, which matches 22:15 turning into 10:15 PM.
    EXPECT_EQ(db->TimeFormat, 12);
    EXPECT_EQ(control<QLineEdit>("PicDB_txtDatePreview")->text(), "31.12.2022 10:15 PM");
    EXPECT_EQ(editor->dateSettingsShown().sqlDate, "%d.%m.%Y");
    EXPECT_EQ(editor->dateSettingsShown().sqlDateTime, "%d.%m.%Y %h:%i %p");
    EXPECT_FALSE(projectSaved);
}

TEST_F(ProjectEditorTest, CommitsWriteOnlyWhatChangedIntoTheTableOnShow) {
    click(editor->tree()->topLevelItem(0));
    control<QCheckBox>("PicDB_chkAllowPWA")->click();
    EXPECT_EQ(db->allowPWA, control<QCheckBox>("PicDB_chkAllowPWA")->isChecked());
    EXPECT_EQ(db->CharEncoding, "utf-8") << "an unrelated click keeps a stored value the list shows differently";
    EXPECT_EQ(db->defaultNavMenu, "Horizontal");
    // The stored "utf-8" was shown at entry 2, while entry 28 stores "UTF-8" together with the MB4
    // flag. The name alone therefore cannot tell the two entries apart; the flag belongs to the
    // choice.
    choose("PicDB_comboCharEncoding", 28);
    EXPECT_EQ(db->CharEncoding, "UTF-8");
    EXPECT_TRUE(db->CharEncodingMySQLMB4);
    EXPECT_TRUE(db->CharEncodingAltered);
    // Text that is no number leaves the stored height of 120 as it was.
    type("PicDB_txtHomepagePanelHeight", "abc");
    EXPECT_EQ(db->HomepagePanelHeight, 120);
    // A fraction is rounded, not cut off: 13.5 becomes 14, where cutting would give 13.
    type("PicDB_txtHomepagePanelHeight", "13.5");
    EXPECT_EQ(db->HomepagePanelHeight, 14);

    click(node("customers"));
    // The tree's selection moves without a page change (a node whose text names another table):
    // the page still goes into the table it shows.
    {
        // With its signals blocked, the tree cannot tell the editor of the new current item. The
        // inner scope ends the blocking before the caption is edited.
        QSignalBlocker block(editor->tree());
        editor->tree()->setCurrentItem(node("orders"));
    }
    type("PicTable_txtCaption", "Clients");
    EXPECT_EQ(db->tableByName("customers")->Caption, "Clients");
    EXPECT_EQ(db->tableByName("orders")->Caption, "Orders");
    // The caption was committed without touching the sort direction, although both belong to the
    // same page.
    EXPECT_EQ(db->tableByName("customers")->defaultSortDirection, "DESC");
    // 40000 lies above the limit of 32767, so the model must keep its 25.
    type("PicTable_txtRecordsPerPage", "40000");
    EXPECT_EQ(db->tableByName("customers")->RecordsPerPage, 25);
    // Refused in its box with the reason; the page writes nothing more until it is mended.
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.back().find("Records per page must be a whole number from 1 to 32767."), std::string::npos);
    // The valid number has to come first. While the refused one stands in its box the page writes
    // nothing, and the redirect and sort field edited below would not reach the model.
    type("PicTable_txtRecordsPerPage", "25");
    type("PicTable_txtRedirectAfterInsert", "orders_view.php");
    // The redirect of customers must end up at the table's own page, not at the orders page that
    // was typed.
    EXPECT_EQ(db->tableByName("customers")->RedirectAfterInsert, "customers_view.php");
    // Without a sort field a direction has no meaning, so the box for descending order is
    // disabled.
    choose("PicTable_comboDefaultSortField", 0);
    EXPECT_FALSE(control<QCheckBox>("PicTable_chkSortDesc")->isEnabled());
    EXPECT_EQ(db->tableByName("customers")->defaultSortField, 0);
}

// A project written by hand or by another program: values longer than a line box holds by default,
// with line breaks and tabs, a data format beyond the formats list and an alignment the list does not
// offer. An unrelated click on each page (a box ticked) commits the page; what was not changed there
// comes back whole, and the project file written reads the values back as they were.
TEST_F(ProjectEditorTest, AClickOnAPageKeepsWhatItsBoxesAndListsCannotShow) {
    // A QLineEdit holds 32767 characters by default and has a single line, so the 40000
    // characters, the tab and the line break each put the text beyond what the box can give back
    // unchanged.
    const std::string longText = "Long\ttext\r\nof two lines " + std::string(40000, 'x') + " end";
    // The references look straight into the model that the pages write to. They stay good because
    // this test adds and removes no table or field.
    MyTable& customers = *db->tableByName("customers");
    MyField& name = *customers.fieldByName("name");
    customers.Caption = longText;
    customers.DetailViewLabel = longText + " label";
    db->appUrl = "https://example.com/" + std::string(33000, 'a');
    name.Caption = longText;
    name.pDefault = longText + " default";
    name.dataFormat = 250;
    name.alignmentTV = "justify";
    // Taken after the odd values are set, so that the comparison at the end covers them too.
    const std::string before = projectToXmlText(*db);
    click(node("orders"));  // the pages are filled afresh from here

    // The nodes are collected before the first click, so the test also relies on a commit that
    // leaves the tree items in place.
    struct Case {
        QTreeWidgetItem* node;
        const char* box;
    };
    for (const Case& c : {Case{editor->tree()->topLevelItem(0), "PicDB_chkAllowPWA"}, Case{node("customers"), "PicTable_chkAllowCSV"},
                          Case{node("customers", "name"), "PicField_chkHidden"}}) {
        click(c.node);
        // Reset on each round; otherwise the flag cleared by the first click would hide a later
        // page that committed nothing.
        projectSaved = true;
        control<QCheckBox>(c.box)->click();
        EXPECT_FALSE(projectSaved) << c.box << ": the click is committed";
    }
    EXPECT_EQ(customers.Caption, longText);
    EXPECT_EQ(customers.DetailViewLabel, longText + " label");
    EXPECT_EQ(db->appUrl, "https://example.com/" + std::string(33000, 'a'));
    EXPECT_EQ(name.Caption, longText);
    EXPECT_EQ(name.pDefault, longText + " default");
    EXPECT_EQ(name.dataFormat, 250);
    EXPECT_EQ(name.alignmentTV, "justify");
    EXPECT_TRUE(name.pHidden);
    // Index -1 means that the list has no entry for the stored value. A commit has to read it as
    // "not changed", or 250 and "justify" would be lost on the first click. The field page still
    // shows customers.name from the last round.
    EXPECT_EQ(control<QComboBox>("comboDataFormat")->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>("PicField_comAlignment")->currentIndex(), -1);

    // Only the three ticked boxes differ in the file written.
    db->allowPWA = !db->allowPWA;
    customers.AllowCSV = !customers.AllowCSV;
    name.pHidden = false;
    // Compared with == inside EXPECT_TRUE, so a failure does not print two project texts that hold
    // values of more than 40000 characters.
    EXPECT_TRUE(projectToXmlText(*db) == before);

    // A format and an alignment chosen by the user are stored.
    choose("comboDataFormat", 1);
    // Once the user picks an entry the index is no longer -1, and the choice replaces the value
    // the list could not show.
    choose("PicField_comAlignment", 2);
    EXPECT_EQ(name.dataFormat, 1);
    EXPECT_EQ(name.alignmentTV, "center");
}

// Each check box of the project and table pages edits its own flag and no other: a click turns it
// over; and each of the other boxes and lists writes its own property.
TEST_F(ProjectEditorTest, EachControlOfTheProjectAndTablePagesEditsItsOwnProperty) {
    // Pairs each box with the member it must edit. A box wired to a neighbour's flag fails twice
    // over: its own flag stays and another one changes.
    const std::pair<const char*, bool MyDB::*> projectFlags[] = {
        {"PicDB_chkNoMySQLEncoding", &MyDB::NoMySQLEncoding},
        {"PicDB_chkHideLogin", &MyDB::HideLogin},
        {"PicDB_chkAdminServerStatus", &MyDB::adminServerStatus},
        {"PicDB_chkAdminShowSQL", &MyDB::allowAdminShowSQL},
        {"PicDB_chkAllowPWA", &MyDB::allowPWA},
        {"PicDB_chkAdminInteractiveSQL", &MyDB::adminInteractiveSQL},
        {"PicDB_chkMultipleAdmins", &MyDB::multipleSuperAdmins},
        {"PicDB_chkCopyChildrenViaCurl", &MyDB::copyChildrenViaCurl},
        {"chkShowTechnicalDocumentationAdminArea", &MyDB::showTechnicalDocumentationAdminArea},
    };
    click(editor->tree()->topLevelItem(0));
    for (const auto& [name, member] : projectFlags) {
        std::vector<bool> expected;
        // The expected flags are read before the click, with just the entry under test turned
        // over. Comparing the names as pointers is enough, because both come from the same array.
        for (const auto& [other, m] : projectFlags) expected.push_back(other == name ? !((*db).*m) : (*db).*m);
        control<QCheckBox>(name)->click();
        std::vector<bool> now;
        for (const auto& [other, m] : projectFlags) now.push_back((*db).*m);
        EXPECT_EQ(now, expected) << name;
    }
    // This property is a bool behind a list of choices: index 1 stores true.
    choose("picDB_comboHomepageFirstTableDoubleWidth", 1);
    EXPECT_TRUE(db->HomepageFirstTableDoubleWidth);
    choose("PicDB_comboDefaultNavMenu", 0);
    EXPECT_EQ(db->defaultNavMenu, "vertical");
    type("PicDB_txtAppUrl", "https://example.com/app/");
    EXPECT_EQ(db->appUrl, "https://example.com/app/");

    const std::pair<const char*, bool MyTable::*> tableFlags[] = {
        {"PicTable_chkAllowSorting", &MyTable::AllowSorting},
        {"PicTable_chkAllowFilters", &MyTable::AllowFilters},
        {"PicTable_chkAllowCSV", &MyTable::AllowCSV},
        {"PicTable_chkAllowPrint", &MyTable::AllowPrint},
        {"PicTable_chkAllowSavingFilters", &MyTable::AllowSavingFilters},
        {"PicTable_chkHideLinkHomepage", &MyTable::HideLinkHomepage},
        {"PicTable_chkAllowMassDelete", &MyTable::AllowMassDelete},
        {"PicTable_chkFilterFirst", &MyTable::FilterFirst},
        {"PicTable_chkHideLinkNavMenu", &MyTable::HideLinkNavMenu},
        {"PicTable_chkHomepageShowCount", &MyTable::homepageShowCount},
        {"PicTable_chkAllowSelection", &MyTable::AllowSelection},
        {"PicTable_chkAllowDeleteOfParents", &MyTable::AllowDeleteOfParents},
        {"PicTable_chkAllowDVPrint", &MyTable::AllowDVPrint},
        {"PicTable_chkHideSaveNewWhenEditing", &MyTable::HideSaveNewWhenEditing},
        {"PicTable_chkEnableDVABFloating", &MyTable::enableDVABFloating},
        {"PicTable_chkAllowHomepageAddNew", &MyTable::allowHomepageAddNew},
        {"PicTable_chkSeparateDV", &MyTable::separateDV},
    };
    click(node("customers"));
    const MyTable& customers = *db->tableByName("customers");
    for (const auto& [name, member] : tableFlags) {
        std::vector<bool> expected;
        for (const auto& [other, m] : tableFlags) expected.push_back(other == name ? !(customers.*m) : customers.*m);
        // The click comes between the two snapshots. Its effect stays in the model, so the next
        // round starts from the flags this one left.
        control<QCheckBox>(name)->click();
        std::vector<bool> now;
        for (const auto& [other, m] : tableFlags) now.push_back(customers.*m);
        EXPECT_EQ(now, expected) << name;
    }
    // QuickSearch is a number behind a check box. Any value above 0 counts as on and goes to 0;
    // from 0 it goes to 1, so a stored 2 would not come back after two clicks.
    const int quick = customers.QuickSearch;
    control<QCheckBox>("PicTable_chkQuickSearch")->click();
    EXPECT_EQ(customers.QuickSearch, quick > 0 ? 0 : 1);
    type("PicTable_txtDetailViewLabel", "Client");
    EXPECT_EQ(customers.DetailViewLabel, "Client");
    EXPECT_EQ(customers.Caption, "Customers") << "the title of the table view stays";
    // The stored text is the list index minus one: entry 1 gives "0", the first field, and entry 0
    // gives "-1", no field at all.
    choose("PicTable_comboDefaultFocusField", 1);
    EXPECT_EQ(customers.autofocusField, "0");
    choose("PicTable_comboDefaultFocusField", 0);
    EXPECT_EQ(customers.autofocusField, "-1");
}

TEST_F(ProjectEditorTest, StructureCommandsReachTheModelAndTheTree) {
    // Gives the project a date of last generation. The closing test does the same before it
    // expects pending schema changes.
    db->LastGenDate = "2024-01-01 1:00:00";
    click(node("orders"));
    editor->miFieldsNew();
    MyTable* orders = db->tableByName("orders");
    ASSERT_TRUE(orders->fieldByName("field1"));
    EXPECT_EQ(editor->tree()->currentItem(), node("orders", "field1"));
    EXPECT_NE(orders->AlterSQL.find("ADD `field1`"), std::string::npos);
    // Renaming works on the node that miFieldsNew() left selected, so the two calls belong
    // together.
    EXPECT_TRUE(editor->renameSelected("email"));
    EXPECT_EQ(node("orders", "email"), editor->tree()->currentItem());
    EXPECT_TRUE(db->SchemaAltered);

    // orders had three fields, so the new one is fourth and moves up to third place.
    // fieldByOrder() counts from 1 and the tree's children from 0, hence 3 in one check and 2 in
    // the other.
    editor->miMoveUp();
    EXPECT_EQ(orders->fieldByOrder(3)->name, "email");
    EXPECT_EQ(node("orders")->child(2)->text(0), "email");
    EXPECT_EQ(editor->currentField(), orders->fieldByName("email"));

    editor->miCopy();
    // What was copied stays the same here; whether it can be pasted depends on the node selected
    // now. The project node can take no field, a table node can.
    click(editor->tree()->topLevelItem(0));
    EXPECT_FALSE(editor->canPaste()) << "a field needs a table to go to";
    click(node("products"));
    EXPECT_TRUE(editor->canPaste());
    editor->miPaste();
    ASSERT_TRUE(db->tableByName("products")->fieldByName("email"));
    EXPECT_EQ(editor->tree()->currentItem(), node("products", "email"));

    click(node("orders", "email"));
    // Two replies are queued because an empty queue answers No, which would leave the field in
    // place.
    answers = {QMessageBox::Yes, QMessageBox::Yes};
    editor->miDelete();
    EXPECT_FALSE(orders->fieldByName("email"));
    // the field was new: its column, never added, is neither added nor dropped
    EXPECT_EQ(orders->AlterSQL.find("`email`"), std::string::npos) << orders->AlterSQL;
    // The field was created as field1 and renamed before any column existed, so the earlier name
    // must have gone from the pending SQL as well.
    EXPECT_EQ(orders->AlterSQL.find("`field"), std::string::npos) << orders->AlterSQL;
    EXPECT_EQ(editor->tree()->currentItem(), node("orders"));

    click(node("customers"));
    asked.clear();
    // Deleting is refused because orders.customer looks this table up: one message names the
    // field, and the table stays.
    editor->miDelete();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("orders.customer"), std::string::npos);
    EXPECT_TRUE(db->tableByName("customers"));

    editor->miTablesNew();
    // The new table is the fourth and is named after that number.
    EXPECT_TRUE(db->tableByName("table4"));
    EXPECT_TRUE(editor->renameSelected("invoices"));
    // The caption follows the new name with a capital letter.
    EXPECT_EQ(db->tableByName("invoices")->Caption, "Invoices");
    Capture capture;
    // Differs from the existing orders only in case, and still counts as the same name. The
    // refusal goes to the message sink and not to ask, so the capture must exist before this call.
    EXPECT_FALSE(editor->renameSelected("Orders"));
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].text, "Table names must be unique");
    EXPECT_EQ(editor->tree()->currentItem()->text(0), "invoices");

    editor->miMoveToTop();
    // Tables counts from 1 while the tree's children count from 0; both checks look at the first
    // place.
    EXPECT_EQ(db->Tables.Item(1)->name, "invoices");
    EXPECT_EQ(editor->tree()->topLevelItem(0)->child(0)->text(0), "invoices");
    EXPECT_FALSE(projectSaved);

    // A table that a query still reads is deleted, and the queries are named.
    MyField& owed = *db->tableByName("customers")->Fields.Item(1);
    // The query mentions the table in its text and is not a lookup, so it does not block the
    // deletion as orders.customer did for customers.
    owed.calculatedFieldSQL = "SELECT COUNT(*) FROM `invoices` WHERE `customer`=%ID%";
    click(node("invoices"));
    asked.clear();
    answers = {QMessageBox::Yes};
    editor->miDelete();
    EXPECT_FALSE(db->tableByName("invoices"));
    // The first entry is the confirmation, answered Yes. The second is the notice about the
    // queries; the queue is empty by then, and its reply of No changes nothing.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].find("These SQL queries still mention 'invoices'. Please check them:\r\n\r\ncustomers." + owed.name),
              std::string::npos) << asked[1];
}

TEST_F(ProjectEditorTest, CsvImportGivesValidDistinctNames) {
    const auto csv = dir / "people.csv";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the import reads it.
    std::ofstream(csv) << "ID,id,\"first name\",,e-mail,e-mail\r\n1,2,3,4,5,6\r\n";
    ASSERT_TRUE(editor->importCSVFile(QString::fromStdString(csv.string())));
    // The table takes its name from the file, without the extension.
    MyTable* t = db->tableByName("people");
    ASSERT_TRUE(t);
    std::vector<std::string> names;
    for (const MyField& f : t->Fields) names.push_back(f.name);
    // Column by column: id clashes with ID because case is ignored and becomes id1, the space in
    // "first name" is dropped, the empty heading takes its position as field4, e-mail loses its
    // hyphen, and its repeat becomes email2.
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "id1", "firstname", "field4", "email", "email2"}));
    EXPECT_EQ(editor->tree()->currentItem(), node("people"));
    EXPECT_EQ(node("people")->childCount(), 6);

    // a project in Windows-1250 reads a header in its code page, as its application's CSV export writes it
    db->CharEncoding = "Windows-1250";
    const auto polish = dir / "czlonkowie.csv";
    // The literal is split after \xB3 because the next letter, e, is also a hex digit and would be
    // read as part of the escape. Binary mode writes the line ends as they stand. The separator
    // here is a semicolon, where the first file used commas.
    std::ofstream(polish, std::ios::binary) << "Imi\xEA;Nazwisko;P\xB3" "e\xE6\r\nAla;Kowalska;K\r\n";
    ASSERT_TRUE(editor->importCSVFile(QString::fromStdString(polish.string())));
    MyTable* members = db->tableByName("czlonkowie");
    ASSERT_TRUE(members);
    std::vector<std::string> captions;
    for (const MyField& f : members->Fields) captions.push_back(f.name + ":" + f.Caption);
    // Each column keeps two forms: a name reduced to plain letters and a caption with the accents,
    // converted to UTF-8. Byte EA in the file gives e in the name and C4 99 in the caption.
    EXPECT_EQ(captions, (std::vector<std::string>{"Imie:Imi\xC4\x99", "Nazwisko:Nazwisko", "Plec:P\xC5\x82" "e\xC4\x87"}));
}

TEST_F(ProjectEditorTest, DocumentationPreviewRunsNoScript) {
    auto* preview = control<QTextBrowser>("webTechnicalDocumentationApp");
    EXPECT_EQ(preview->toPlainText().trimmed(), "Bold notes");
    EXPECT_EQ(preview->document()->toPlainText().indexOf("document.title"), -1);
    // Stands in for the window where the text is edited. It receives the stored text and returns
    // the new one, which the command must store with its markup and show in the preview without
    // it.
    editor->editDocumentation = [](const std::string& text, const std::string& subject) {
        EXPECT_EQ(subject, "the application");
        return text + "<i>more</i>";
    };
    editor->miTechDoc();
    EXPECT_NE(db->technicalDocumentationApp.find("<i>more</i>"), std::string::npos);
    EXPECT_FALSE(projectSaved);
    EXPECT_NE(preview->toPlainText().indexOf("more"), -1);
}

TEST_F(ProjectEditorTest, OnlyWebAddressesAndRealFoldersAreOpened) {
    // An address that is not opened is told, an empty one too.
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "", "example.com"}) {
        db->appUrl = bad;
        asked.clear();
        editor->miOpenInBrowser();
        ASSERT_EQ(asked.size(), 1u) << bad;
        // *bad is the first character, which is zero for the empty address; that case has a
        // message of its own.
        EXPECT_NE(asked[0].find(*bad ? "it must begin with http:// or https://" : "Please enter your application's address first"),
                  std::string::npos) << asked[0];
    }
    asked.clear();
    // The spaces around the address are trimmed before the check and do not reach the address
    // opened.
    db->appUrl = " https://example.com/app ";
    editor->miOpenInBrowser();
    db->OutputFolder = (dir / "missing").string();
    // A folder that does not exist is passed over in silence. It adds nothing to opened, which
    // ends with two entries, and nothing to asked.
    editor->miViewFiles();
    db->OutputFolder = dir.string();
    editor->miViewFiles();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://example.com/app");
    // The folder's full path depends on the machine, so just the scheme is compared.
    EXPECT_EQ(opened[1].rfind("file://", 0), 0u);
    EXPECT_TRUE(asked.empty());
}

TEST_F(ProjectEditorTest, ClosingWithPendingChangesAsksAndCancelKeepsEverything) {
    db->LastGenDate = "2024-01-01 1:00:00";
    click(node("orders"));
    editor->miFieldsNew();
    ASSERT_TRUE(db->SchemaAltered);
    const std::string before = projectToXmlText(*db);
    // Cancel at the first question ends the close before the one about saving is reached, and the
    // project stays as it was, pending changes included.
    answers = {QMessageBox::Cancel};
    EXPECT_FALSE(editor->queryClose());
    EXPECT_TRUE(editor->unloadCanceled);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("Table/field changes not applied to your application|", 0), 0u);
    EXPECT_EQ(projectToXmlText(*db), before);
    EXPECT_EQ(db->DBName, "editor_app");

    asked.clear();
    // No leaves the schema changes unapplied and goes on to the question about saving, where
    // Cancel must still stop the close.
    answers = {QMessageBox::No, QMessageBox::Cancel};
    EXPECT_FALSE(editor->queryClose());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].find("Do you want to save changes to the current project before exit?"), std::string::npos);
    EXPECT_EQ(db->DBName, "editor_app");

    bool saveAsked = false;
    // The editor emits a request and does not save by itself. The handler takes the part of the
    // one who saves, and sets the flag that says it was done.
    QObject::connect(editor.get(), &ProjectEditor::saveRequested, [&] { saveAsked = true; projectSaved = true; });
    answers = {QMessageBox::No, QMessageBox::Yes};
    EXPECT_TRUE(editor->queryClose());
    EXPECT_TRUE(saveAsked);
    // A close that goes through empties both the model and the tree, so node() cannot be used from
    // here on.
    EXPECT_EQ(db->DBName, "");
    EXPECT_EQ(editor->tree()->topLevelItemCount(), 0);
}

TEST_F(ProjectEditorTest, ANodeWhoseObjectIsGoneLeavesTheEditorUsable) {
    click(node("customers"));
    // The node says it is a table, but no table of that name is in the model. The tree owns it
    // through its parent, so it needs no delete.
    auto* stray = new QTreeWidgetItem(editor->tree()->topLevelItem(0), QStringList("ghost"));
    stray->setData(0, ProjectEditor::LevelRole, 2);
    click(stray);
    EXPECT_TRUE(editor->tree()->isEnabled());
    // The page of the last real table stays on show, and the edit below goes to that table
    // although the ghost is the current node.
    EXPECT_EQ(shownPage()->objectName(), "picTable");
    type("PicTable_txtCaption", "Still here");
    EXPECT_EQ(db->tableByName("customers")->Caption, "Still here");
}

TEST_F(ProjectEditorTest, SearchFindsTheNextNameAndWrapsAround) {
    // The search ignores case, matches inside names and starts after the current node. "ID"
    // therefore finds customers.id, then video, which contains "id", then orders.id, and then
    // begins again at the top.
    EXPECT_TRUE(editor->searchTree("ID"));
    EXPECT_EQ(editor->tree()->currentItem(), node("customers", "id"));
    EXPECT_TRUE(editor->searchTree("ID"));
    EXPECT_EQ(editor->tree()->currentItem(), node("customers", "video"));
    EXPECT_TRUE(editor->searchTree("ID"));
    EXPECT_EQ(editor->tree()->currentItem(), node("orders", "id"));
    EXPECT_TRUE(editor->searchTree("ID"));
    EXPECT_EQ(editor->tree()->currentItem(), node("customers", "id"));
    // The question mark stands for one character, so "c?de" finds code.
    EXPECT_TRUE(editor->searchTree("c?de"));
    EXPECT_EQ(editor->tree()->currentItem(), node("products", "code"));
    // The project's own name is not among the names searched.
    EXPECT_FALSE(editor->searchTree("editor_app"));
    Capture capture;
    // The unclosed bracket makes the pattern invalid: one message is shown and the search reports
    // failure.
    EXPECT_FALSE(editor->searchTree("[ab"));
    EXPECT_EQ(capture.messages.size(), 1u);
    click(node("customers", "site"));
    // From a field, paging goes field by field across tables and passes over the table nodes: site
    // is the last field of customers, and the next stop is orders.id.
    editor->miPageDown();
    EXPECT_EQ(editor->tree()->currentItem(), node("orders", "id"));
    editor->miPageUp();
    EXPECT_EQ(editor->tree()->currentItem(), node("customers", "site"));
}

TEST_F(ProjectEditorTest, PagingKeepsTheFocusOnThePageControl) {
    // Qt gives the focus to a widget in the active window, so the window is activated first and
    // the events are processed before the focus is read.
    editor->activateWindow();
    click(node("customers"));
    auto* caption = control<QLineEdit>("PicTable_txtCaption");
    caption->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), caption);
    editor->miPageDown();
    EXPECT_EQ(editor->tree()->currentItem(), node("orders"));
    // All tables share one page and its boxes. The same QLineEdit is filled again with the next
    // table, which is why the focus can stay in it.
    EXPECT_EQ(caption->text(), "Orders");
    EXPECT_EQ(QApplication::focusWidget(), caption);
    editor->miPageUp();
    editor->miPageUp();
    EXPECT_EQ(editor->tree()->currentItem(), node("customers")) << "nothing above the first table";
    EXPECT_TRUE(projectSaved);
}

// Tab goes down the project and table pages as they show their controls: row after row, left to
// right within a row; no box is passed over on the way down and reached at the end.
TEST_F(ProjectEditorTest, TabGoesDownEachPageInTheOrderItShowsItsControls) {
    for (QTreeWidgetItem* item : {editor->tree()->topLevelItem(0), node("customers")}) {
        click(item);
        // Lets the layout settle; positions read before that would be those of an unfinished page.
        QApplication::processEvents();
        QWidget* page = shownPage();
        std::vector<QWidget*> stops;
        // The focus chain is a ring through the whole window, so the walk ends when it is back at
        // the page. Widgets outside the page, and those Tab would not stop at, are left out.
        for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain())
            if (page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                stops.push_back(w);
        // Guards the loop below, which would pass without checking a thing if the walk found fewer
        // than two stops.
        ASSERT_GT(stops.size(), 15u) << page->objectName().toStdString();
        for (std::size_t i = 1; i < stops.size(); ++i) {
            // Controls may sit in nested containers, so their positions are turned into the page's
            // coordinates before they are compared.
            const QRect a(stops[i - 1]->mapTo(page, QPoint()), stops[i - 1]->size());
            const QRect b(stops[i]->mapTo(page, QPoint()), stops[i]->size());
            // Half a height of tolerance for the next row. After a box at top 10 and height 20,
            // whose centre is 19, a stop at top 40 counts as below; one at top 12 passes only if
            // it lies further right.
            const bool below = b.top() >= a.center().y();
            const bool besideRight = b.top() < a.bottom() && a.top() < b.bottom() && b.left() > a.left();
            EXPECT_TRUE(below || besideRight) << page->objectName().toStdString() << ": Tab from "
                                              << stops[i - 1]->objectName().toStdString() << " goes to "
                                              << stops[i]->objectName().toStdString();
        }
    }
}

TEST_F(ProjectEditorTest, TheTreeKeepsItsWidthInTheSettings) {
    // Saved before the second editor is built, because the fixture's own editor was already made
    // without this setting.
    testSettings().saveSetting("TreeviewWidthPixels", "300");
    ProjectEditor other(testDesktop());
    other.resize(1200, 800);
    other.show();
    QApplication::processEvents();
    // value(0) gives 0 for an empty list, so a splitter without panes fails the comparison and
    // does not crash.
    EXPECT_EQ(other.findChild<QSplitter*>("ResizerBar")->sizes().value(0), 300);
}

TEST_F(ProjectEditorTest, FoldingATableOverItsSelectedFieldShowsTheTable) {
    click(node("customers", "name"));
    click(node("orders", "id"));
    // The current node is a field of orders, so folding customers hides nothing that is selected
    // and must not move the selection.
    node("customers")->setExpanded(false);
    EXPECT_EQ(editor->currentField(), db->tableByName("orders")->fieldByName("id")) << "another table's field stays";
    click(node("customers", "name"));
    // Now the folded table holds the selected field. The selection moves up to the table, and
    // currentField() is null because no field is on show.
    node("customers")->setExpanded(false);
    EXPECT_EQ(shownPage()->objectName(), "picTable");
    EXPECT_EQ(editor->currentTable(), db->tableByName("customers"));
    EXPECT_EQ(editor->currentField(), nullptr);
}

TEST_F(ProjectEditorTest, StatisticsWindowsShowTheTableOnShow) {
    click(node("orders"));
    editor->showTableStatistics();
    editor->showTableStatistics();
    QApplication::processEvents();
    int open = 0;
    InformationListWindow* shown = nullptr;
    // Looks through all windows of the application and counts just the visible ones, since a
    // window that was replaced may still exist while hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmTableStats" && w->isVisible()) ++open, shown = qobject_cast<InformationListWindow*>(w);
    EXPECT_EQ(open, 1) << "a second window replaces the first";
    ASSERT_TRUE(shown);
    EXPECT_NE(shown->windowTitle().indexOf("orders"), -1);
    // The window is not a part of the fixture, so it is closed here and cannot be counted by
    // another test.
    shown->close();
}

TEST_F(ProjectEditorTest, PageRulesFollowTheUsersClicks) {
    // The detail view in a page of its own drops the record ID from the redirect, and back.
    click(node("orders"));
    type("PicTable_txtRedirectAfterInsert", "orders_view.php?SelectedID=#ID#");
    auto* separate = control<QCheckBox>("PicTable_chkSeparateDV");
    // Starts from an unticked box whatever the project file holds, so that the next click surely
    // ticks it.
    if (separate->isChecked()) separate->click();
    separate->click();
    EXPECT_TRUE(db->tableByName("orders")->separateDV);
    EXPECT_EQ(db->tableByName("orders")->RedirectAfterInsert, "orders_view.php");
    separate->click();
    // The part that was dropped, "?SelectedID=#ID#", comes back when the box is unticked.
    EXPECT_EQ(db->tableByName("orders")->RedirectAfterInsert, "orders_view.php?SelectedID=#ID#");

    // Hiding the login shows its note once per check, never on a fill.
    click(editor->tree()->topLevelItem(0));
    asked.clear();
    auto* hide = control<QCheckBox>("PicDB_chkHideLogin");
    hide->click();
    // The second click shows the login again and adds no note, which leaves one question for the
    // two clicks.
    hide->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("Important Note!|", 0), 0u);
    EXPECT_FALSE(db->HideLogin);
    db->HideLogin = true;
    // Leaving the page and coming back makes the editor fill it again; selecting the node that is
    // already current would send no signal. The box is then ticked by the fill, and the count of
    // notes must stay at one.
    click(node("orders"));
    click(editor->tree()->topLevelItem(0));
    EXPECT_TRUE(hide->isChecked());
    EXPECT_EQ(asked.size(), 1u);
}

// The count above the tree wrapped to a second line when a table or field was selected and pushed
// the tree down a row under the pointer, so that the next click landed on the wrong field: the label
// keeps one height and the tree stays where it is, whatever is selected.
TEST_F(ProjectEditorTest, TheTreeStaysInPlaceWhateverIsSelected) {
    auto* label = control<QLabel>("Label2");
    // Processes the pending events first, so a change of layout caused by the last click is
    // already in the measured position.
    auto treeTop = [this] {
        QApplication::processEvents();
        return editor->tree()->mapTo(editor.get(), QPoint(0, 0)).y();
    };
    const int top = treeTop(), height = label->height();
    for (QTreeWidgetItem* n : {node("customers"), node("customers", "photo"), node("orders", "total"), node("products"),
                               editor->tree()->topLevelItem(0)}) {
        click(n);
        const std::string what = n->text(0).toStdString() + " selected";
        EXPECT_EQ(treeTop(), top) << what;
        EXPECT_EQ(label->height(), height) << what;
    }
    click(node("customers", "photo"));
    QApplication::processEvents();
    // Makes sure the case is the hard one: if the text fitted on one line, the checks of position
    // would prove nothing.
    ASSERT_GT(label->fontMetrics().horizontalAdvance(count()), label->width())
        << "the count of a selected field takes more than one line";
    EXPECT_EQ(treeTop(), top);
    EXPECT_EQ(label->toolTip(), count()) << "the whole count, also where the label cuts it";
}

// "1 tables in database." and "1 fields in selected table.": one table, one field.
TEST_F(ProjectEditorTest, TheCountSaysTableAndFieldForOne) {
    click(node("products"));
    EXPECT_EQ(count(), "3 tables in database. 1 field in selected table.");
    click(node("products", "code"));
    EXPECT_EQ(count(), "3 tables in database. 1 field in selected table.");
    click(node("orders"));
    EXPECT_EQ(count(), "3 tables in database. 3 fields in selected table.");

    click(editor->tree()->topLevelItem(0));
    // Counts down because removing an item shifts those after it. With three tables, products at 3
    // is kept, then 2 and 1 are removed without skipping any.
    for (long i = db->Tables.Count(); i >= 1; --i)
        if (db->Tables.Item(i)->name != "products") db->Tables.Remove(i);
    ASSERT_EQ(db->Tables.Count(), 1);
    // The tables were removed directly in the model, so the tree and the count have to be built
    // again from it.
    editor->showProject();
    EXPECT_EQ(count(), "1 table in database.");
    click(node("products", "code"));
    EXPECT_EQ(count(), "1 table in database. 1 field in selected table.");
}

// "Number of tables per row in the homepage" offered an empty first choice: it offers 1 to 4; a
// stored 0 (laid out as 1) shows as "1" and is kept until another number is chosen.
TEST_F(ProjectEditorTest, TablesPerRowOffersOneToFour) {
    auto* perRow = control<QComboBox>("PicDB_comboHomepageTablesPerRow");
    QStringList offered;
    for (int i = 0; i < perRow->count(); ++i) offered << perRow->itemText(i);
    EXPECT_EQ(offered, (QStringList{"1", "2", "3", "4"}));

    const struct {
        int stored;
        QString shown;
    } cases[] = {{0, "1"}, {1, "1"}, {2, "2"}, {4, "4"}};
    // A stored 0 and a stored 1 both show "1". Committing the untouched page must still keep the
    // 0, so the list's text cannot simply be written back.
    for (const auto& c : cases) {
        db->HomepageTablesPerRow = c.stored;
        editor->showProject();
        EXPECT_EQ(perRow->currentText(), c.shown) << "stored " << c.stored;
        EXPECT_TRUE(editor->commitOpenPage());
        EXPECT_EQ(db->HomepageTablesPerRow, c.stored) << "kept as it was";
        EXPECT_TRUE(projectSaved) << "stored " << c.stored;
    }
    db->HomepageTablesPerRow = 0;
    editor->showProject();
    // The stored number is the index plus one, so index 2 gives 3. Going back to index 0 then
    // stores a real 1 and not the earlier 0, because this time the user chose it.
    choose("PicDB_comboHomepageTablesPerRow", 2);
    EXPECT_EQ(db->HomepageTablesPerRow, 3);
    choose("PicDB_comboHomepageTablesPerRow", 0);
    EXPECT_EQ(db->HomepageTablesPerRow, 1);
    EXPECT_FALSE(projectSaved);
}
