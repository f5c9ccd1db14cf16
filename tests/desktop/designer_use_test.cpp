// The designer as a user meets it: a main window with the example project, its pages, panes,
// toolbar and status bar. What changes the project must be the user's choice, and what is offered
// must follow what is selected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTableWidget>
#include <QToolButton>
#include <QHeaderView>
#include <QTreeWidget>
#include <QWheelEvent>
#include <filesystem>
#include <functional>
#include <fstream>

#include "desktop/Ask.h"
#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/DialogSupport.h"
#include "desktop/dialogs/ParentChildrenDialog.h"
#include "desktop/editor/FieldPage.h"
#include "desktop/editor/HelpPane.h"
#include "desktop/editor/ProjectEditor.h"
#include "desktop/frmMain.h"
#include "desktop/frmPreferences.h"
#include "generation/RunState.h"
#include "base/TextEscaping.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "model/MyDB.h"
#include "project/Clipboard.h"
#include "project/Paths.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"
#include "tests/desktop/DesignerTest.h"
#include "tests/desktop/OptionsDialogs.h"
#include "tests/desktop/TestApplication.h"
#include "tests/support/TestProject.h"

namespace dravona {
namespace {

namespace fs = std::filesystem;

// What a value control shows now.
QString valueOf(QWidget* w) {
    if (auto* c = qobject_cast<QComboBox*>(w)) return QString::number(c->currentIndex()) + ":" + c->currentText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->text();
    if (auto* s = qobject_cast<QAbstractSlider*>(w)) return QString::number(s->value());
    return {};
}

bool isValueControl(QWidget* w) {
    return !qobject_cast<QScrollBar*>(w) &&
           (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w));
}

// Notches of the mouse wheel over the middle of `w` (negative: towards the user).
void turnWheel(QWidget* w, int notches) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, notches < 0 ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
    }
}

class DesignerUseTest : public DesignerTest {
protected:
    DesignerUseTest() : DesignerTest("dravona-designer") {}
    static QAction* button(frmMain& main, const char* key) { return main.toolbar()->findChild<QAction*>(key); }
};

// Three notches over "Date order" used to change the saved date format, over a field's data type
// to queue column changes: a list, spin box or slider without the focus keeps its value, on every
// page and in the dialogs, and the turn scrolls the page instead.
TEST_F(DesignerUseTest, AWheelTurnOverAControlWithoutTheFocusChangesNothing) {
    frmMain main(testDesktop());
    start(main);
    ASSERT_TRUE(main.miFileSaveXML_Click());
    const std::string saved = readAll(project);
    ASSERT_FALSE(saved.empty());
    ProjectEditor* editor = main.editor();
    auto* tabs = editor->findChild<QTabWidget*>("SSTab1");
    auto* pages = editor->findChild<QStackedWidget*>("pages");
    int turned = 0;
    for (QTreeWidgetItem* node : allNodes(editor->tree())) {
        editor->tree()->setCurrentItem(node);
        editor->tree()->setFocus();
        QWidget* page = pages->currentWidget();
        const int tabCount = page == editor->findChild<FieldPage*>() ? tabs->count() : 1;
        for (int tab = 0; tab < tabCount; ++tab) {
            if (tabCount > 1) tabs->setCurrentIndex(tab);
            for (QWidget* w : page->findChildren<QWidget*>()) {
                if (!isValueControl(w) || !w->isVisible() || !w->isEnabled()) continue;
                const QString before = valueOf(w);
                for (int notches : {-3, 3, 1}) {
                    turnWheel(w, notches);
                    EXPECT_EQ(valueOf(w), before) << node->text(0).toStdString() << ": " << w->objectName().toStdString();
                }
                ++turned;
            }
        }
    }
    EXPECT_GT(turned, 100);
    EXPECT_TRUE(projectSaved);
    ASSERT_TRUE(main.miFileSaveXML_Click());
    EXPECT_EQ(readAll(project), saved);

    // The turn goes on to the page, which scrolls: shown in a window lower than the page.
    main.resize(1000, 450);
    editor->selectProjectNode();
    QApplication::processEvents();
    auto* area = editor->findChild<QScrollArea*>("Picture1");
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
    auto* order = editor->findChild<QComboBox*>("PicDB_comboDateFormat");
    const int index = order->currentIndex();
    turnWheel(order, -3);
    EXPECT_EQ(order->currentIndex(), index);
    EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the page scrolls under the wheel";

    // Given the focus by the user, the list takes the wheel as a choice.
    EXPECT_EQ(order->focusPolicy(), Qt::StrongFocus);
    main.activateWindow();
    order->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(order->hasFocus());
    turnWheel(order, index == 0 ? -1 : 1);
    EXPECT_NE(order->currentIndex(), index);

    // A dialog's lists and spin boxes alike.
    frmPreferences prefs(testSettings(), 0, &main);
    prefs.show();
    auto* prefTabs = prefs.findChild<QTabWidget*>("tbsOptions");
    int inDialog = 0;
    for (int tab = 0; tab < prefTabs->count(); ++tab) {
        prefTabs->setCurrentIndex(tab);
        for (QWidget* w : prefs.findChildren<QWidget*>()) {
            if (!isValueControl(w) || !w->isVisible() || !w->isEnabled()) continue;
            const QString before = valueOf(w);
            for (int notches : {-2, 2}) {
                turnWheel(w, notches);
                EXPECT_EQ(valueOf(w), before) << w->objectName().toStdString();
            }
            ++inDialog;
        }
    }
    EXPECT_GT(inDialog, 0);
}

