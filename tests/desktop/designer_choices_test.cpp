// The designer does what the user asked and nothing more: a save over a file changed on disk asks,
// a rename changes a name, values a field or table can never take are refused where they were typed,
// keys reach the commands they name, and Enter in a dialog answers as its buttons say.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <deque>
#include <filesystem>
#include <fstream>

#include "desktop/Ask.h"
#include "desktop/DesktopHelpers.h"
#include "desktop/DesktopProject.h"
#include "desktop/dialogs/CustomLookupQueryDialog.h"
#include "desktop/dialogs/MapOptionsDialog.h"
#include "desktop/dialogs/ParentChildrenDialog.h"
#include "desktop/dialogs/QueryHelperDialog.h"
#include "desktop/dialogs/TimeZoneDialog.h"
#include "desktop/editor/ProjectEditor.h"
#include "desktop/frmMain.h"
#include "desktop/frmStart.h"
#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/Paths.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"
#include "tests/desktop/DesignerTest.h"
#include "tests/desktop/TestApplication.h"
#include "tests/support/TestProject.h"

namespace dravona {
namespace {

namespace fs = std::filesystem;

// The desktop's messages, kept instead of shown.
struct Shown : ErrorSink {
    std::vector<std::string> texts;
    Shown() { setDesktopMessages(this); }
    ~Shown() override { setDesktopMessages(nullptr); }
    void show(const Message& m) override { texts.push_back(m.text); }
};

class DesignerChoicesTest : public DesignerTest {
protected:
    DesignerChoicesTest() : DesignerTest("dravona-choices") {}
    // Selects the node of a field (or of a table with `field` empty) and gives the tree the focus.
    QTreeWidget* select(frmMain& main, const std::string& table, const std::string& field = "") {
        ProjectEditor* editor = main.editor();
        MyTable* t = db->tableByName(table);
        EXPECT_TRUE(t) << table;
        QTreeWidgetItem* node = field.empty() ? editor->nodeOf(t) : editor->nodeOf(t->fieldByName(field));
        EXPECT_TRUE(node) << table << "." << field;
        editor->tree()->setCurrentItem(node);
        editor->tree()->setFocus();
        QApplication::processEvents();
        return editor->tree();
    }
    static std::vector<std::string> fieldNames(const MyTable& t) {
        std::vector<std::string> names;
        for (const MyField& f : t.Fields) names.push_back(f.name);
        return names;
    }
};

// File > Save wrote over a project file that another program had changed since it was opened; the
// other change was lost. It asks now, exactly when auto-save would refuse: Cancel keeps both, Save
// As writes elsewhere, Overwrite writes; a file unchanged on disk is saved without a question. The
// status bar's word that auto-save skipped goes once the project was saved.
TEST_F(DesignerChoicesTest, SaveAsksBeforeWritingOverAFileChangedOnDisk) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main));
    qint64 now = 1000000;
    main.autoSaveClock = [&now] { return now; };
    testSettings().saveSetting("AutoSave", "1");
    testSettings().saveSetting("AutoSaveMinutes", "1");
    main.applyAutoSaveSetting();

    // Unchanged on disk: no question.
    db->Tables.Item(1)->Caption = "First change";
    projectSaved = false;
    ASSERT_TRUE(main.miFileSaveXML_Click());
    EXPECT_TRUE(questions.empty());
    EXPECT_NE(readAll(project).find("First change"), std::string::npos);

    // Another program writes the file; auto-save refuses, and so does Save until the user chooses.
    db->Tables.Item(1)->Caption = "Second change";
    projectSaved = false;
    std::ofstream(project, std::ios::app) << "<!-- written by another program -->\n";
    const std::string theirs = readAll(project);
    now += 61000;
    main.autoSaveTick();
    EXPECT_TRUE(main.statusPanel()->text().startsWith("Auto-save skipped"));
    answers = {QMessageBox::Cancel};
    EXPECT_FALSE(main.miFileSaveXML_Click());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find(project + " was changed on disk"), std::string::npos) << questions[0];
    EXPECT_EQ(readAll(project), theirs);
    EXPECT_FALSE(projectSaved);

    // Save As: the project goes to another file, the changed one stays.
    saveAs = (dir / "mine.vnx").string();
    answers = {QMessageBox::SaveAll};
    ASSERT_TRUE(main.miFileSaveXML_Click());
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(readAll(project), theirs);
    EXPECT_NE(readAll(saveAs).find("Second change"), std::string::npos);
    EXPECT_EQ(main.fileName(), saveAs);
    EXPECT_TRUE(projectSaved);
    EXPECT_FALSE(main.statusPanel()->text().startsWith("Auto-save")) << main.statusPanel()->text().toStdString();

    // The new file changed on disk too: Overwrite writes it.
    db->Tables.Item(1)->Caption = "Third change";
    projectSaved = false;
    std::ofstream(saveAs, std::ios::app) << "<!-- again -->\n";
    answers = {QMessageBox::Save};
    ASSERT_TRUE(main.miFileSaveXML_Click());
    EXPECT_EQ(questions.size(), 3u);
    EXPECT_NE(readAll(saveAs).find("Third change"), std::string::npos);
    EXPECT_EQ(readAll(saveAs).find("<!-- again -->"), std::string::npos);
    // Written by this window: the next Save asks nothing.
    db->Tables.Item(1)->Caption = "Fourth change";
    projectSaved = false;
    ASSERT_TRUE(main.miFileSaveXML_Click());
    EXPECT_EQ(questions.size(), 3u);

    // A refusal shown by auto-save goes when auto-save is switched off.
    std::ofstream(saveAs, std::ios::app) << "<!-- once more -->\n";
    db->Tables.Item(1)->Caption = "Fifth change";
    projectSaved = false;
    now += 61000;
    main.autoSaveTick();
    ASSERT_TRUE(main.statusPanel()->text().startsWith("Auto-save skipped"));
    testSettings().saveSetting("AutoSave", "0");
    main.applyAutoSaveSetting();
    EXPECT_FALSE(main.statusPanel()->text().startsWith("Auto-save")) << main.statusPanel()->text().toStdString();
}