// The help pane used to start at no width at all, so that F1 toggled nothing anyone could see.
TEST_F(DesignerUseTest, TheHelpPaneStartsOpenBesideThePagesAndF1TogglesItVisibly) {
    frmMain main(testDesktop());
    start(main, QSize(1600, 900));
    ProjectEditor* editor = main.editor();
    auto* help = editor->findChild<HelpPane*>();
    auto* area = editor->findChild<QScrollArea*>("Picture1");
    auto* left = editor->findChild<QWidget*>("leftColumn");
    ASSERT_TRUE(help && area && left);
    EXPECT_TRUE(help->isOpen());
    EXPECT_TRUE(help->isVisible());
    EXPECT_GE(help->width(), 300);
    EXPECT_EQ(left->width(), 250) << "the tree keeps its stored width";
    // Every page has the width it needs beside the pane.
    for (QTreeWidgetItem* node : {editor->tree()->topLevelItem(0), editor->tree()->topLevelItem(0)->child(0),
                                  editor->tree()->topLevelItem(0)->child(0)->child(1)}) {
        editor->tree()->setCurrentItem(node);
        QApplication::processEvents();
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << node->text(0).toStdString();
    }
    const int treeWidth = left->width(), pagesOpen = area->width(), helpOpen = help->width();

    editor->tree()->setFocus();
    QTest::keyClick(editor->tree(), Qt::Key_F1);
    EXPECT_FALSE(help->isOpen());
    EXPECT_LE(help->width(), help->closedWidth());
    EXPECT_EQ(area->width(), pagesOpen + helpOpen - help->width()) << "the pages take the pane's width";
    EXPECT_EQ(left->width(), treeWidth);
    EXPECT_TRUE(editor->tree()->hasFocus());
    EXPECT_EQ(testSettings().RegisteryGetSetting("HelpSectionOpen", ""), "False");

    QTest::keyClick(editor->tree(), Qt::Key_F1);
    EXPECT_TRUE(help->isOpen());
    EXPECT_GE(help->width(), 300);
    EXPECT_EQ(area->width(), pagesOpen);
    EXPECT_EQ(left->width(), treeWidth);

    // The tree's own topic, but the general one on the project's node.
    editor->tree()->setCurrentItem(editor->tree()->topLevelItem(0)->child(0));
    EXPECT_EQ(help->shownTopic(), "1");
    EXPECT_EQ(help->TextHelpTitle->text(), "The project tree");
    editor->selectProjectNode();
    EXPECT_EQ(help->shownTopic(), "help");
    // A page's controls without a topic of their own take the page's.
    editor->tree()->setCurrentItem(editor->tree()->topLevelItem(0)->child(0));
    editor->findChild<QLineEdit*>("PicTable_txtCaption")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(help->shownTopic(), "15");
}