// Renaming an existing VarChar field to a name that suits a template (unit_price, order_date,
// start_time, memo) replaced its type and options and queued a conversion of its column. A rename
// typed in the tree changes the name only.
TEST_F(DesignerChoicesTest, ARenameInTheTreeKeepsTheFieldsTypeAndOptions) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main));
    MyTable* customers = db->tableByName("customers");
    ASSERT_TRUE(customers);
    MyField* country = customers->fieldByName("country");
    ASSERT_TRUE(country);
    ASSERT_EQ(country->pDataType, dtVarChar);
    ASSERT_FALSE(country->CSValueList.empty());
    const int length = country->pLength;
    const std::string options = country->CSValueList;
    for (const char* name : {"unit_price", "order_date", "start_time", "memo"}) {
        SCOPED_TRACE(name);
        QTreeWidget* tree = select(main, "customers", country->name);
        tree->editItem(tree->currentItem());
        QLineEdit* box = nullptr;
        for (QLineEdit* e : tree->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) box = e;
        ASSERT_TRUE(box);
        box->setText(name);
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(country->name, name);
        EXPECT_EQ(country->pDataType, dtVarChar);
        EXPECT_EQ(country->pLength, length);
        EXPECT_EQ(country->CSValueList, options);
        EXPECT_EQ(customers->AlterSQL.find("VARCHAR(" + std::to_string(length) + ")") != std::string::npos, true)
            << customers->AlterSQL;
        for (const char* other : {"DECIMAL", "DATE", "TIME", "TEXT"})
            EXPECT_EQ(customers->AlterSQL.find(other), std::string::npos) << customers->AlterSQL;
    }
}

// An accented name was refused as "not alphanumeric" and the typed name thrown away: the message
// names the character and what a name may hold, and the box opens again with the typed text.
TEST_F(DesignerChoicesTest, ARefusedNameIsOfferedAgainAsTyped) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main));
    Shown messages;
    const std::vector<std::string>& shown = messages.texts;
    QTreeWidget* tree = select(main, "customers");
    const QString typed = QString::fromUtf8("client\xC3\xA8le");
    tree->editItem(tree->currentItem());
    QLineEdit* box = nullptr;
    for (QLineEdit* e : tree->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) box = e;
    ASSERT_TRUE(box);
    box->setText(typed);
    QTest::keyClick(box, Qt::Key_Return);
    // The tree takes the typed name with the events that the key queued.
    QApplication::processEvents();
    EXPECT_EQ(db->tableByName("customers") != nullptr, true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("A name cannot hold '\xC3\xA8'."), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("the digits 0 to 9 and underscores"), std::string::npos) << shown[0];
    // The name box opens again with what was typed, once the events queued behind the refusal ran.
    QApplication::processEvents();
    QLineEdit* again = nullptr;
    for (QLineEdit* e : tree->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) again = e;
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text(), typed);
}