// New field, Delete, Copy, Paste and the moves were enabled on the project's node with an empty
// clipboard; the clipboard panel stayed empty; the pages stayed with no project open.
TEST_F(DesignerUseTest, TheToolbarAndTheClipboardPanelFollowTheSelection) {
    frmMain main(testDesktop());
    start(main);
    ProjectEditor* editor = main.editor();
    setClipboardText("nothing to paste");
    auto* panel = main.statusBar()->findChild<QLabel*>("statusClipboard");
    ASSERT_TRUE(panel);
    struct Case {
        const char* table;
        const char* field;  // "" for the table itself, nullptr for the project's node
        bool fieldNew, del, copy, up, down;
    };
    const Case cases[] = {
        {nullptr, nullptr, false, false, false, false, false},
        {"customers", "", true, true, true, false, true},
        {"customers", "id", true, true, true, false, true},
        {"customers", "country", true, true, true, true, false},
        {"suppliers", "", true, true, true, true, true},
    };
    QTreeWidgetItem* root = editor->tree()->topLevelItem(0);
    auto nodeOf = [root](const char* table, const char* field) -> QTreeWidgetItem* {
        if (!table) return root;
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* t = root->child(i);
            if (t->text(0) != table) continue;
            if (!*field) return t;
            for (int j = 0; j < t->childCount(); ++j)
                if (t->child(j)->text(0) == field) return t->child(j);
        }
        return nullptr;
    };
    for (const Case& c : cases) {
        QTreeWidgetItem* node = nodeOf(c.table, c.field);
        ASSERT_TRUE(node);
        editor->tree()->setCurrentItem(node);
        main.updateCommandStates();
        const std::string where = node->text(0).toStdString();
        EXPECT_EQ(button(main, "FieldNew")->isEnabled(), c.fieldNew) << where;
        EXPECT_EQ(button(main, "TableDelete")->isEnabled(), c.del) << where;
        EXPECT_EQ(button(main, "Copy")->isEnabled(), c.copy) << where;
        EXPECT_EQ(button(main, "MoveUp")->isEnabled(), c.up) << where;
        EXPECT_EQ(button(main, "MoveDown")->isEnabled(), c.down) << where;
        EXPECT_FALSE(button(main, "Paste")->isEnabled()) << where << ": the clipboard holds neither";
        EXPECT_TRUE(button(main, "Generate")->isEnabled()) << where;
        EXPECT_TRUE(panel->text().isEmpty()) << where;
    }

    // A copied table can be pasted anywhere and is named in the status bar.
    editor->tree()->setCurrentItem(nodeOf("customers", ""));
    button(main, "Copy")->trigger();
    editor->selectProjectNode();
    main.updateCommandStates();
    EXPECT_TRUE(button(main, "Paste")->isEnabled());
    EXPECT_EQ(panel->text(), "customers");
    EXPECT_EQ(panel->toolTip(), "Table \"customers\" copied to clipboard.");
    // A copied field only where there is a table to take it.
    editor->tree()->setCurrentItem(nodeOf("customers", "city"));
    button(main, "Copy")->trigger();
    main.updateCommandStates();
    EXPECT_TRUE(button(main, "Paste")->isEnabled());
    EXPECT_EQ(panel->text(), "city");
    EXPECT_EQ(panel->toolTip(), "Field \"city\" copied to clipboard.");
    editor->selectProjectNode();
    main.updateCommandStates();
    EXPECT_FALSE(button(main, "Paste")->isEnabled());
    setClipboardText("");
    main.updateCommandStates();
    EXPECT_TRUE(panel->text().isEmpty());
    EXPECT_TRUE(panel->toolTip().isEmpty());

    // "Copy schema as markdown" of a table only for a table with fields.
    auto* tableMarkdown = main.findChild<QAction*>("miTableCopyAsMarkdown");
    editor->tree()->setCurrentItem(nodeOf("customers", ""));
    main.updateCommandStates();
    EXPECT_TRUE(tableMarkdown->isVisible());
    editor->miTablesNew();
    QApplication::processEvents();
    ASSERT_EQ(editor->selectedNodeLevel(), 2);
    ASSERT_EQ(editor->currentTable()->Fields.Count(), 0);
    main.updateCommandStates();
    EXPECT_FALSE(tableMarkdown->isVisible());

    // No project: the pages are gone and nothing of the project is offered.
    projectSaved = true;
    ASSERT_TRUE(main.closeProject());
    main.updateCommandStates();
    EXPECT_FALSE(editor->findChild<QScrollArea*>("Picture1")->isVisible());
    EXPECT_FALSE(editor->tree()->isVisible());
    for (const char* key : {"SaveProject", "ProjectProperties", "ProjectStyles", "TableNew", "FieldNew", "TableDelete",
                            "Copy", "Paste", "ToggleHighlight", "MoveDown", "MoveUp", "Generate"})
        EXPECT_FALSE(button(main, key)->isEnabled()) << key;
    EXPECT_TRUE(button(main, "NewProject")->isEnabled());
    // And with the next project they come back.
    main.miFileNew_Click();
    EXPECT_TRUE(editor->findChild<QScrollArea*>("Picture1")->isVisible());
}

// View files, Upload and Run locally showed with no output folder or no project at all, and the
// five buttons had no tooltips.
TEST_F(DesignerUseTest, TheProjectPageButtonsFollowTheOutputFolder) {
    frmMain main(testDesktop());
    start(main);
    ProjectEditor* editor = main.editor();
    auto buttonOf = [editor](const char* key) {
        return editor->findChild<QPushButton*>(QString("PicDB_toolbarGeneral_") + key);
    };
    const std::pair<const char*, const char*> tips[] = {
        {"addNewTable", "Add a new table to your project (Ctrl+T)"},
        {"generate", "Generate your web app (F5)"},
        {"viewAppFiles", "View the generated files of your app"},
        {"previewApp", "Run your app in the browser locally (Shift+F5)"},
        {"upload", "Upload your app to remote server"},
    };
    for (const auto& [key, tip] : tips) {
        ASSERT_TRUE(buttonOf(key)) << key;
        EXPECT_EQ(buttonOf(key)->toolTip(), tip);
    }
    const fs::path output = dir / "www" / "shop";
    struct Case {
        const char* what;
        std::string folder;
        bool create, underDocRoot;
        bool files, preview;
    };
    const Case cases[] = {
        {"no output folder", "", false, false, false, false},
        {"a folder not made yet", output.string(), false, true, false, true},
        {"an existing folder", output.string(), true, false, true, false},
        {"an existing folder under the web server", output.string(), true, true, true, true},
    };
    for (const Case& c : cases) {
        if (c.create) fs::create_directories(output);
        testSettings().saveSetting("LocalhostDocRoot", c.underDocRoot ? (dir / "www").string() : std::string());
        db->OutputFolder = c.folder;
        editor->selectProjectNode();
        main.updateCommandStates();
        EXPECT_EQ(!buttonOf("viewAppFiles")->isHidden(), c.files) << c.what;
        EXPECT_EQ(!buttonOf("upload")->isHidden(), c.files) << c.what;
        EXPECT_EQ(!buttonOf("previewApp")->isHidden(), c.preview) << c.what;
        EXPECT_FALSE(buttonOf("addNewTable")->isHidden());
        EXPECT_FALSE(buttonOf("generate")->isHidden());
    }
    projectSaved = true;
    ASSERT_TRUE(main.closeProject());
    main.updateCommandStates();
    for (const char* key : {"viewAppFiles", "upload", "previewApp"}) EXPECT_TRUE(buttonOf(key)->isHidden()) << key;
}

// The first Ctrl+S after a new project from the start dialog did nothing: the main window was not
// The help pane's pictures were blank: the installation had none. The topics of the choices that
// change how a field looks on the form show a picture of it, and every picture belongs to a topic
// of the help file (or is a layout preview of the layout dialog).
TEST_F(DesignerUseTest, TheHelpPaneShowsTheInstallationsPictures) {
    frmMain main(testDesktop());
    start(main);
    auto* help = main.findChild<HelpPane*>("helpPane");
    ASSERT_TRUE(help);
    for (const char* topic : {"opListDropDown", "opListRadio", "opListMultiBox", "opListQuickList", "lookupRadio", "chkbox",
                              "textarea", "htmlarea", "media_option_image", "media_option_file", "media_option_map",
                              "media_option_youtube", "media_option_link"}) {
        help->loadHelp(topic);
        EXPECT_EQ(help->shownTopic().toStdString(), topic);
        EXPECT_FALSE(help->helpImage->isHidden()) << topic;
        EXPECT_FALSE(help->helpImage->pixmap().isNull()) << topic;
    }
    help->loadHelp("22");
    EXPECT_TRUE(help->helpImage->isHidden()) << "a topic without a picture shows none";
    const std::string helpText = readAll(std::string(DRAVONA_INSTALLATION) + "/con_help");
    for (const auto& e : fs::directory_iterator(std::string(DRAVONA_INSTALLATION) + "/helpImages")) {
        const std::string id = e.path().stem().string();
        EXPECT_TRUE(id.rfind("tvt-", 0) == 0 || helpText.find("\n" + id + ",") != std::string::npos ||
                    helpText.rfind(id + ",", 0) == 0)
            << e.path().filename() << " is the picture of no topic";
    }
    projectSaved = true;
}