// Ctrl+D ("Move down") did nothing while the tree had the focus: the tree's Delete key also meant
// Ctrl+D, and the two shortcuts cancelled each other. Ctrl+C and Ctrl+V did nothing either (their
// menu items are hidden). With the tree focused each key does what it names.
TEST_F(DesignerChoicesTest, TheTreesKeysReachTheirCommands) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main));
    MyTable* customers = db->tableByName("customers");
    const std::vector<std::string> before = fieldNames(*customers);
    ASSERT_GE(before.size(), 3u);
    const std::string moved = before[1];
    QTreeWidget* tree = select(main, "customers", moved);
    QTest::keyClick(tree, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(fieldNames(*customers)[2], moved);
    EXPECT_FALSE(projectSaved);
    tree = select(main, "customers", moved);
    QTest::keyClick(tree, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(fieldNames(*customers), before);
    EXPECT_TRUE(questions.empty()) << questions.front();

    // Copy and paste of a field, then of a table.
    setClipboardText("");
    tree = select(main, "customers", moved);
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    EXPECT_NE(getClipboardText().find("<name>" + moved + "</name>"), std::string::npos);
    QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(customers->fieldByName(moved + "_1")) << "the field pasted under a new name";
    const long tables = db->Tables.Count();
    tree = select(main, "customers");
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(db->Tables.Count(), tables + 1);
    EXPECT_TRUE(db->tableByName("customers_1"));

    // Delete still asks first (answered No here: nothing goes).
    questions.clear();
    tree = select(main, "customers", moved);
    QTest::keyClick(tree, Qt::Key_Delete);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("delete the field"), std::string::npos) << questions[0];
    EXPECT_TRUE(customers->fieldByName(moved));
}

// Deleting a field of a generated project asks whether its data goes too: No is the answer Enter
// gives, where it was Yes.
TEST_F(DesignerChoicesTest, DroppingAFieldsDataIsNotTheDefaultAnswer) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main));
    db->LastGenDate = "2026-01-01 10:00:00";
    setQuestionAnswerer({});
    MyTable* customers = db->tableByName("customers");
    const std::string name = fieldNames(*customers).back();
    select(main, "customers", name);
    // Each box, as it opens: its default button is noted, and Enter answers it.
    std::vector<QString> defaults;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        defaults.push_back(box->defaultButton() ? box->defaultButton()->text() : QString());
        QTest::keyClick(box, Qt::Key_Return);
    });
    watcher.start();
    main.editor()->miDelete();
    watcher.stop();
    // the third box names the lookups that showed the field (orders.customer_country shows the country)
    ASSERT_EQ(defaults.size(), 3u);
    EXPECT_TRUE(defaults[0].contains("Yes")) << "are you sure: " << defaults[0].toStdString();
    EXPECT_TRUE(defaults[1].contains("No")) << "drop the data: " << defaults[1].toStdString();
    EXPECT_FALSE(customers->fieldByName(name));
    EXPECT_EQ(customers->AlterSQL.find("DROP"), std::string::npos) << customers->AlterSQL;
}

// Deleting a field that lookups of other tables show made them show the key without a word: the
// designer now names them, and the queries that name the field, once the field is gone.
TEST_F(DesignerChoicesTest, DeletingAFieldThatLookupsShowNamesThem) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main));
    MyTable* customers = db->tableByName("customers");
    MyField* customer = db->tableByName("orders")->fieldByName("customer");
    ASSERT_EQ(customer->ParentCaptionField, "company");
    select(main, "customers", "company");
    answers = {QMessageBox::Yes};
    main.editor()->miDelete();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_FALSE(customers->fieldByName("company"));
    EXPECT_EQ(customer->ParentCaptionField, customers->getPK()->name);
    EXPECT_NE(questions[1].find("These lookup fields showed the field 'customers.company' and now show the key of "
                                "'customers' instead."),
              std::string::npos)
        << questions[1];
    EXPECT_NE(questions[1].find("\r\norders.customer"), std::string::npos) << questions[1];
    EXPECT_EQ(lastAskedButtons().buttons, QMessageBox::Ok);

    // a field nothing shows: nothing more is said
    questions.clear();
    answers = {QMessageBox::Yes};
    select(main, "customers", "phone");
    main.editor()->miDelete();
    EXPECT_EQ(questions.size(), 1u);
}