// A required field pasted into another table stayed black in the tree until the tree was drawn
// again: the pasted node has the colour of what it is at once, selected or not.
TEST_F(DesignerUseTest, APastedRequiredFieldIsRedInTheTreeAtOnce) {
    frmMain main(testDesktop());
    start(main);
    ProjectEditor* editor = main.editor();
    auto table = [&](const char* name) -> QTreeWidgetItem* {
        QTreeWidgetItem* root = editor->tree()->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == name) return root->child(i);
        return nullptr;
    };
    auto fieldNode = [&](const char* t, const char* f) -> QTreeWidgetItem* {
        QTreeWidgetItem* n = table(t);
        for (int i = 0; n && i < n->childCount(); ++i)
            if (n->child(i)->text(0) == f) return n->child(i);
        return nullptr;
    };
    ASSERT_TRUE(db->tableByName("customers")->fieldByName("company")->is_required(false));
    const QColor red = fieldNode("customers", "company")->foreground(0).color();
    editor->tree()->setCurrentItem(fieldNode("customers", "company"));
    editor->miCopy();
    editor->tree()->setCurrentItem(table("shippers"));
    editor->miPaste();
    QApplication::processEvents();
    QTreeWidgetItem* pasted = fieldNode("shippers", "company");
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->foreground(0).color(), red);
    editor->tree()->setCurrentItem(table("shippers"));
    QApplication::processEvents();
    EXPECT_EQ(fieldNode("shippers", "company")->foreground(0).color(), red) << "not selected";
    // Pasted with a field of the table selected, and into the table it came from.
    editor->tree()->setCurrentItem(fieldNode("suppliers", "id"));
    editor->miPaste();
    QApplication::processEvents();
    ASSERT_TRUE(fieldNode("suppliers", "company"));
    EXPECT_EQ(fieldNode("suppliers", "company")->foreground(0).color(), red);
    editor->tree()->setCurrentItem(fieldNode("customers", "contact"));
    editor->miPaste();
    QApplication::processEvents();
    ASSERT_TRUE(fieldNode("customers", "company1") || fieldNode("customers", "company_1"));
    EXPECT_EQ((fieldNode("customers", "company1") ? fieldNode("customers", "company1") : fieldNode("customers", "company_1"))
                  ->foreground(0).color(), red);
    projectSaved = true;
}

// A table pasted into a project without its lookups' parent tables quietly turned them into plain
// fields showing Min 0 and Max 0 (the file gave 0 and 4294967295 back): one message names every
// lookup made plain, and the field page shows the limits the file holds.
TEST_F(DesignerUseTest, ATablePastedWithoutItsParentsSaysWhichLookupsBecamePlainFields) {
    frmMain main(testDesktop());
    start(main);
    ProjectEditor* editor = main.editor();
    std::string copied = tableClipboardText(*db->tableByName("products"));
    for (const char* parent : {"suppliers", "categories"})
        copied = replaceAll(copied, std::string("<parentTable>") + parent + "</parentTable>",
                              std::string("<parentTable>old_") + parent + "</parentTable>");
    setClipboardText(copied);
    questions.clear();
    editor->miPaste();
    QApplication::processEvents();
    ASSERT_EQ(questions.size(), 1u);
    for (const char* part : {"supplier (looked up old_suppliers)", "category (looked up old_categories)",
                             "category_picture (looked up old_categories)", "the table products"})
        EXPECT_NE(questions[0].find(part), std::string::npos) << part << " in " << questions[0];
    MyTable* pasted = db->Tables.Item(db->Tables.Count());
    ASSERT_NE(pasted->name, "products");
    const MyField& supplier = *pasted->fieldByName("supplier");
    QTreeWidgetItem* root = editor->tree()->topLevelItem(0);
    QTreeWidgetItem* node = nullptr;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0).toStdString() == pasted->name)
            for (int j = 0; j < root->child(i)->childCount(); ++j)
                if (root->child(i)->child(j)->text(0) == "supplier") node = root->child(i)->child(j);
    ASSERT_TRUE(node);
    editor->tree()->setCurrentItem(node);
    QApplication::processEvents();
    auto* max = editor->findChild<QLineEdit*>("PicField_txtMaxValue");
    EXPECT_NE(max->text(), "0");
    EXPECT_EQ(max->text().toStdString(), modeltext::formatDouble(dataTypeMaxValue(supplier.pDataType, supplier.columnUnsigned(), supplier.pLength)));
    projectSaved = true;
}

// Ctrl+U and Ctrl+D sat on hidden menu entries and did nothing: they move the selected field (and
// a table) as the toolbar's arrows do, and so do the hidden entries when triggered.
TEST_F(DesignerUseTest, CtrlUAndCtrlDMoveTheSelection) {
    frmMain main(testDesktop());
    start(main);
    ProjectEditor* editor = main.editor();
    // The tree is built anew after a move: its nodes are looked up each time.
    auto table = [&](int i) { return editor->tree()->topLevelItem(0)->child(i); };
    auto fields = [&] {
        QStringList names;
        for (int i = 0; i < 4; ++i) names << table(0)->child(i)->text(0);
        return names.join(' ').toStdString();
    };
    ASSERT_EQ(table(0)->text(0), "customers");
    ASSERT_EQ(fields(), "id company contact email");
    editor->tree()->setCurrentItem(table(0)->child(2));
    editor->tree()->setFocus();
    const auto press = [&](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier); };
    press(Qt::Key_U);
    EXPECT_EQ(fields(), "id contact company email");
    EXPECT_EQ(editor->tree()->currentItem()->text(0), "contact");
    press(Qt::Key_D);
    press(Qt::Key_D);
    EXPECT_EQ(fields(), "id company email contact");
    main.findChild<QAction*>("miFieldsMoveUp")->trigger();
    EXPECT_EQ(fields(), "id company contact email");
    editor->tree()->setCurrentItem(table(1));
    editor->tree()->setFocus();
    press(Qt::Key_U);
    EXPECT_EQ(table(0)->text(0), "employees") << "the table moved up";
    projectSaved = true;
}

// the active one when the dialog had gone.
TEST_F(DesignerUseTest, TheFirstCtrlSAfterANewProjectSavesIt) {
    testSettings().saveSetting("No Startup", "0");
    frmMain main(testDesktop());
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmStart" && w->isVisible())
                w->findChild<QToolBar*>("toolbarStartupActions")->findChild<QAction*>("new-vnx")->trigger();
    });
    ASSERT_TRUE(main.startUp());
    QApplication::processEvents();
    ASSERT_TRUE(db && !db->DBName.empty());
    EXPECT_TRUE(main.isActiveWindow());
    saveAs = (dir / "fresh.vnx").string();
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &main, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(fs::exists(saveAs));
    EXPECT_EQ(main.fileName(), saveAs);
    EXPECT_TRUE(projectSaved);
}

// The first start opened an 800 by 600 window where the window system does not maximize, with
// its page cut off: the window takes the whole screen then, maximized or not.
TEST_F(DesignerUseTest, TheFirstWindowTakesTheScreen) {
    frmMain main(testDesktop());
    ASSERT_TRUE(main.startUp());
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(main.isMaximized());
    EXPECT_EQ(main.normalGeometry().size(), screen.size());
    // A normal placement stored by the user is kept as it is.
    main.showNormal();
    main.setGeometry(20, 30, 500, 400);
    QApplication::processEvents();
    EXPECT_EQ(testSettings().RegisteryGetSetting("window.width", ""), "500");
}

// Tab in a Description box wrote a tab into the description instead of moving on.
TEST_F(DesignerUseTest, TabInADescriptionBoxMovesOn) {
    frmMain main(testDesktop());
    start(main);
    ProjectEditor* editor = main.editor();
    QTreeWidgetItem* customers = editor->tree()->topLevelItem(0)->child(0);
    const std::pair<QTreeWidgetItem*, const char*> cases[] = {
        {customers, "PicTable_txtDescription"},
        {customers->child(1), "PicField_txtDescription"},
    };
    for (const auto& [node, name] : cases) {
        editor->tree()->setCurrentItem(node);
        auto* box = editor->findChild<QPlainTextEdit*>(name);
        ASSERT_TRUE(box) << name;
        box->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(box->hasFocus()) << name;
        const QString before = box->toPlainText();
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_FALSE(box->hasFocus()) << name;
        EXPECT_EQ(box->toPlainText(), before) << name;
    }
}

// The table tips window could not be opened: its button shows beside a table without a primary
// key, and its suggestion gives the table one.
TEST_F(DesignerUseTest, TheTableTipsWindowOpensForATableWithoutAKey) {
    frmMain main(testDesktop());
    start(main);
    ProjectEditor* editor = main.editor();
    auto* tips = editor->findChild<QToolButton*>("cmdTableTips");
    ASSERT_TRUE(tips);
    editor->tree()->setCurrentItem(editor->tree()->topLevelItem(0)->child(0));
    EXPECT_TRUE(tips->isHidden()) << "customers has its key";
    editor->miTablesNew();
    QApplication::processEvents();
    MyTable* table = editor->currentTable();
    ASSERT_TRUE(table);
    editor->tree()->setCurrentItem(editor->nodeOf(table));
    EXPECT_FALSE(tips->isHidden());
    EXPECT_EQ(tips->toolTip(), "Click to see helpful suggestions for this table");
    QString title;
    QTimer::singleShot(0, [&title] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmTableTips" && w->isVisible()) {
                title = w->windowTitle();
                w->findChild<QPushButton*>("cmdSuggestion")->click();
            }
    });
    tips->click();
    EXPECT_EQ(title, QString::fromStdString("Suggestions/tips for the " + table->name + " table"));
    ASSERT_TRUE(table->getPK());
    EXPECT_EQ(table->Fields.Item(1)->name, table->getPK()->name) << "the key comes first";
    EXPECT_FALSE(projectSaved);
    editor->tree()->setCurrentItem(editor->nodeOf(table));
    EXPECT_TRUE(tips->isHidden());
}