// Records per page "abc" and "0" were taken (as 10) while the box went on showing them, and "12abc",
// "1e2" and "20.5" as the number they begin with (12, 1, 20): refused in place now, the table keeps
// its number and the box its text.
TEST_F(DesignerChoicesTest, RecordsPerPageTheTableCannotShowAreRefusedInPlace) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main));
    MyTable* customers = db->tableByName("customers");
    const int kept = customers->RecordsPerPage;
    select(main, "customers");
    auto* box = main.editor()->findChild<QLineEdit*>("PicTable_txtRecordsPerPage");
    ASSERT_TRUE(box);
    for (const char* bad : {"abc", "0", "-3", "40000", "", "12abc", "1e2", "20.5"}) {
        SCOPED_TRACE(bad);
        questions.clear();
        box->setText(bad);
        EXPECT_FALSE(main.editor()->commitOpenPage());
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], "Records per page must be a whole number from 1 to 32767.");
        EXPECT_EQ(customers->RecordsPerPage, kept);
        EXPECT_EQ(box->text(), bad);
        EXPECT_TRUE(projectSaved);
    }
    // While refused, the tree stays on the table.
    QTreeWidgetItem* table = main.editor()->tree()->currentItem();
    main.editor()->tree()->setCurrentItem(main.editor()->nodeOf(db->tableByName("orders")));
    EXPECT_EQ(main.editor()->tree()->currentItem(), table);
    questions.clear();
    box->setText("25");
    EXPECT_TRUE(main.editor()->commitOpenPage());
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(customers->RecordsPerPage, 25);
    EXPECT_FALSE(projectSaved);
}

// Enter on OK (or Cancel) of the advanced lookup options fell to Reset, whose question had Yes as
// its default: a second Enter wiped the custom query. OK is the default now and asks nothing; Tab
// in the query box moves on; a changed parent table starts from the default query.
TEST_F(DesignerChoicesTest, EnterOnOKKeepsACustomLookupQuery) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main));
    MyField* lookup = nullptr;
    for (MyTable& t : db->Tables)
        for (MyField& f : t.Fields)
            if (!lookup && !f.ParentTable.empty() && !f.ParentIDField.empty()) lookup = &f;
    ASSERT_TRUE(lookup);
    const std::string custom = "SELECT `id`, 'own' FROM `" + lookup->ParentTable + "` WHERE 1 ORDER BY 2";
    lookup->useDefaultDVSQL = false;
    lookup->customDVSQL = custom;
    for (const char* button : {"cmdOK", "cmdCancel"}) {
        SCOPED_TRACE(button);
        questions.clear();
        CustomLookupQueryDialog dialog(testDesktop().open, &main);
        dialog.f = lookup;
        dialog.Update();
        dialog.show();
        dialog.activateWindow();
        QApplication::processEvents();
        auto* query = dialog.findChild<QPlainTextEdit*>("txtCustomDVSQL");
        ASSERT_TRUE(query->isEnabled());
        EXPECT_EQ(query->toPlainText().toStdString(), custom);
        // Tab moves the focus out of the query box and types nothing.
        query->setFocus();
        QTest::keyClick(query, Qt::Key_Tab);
        EXPECT_FALSE(query->hasFocus());
        EXPECT_EQ(query->toPlainText().toStdString(), custom);
        auto* b = dialog.findChild<QPushButton*>(button);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        EXPECT_TRUE(questions.empty()) << questions.front();
        EXPECT_EQ(dialog.result(), std::string(button) == "cmdOK" ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(lookup->customDVSQL, custom);
        EXPECT_FALSE(lookup->useDefaultDVSQL);
    }
    // Enter elsewhere presses OK, the default button.
    CustomLookupQueryDialog dialog(testDesktop().open, &main);
    dialog.f = lookup;
    dialog.Update();
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.findChild<QPushButton*>("cmdOK")->isDefault());
    auto* check = dialog.findChild<QCheckBox*>("chkUseDefaultQuery");
    check->setFocus();
    QTest::keyClick(check, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(lookup->customDVSQL, custom);
    EXPECT_TRUE(questions.empty());
}