// The parent/children dialog cut its grid and its heading short.
TEST_F(DesignerUseTest, TheParentChildrenDialogShowsItsGridAndHeadingWhole) {
    frmMain main(testDesktop());
    start(main);
    for (const char* stored : {"", "200"}) {
        testSettings().saveSetting("parent_children_settings_width", stored);
        ParentChildrenDialog dialog(testSettings(), testDesktop().open, *db->tableByName("customers"), &main);
        dialog.show();
        QApplication::processEvents();
        auto* grid = dialog.findChild<QTableWidget*>("flexChildrenTables");
        auto* heading = dialog.findChild<QLabel*>("lblParentTable");
        ASSERT_TRUE(grid && heading);
        ASSERT_GT(grid->rowCount(), 0);
        EXPECT_GE(grid->viewport()->width(), grid->horizontalHeader()->length()) << "width stored: " << stored;
        EXPECT_GE(heading->width(), heading->sizeHint().width()) << "width stored: " << stored;
        EXPECT_GE(heading->height(), heading->sizeHint().height()) << "width stored: " << stored;
        dialog.reject();
    }
}

// OK pressed in an options dialog without a change changes nothing: every options dialog of every
// field of the example (link, image, file upload, map, video, the lookup's own query) and of every
// table (template, groups, parent/children, icon) and the project's time zone, each accepted as it
// opens; the project stays as it was after each, and the saved file byte for byte.
TEST_F(DesignerUseTest, EveryOptionsDialogAcceptedWithoutAChangeKeepsTheProject) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main));
    ASSERT_TRUE(main.miFileSaveXML_Click());
    const std::string saved = readAll(project);
    OpenedProject& open = testDesktop().open;
    int dialogs = 0;
    // Opens a dialog, presses its OK as it shows, and finds the project as it was.
    auto acceptAsShown = [&](const std::function<QDialog*()>& make, const std::string& what) {
        const std::string was = projectToXmlText(*open.db);
        QPointer<QDialog> d = make();
        ASSERT_NE(d, nullptr) << what;
        if (!d->isVisible()) d->show();
        QApplication::processEvents();
        QPushButton* ok = okButtonOf(d);
        ASSERT_NE(ok, nullptr) << "no OK in " << what;
        ok->click();
        QApplication::processEvents();
        ++dialogs;
        const std::string now = projectToXmlText(*open.db);
        EXPECT_TRUE(now == was) << what << ": " << difference(was, now);
        EXPECT_TRUE(projectSaved) << what;
        projectSaved = true;
        if (d) delete d.data();
    };
    forEachOptionsDialog(testSettings(), open, &main, acceptAsShown);
    EXPECT_GT(dialogs, 400);
    ASSERT_TRUE(main.miFileSaveXML_Click());
    EXPECT_TRUE(readAll(project) == saved) << difference(saved, readAll(project));
}

// Preferences offered auto-save and stored neither the box nor the interval, and nothing saved.
// Now, on the test's own clock: ticked with one minute, the setting is stored and shown again;
// a changed project is saved once the minute has passed (not before), a saved one is left alone,
// and a file changed on disk since it was opened is not written over (the status bar says why).
TEST_F(DesignerUseTest, AutoSaveStoresItsSettingAndSavesAChangedProjectEveryInterval) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main));
    qint64 now = 1000000;
    main.autoSaveClock = [&now] { return now; };
    {
        frmPreferences prefs(testSettings(), 0, &main);
        prefs.findChild<QCheckBox*>("chkAutoSave")->setChecked(true);
        prefs.findChild<QLineEdit*>("txtAutoSaveMinutes")->setText("1");
        prefs.cmdOK_Click();
    }
    EXPECT_EQ(testSettings().setting("AutoSave", retrieveValueOnly), "1");
    EXPECT_EQ(testSettings().setting("AutoSaveMinutes", retrieveValueOnly), "1");
    {
        frmPreferences prefs(testSettings(), 0, &main);
        EXPECT_TRUE(prefs.findChild<QCheckBox*>("chkAutoSave")->isChecked());
        EXPECT_EQ(prefs.findChild<QLineEdit*>("txtAutoSaveMinutes")->text(), "1");
    }
    const std::string original = readAll(project);
    db->Tables.Item(1)->Caption = "Renamed by the auto-save test";
    projectSaved = false;
    now += 59000;
    main.autoSaveTick();
    EXPECT_EQ(readAll(project), original) << "saved before the minute was over";
    now += 2000;
    main.autoSaveTick();
    EXPECT_NE(readAll(project).find("Renamed by the auto-save test"), std::string::npos);
    EXPECT_TRUE(projectSaved);
    EXPECT_TRUE(main.statusPanel()->text().startsWith("Auto-saved"));

    // Changed on disk by someone else: kept, and the status bar says so.
    db->Tables.Item(1)->Caption = "Second change";
    projectSaved = false;
    std::ofstream(project, std::ios::app) << "<!-- written by another program -->\n";
    const std::string onDisk = readAll(project);
    now += 61000;
    main.autoSaveTick();
    EXPECT_EQ(readAll(project), onDisk);
    EXPECT_FALSE(projectSaved);
    EXPECT_TRUE(main.statusPanel()->text().contains("changed on disk")) << main.statusPanel()->text().toStdString();

    // Unticked: nothing is saved any more. (File > Save over the file changed on disk asks first:
    // answered Overwrite here.)
    setQuestionAnswerer([this](const QString& text) {
        questions.push_back(text.toStdString());
        return QMessageBox::Save;
    });
    ASSERT_TRUE(main.miFileSaveXML_Click());
    EXPECT_NE(questions.back().find("was changed on disk"), std::string::npos);
    setQuestionAnswerer([this](const QString& text) {
        questions.push_back(text.toStdString());
        return QMessageBox::No;
    });
    db->Tables.Item(1)->Caption = "Third change";
    projectSaved = false;
    const std::string saved = readAll(project);
    testSettings().saveSetting("AutoSave", "0");
    main.applyAutoSaveSetting();
    now += 600000;
    main.autoSaveTick();
    EXPECT_EQ(readAll(project), saved);
}

// Keys typed on the tree never start renaming a node: printable keys ('*', letters, digits) typed
// after a click on the node already selected cancel the rename that click would open, and every
// name stays as it was; a click on the selected node of the focused tree, left alone, still opens
// the rename, and F2 opens it at once.
TEST_F(DesignerUseTest, TypingOnTheTreeRenamesNothing) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(start(main));
    QTreeWidget* tree = main.editor()->findChild<QTreeWidget*>("TreeView1");
    ASSERT_NE(tree, nullptr);
    auto editing = [tree] {
        for (QLineEdit* e : tree->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return true;
        return false;
    };
    // Timers of one thread fire in the order of their deadlines: once this one fired, a rename
    // that the click had scheduled would have opened.
    auto waitPastTheRenameDelay = [] {
        bool fired = false;
        QTimer::singleShot(QApplication::doubleClickInterval() * 2, [&fired] { fired = true; });
        EXPECT_TRUE(QTest::qWaitFor([&fired] { return fired; }, 10000));
    };
    std::vector<QString> names;
    for (QTreeWidgetItem* n : allNodes(tree)) names.push_back(n->text(0));
    for (QTreeWidgetItem* n : {tree->topLevelItem(0), tree->topLevelItem(0)->child(0)}) {
        tree->setCurrentItem(n);
        tree->setFocus();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(n).center());
        for (const char* keys : {"*", "x", "7"}) {
            QTest::keyClicks(tree, keys);
            EXPECT_FALSE(editing()) << keys;
        }
        waitPastTheRenameDelay();
        EXPECT_FALSE(editing());
        QTest::keyClicks(tree, "zz");
        EXPECT_FALSE(editing());
    }
    std::vector<QString> after;
    for (QTreeWidgetItem* n : allNodes(tree)) after.push_back(n->text(0));
    EXPECT_EQ(after, names);
    EXPECT_EQ(db->DBName, names[0].toStdString());

    // Left alone, the click on the selected node opens the rename; Escape leaves it.
    QTreeWidgetItem* table = tree->topLevelItem(0)->child(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(table).center());
    EXPECT_TRUE(QTest::qWaitFor(editing, 10000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(editing());
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F2);
    EXPECT_TRUE(editing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(table->text(0), names[1]);
}

}  // namespace
}  // namespace dravona