// The time zone, parent/children and lookup query dialogs are confirmed by Enter on the list or a
// box, and Cancel'd by Enter on Cancel; the parent/children dialog writes nothing unless OK takes a
// change (its opening brings the settings into step with the child tables).
TEST_F(DesignerChoicesTest, EnterConfirmsTheDialogsAndCancelWritesNothing) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main));
    {
        TimeZoneDialog zone(testDesktop().open, &main);
        zone.show();
        zone.activateWindow();
        QApplication::processEvents();
        auto* list = zone.findChild<QListWidget*>("listTimeZones");
        ASSERT_TRUE(list);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(zone.result(), QDialog::Accepted);
    }
    MyTable* parent = nullptr;
    for (MyTable& t : db->Tables)
        if (!parent && !t.storedParentChildrenSettings().empty()) parent = &t;
    ASSERT_TRUE(parent);
    const std::string was = projectToXmlText(*db);
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        ParentChildrenDialog dialog(testSettings(), testDesktop().open, *parent, &main);
        dialog.show();
        dialog.activateWindow();
        QApplication::processEvents();
        auto* first = dialog.findChild<QCheckBox*>("chkDisplayTab");
        ASSERT_TRUE(first);
        if (key == Qt::Key_Escape) first->click();  // a change, then cancelled
        first->setFocus();
        QTest::keyClick(first, Qt::Key(key));
        EXPECT_EQ(dialog.result(), key == Qt::Key_Return ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(projectToXmlText(*db), was);
        EXPECT_TRUE(projectSaved);
    }
    {
        ParentChildrenDialog dialog(testSettings(), testDesktop().open, *parent, &main);
        dialog.show();
        dialog.activateWindow();
        QApplication::processEvents();
        auto* cancel = dialog.findChild<QPushButton*>("cmdCancel");
        dialog.findChild<QCheckBox*>("chkDisplayTab")->click();
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(projectToXmlText(*db), was);
    }
}

// The start dialog's six choices could not be reached by the keyboard: Tab and the arrows reach
// them, Enter takes one.
TEST_F(DesignerChoicesTest, TheStartDialogsChoicesAreReachedByKeyboard) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main));
    frmStart dialog(testSettings(), &main);
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    auto* bar = dialog.findChild<QToolBar*>("toolbarStartupActions");
    ASSERT_TRUE(bar);
    std::vector<QWidget*> reached;
    QWidget* at = QApplication::focusWidget();
    for (int n = 0; n < 20; ++n) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (at && at->parentWidget() == bar && std::find(reached.begin(), reached.end(), at) == reached.end())
            reached.push_back(at);
    }
    int enabled = 0;
    for (QAction* a : bar->actions())
        if (a->isEnabled()) ++enabled;
    EXPECT_EQ(static_cast<int>(reached.size()), enabled);
    QWidget* newProject = bar->widgetForAction(bar->findChild<QAction*>("new-vnx"));
    QWidget* help = bar->widgetForAction(bar->findChild<QAction*>("online-help"));
    help->setFocus();
    QTest::keyClick(help, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), newProject);
    QTest::keyClick(newProject, Qt::Key_Return);
    EXPECT_EQ(dialog.chosen(), frmStart::NewProject);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Ticking "Display a Google map" showed the options in a window of the size it had without them:
// captions were cut, and two options read the same. The window grows to show them whole.
TEST_F(DesignerChoicesTest, TheMapDialogGrowsToShowItsOptions) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main));
    MyField* plain = db->tableByName("customers")->fieldByName("country");
    ASSERT_TRUE(plain);
    plain->embed.clear();
    MapOptionsDialog dialog(testDesktop().open, *plain, &main);
    dialog.show();
    QApplication::processEvents();
    dialog.findChild<QCheckBox*>("chkEmbedMap")->click();
    QApplication::processEvents();
    const auto options = dialog.findChildren<QRadioButton*>();
    ASSERT_EQ(options.size(), 4);
    for (QRadioButton* option : options) {
        ASSERT_TRUE(option->isVisible());
        EXPECT_GE(option->width(), option->sizeHint().width()) << option->text().toStdString();
    }
    EXPECT_GE(dialog.height(), dialog.sizeHint().height());
    dialog.reject();
}

}  // namespace
}  // namespace dravona
