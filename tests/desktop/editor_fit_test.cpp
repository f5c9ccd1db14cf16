// The designer's pages at the size the window first takes, with the example project: every page
// fits its pane, however wide a page shown before it was; and a project opened and saved without
// an edit keeps its file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include "desktop/Ask.h"
#include "desktop/editor/HelpPane.h"
#include "desktop/editor/ProjectEditor.h"
#include "desktop/frmMain.h"
#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/Paths.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"
#include "tests/desktop/TestApplication.h"
#include "tests/support/TestProject.h"

namespace dravona {
namespace {

namespace fs = std::filesystem;

class EditorFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = freshDesignerFolder("dravona-fit");
        db.reset();
        projectSaved = true;
        setQuestionAnswerer([](const QString&) { return QMessageBox::No; });
    }
    void TearDown() override {
        setQuestionAnswerer({});
        db.reset();
        testSettings().setSettingsFilePath("");
        setInstallationFolder("");
        fs::remove_all(dir);
    }
    // The main window as it first starts, with a copy of `source` open. A first window takes the
    // screen; the offscreen screen is smaller than any the designer is used on, so the window is
    // placed at `size` as on a screen of that size.
    void start(frmMain& main, const std::string& source, QSize size = QSize()) {
        ASSERT_TRUE(main.startUp());
        project = (dir / "orders.vnx").string();
        fs::copy_file(source, project, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(main.openProjectFile(project));
        if (size.isValid()) {
            main.showNormal();
            main.resize(size);
            QApplication::processEvents();
            // The help pane takes its width at the first layout, as on a screen of this size.
            main.findChild<HelpPane*>("helpPane")->fitBesidePages();
        }
        QApplication::processEvents();
    }
    static QTreeWidgetItem* node(ProjectEditor* editor, const QString& table, const QString& field = {}) {
        QTreeWidgetItem* root = editor->tree()->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* t = root->child(i);
            if (t->text(0) != table) continue;
            if (field.isEmpty()) return t;
            for (int j = 0; j < t->childCount(); ++j)
                if (t->child(j)->text(0) == field) return t->child(j);
        }
        return nullptr;
    }
    // Every control the shown page shows lies across the pane's width: nothing to scroll sideways to.
    static void expectPageFits(frmMain& main, const std::string& what) {
        QApplication::processEvents();
        auto* area = main.findChild<QScrollArea*>("Picture1");
        ASSERT_NE(area, nullptr);
        auto* pages = area->findChild<QStackedWidget*>("pages");
        QWidget* viewport = area->viewport();
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << what << ": the pane scrolls sideways";
        EXPECT_LE(pages->width(), viewport->width()) << what;
        int controls = 0;
        for (QWidget* w : pages->currentWidget()->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->width() == 0) continue;
            const QPoint at = w->mapTo(viewport, QPoint(0, 0));
            ++controls;
            EXPECT_GE(at.x(), 0) << what << ": " << w->objectName().toStdString();
            EXPECT_LE(at.x() + w->width(), viewport->width())
                << what << ": " << w->metaObject()->className() << " " << w->objectName().toStdString()
                << " ends at " << at.x() + w->width() << " of " << viewport->width();
        }
        EXPECT_GT(controls, 10) << what;
    }

    fs::path dir;
    std::string project;
};

// The note "Data type is set automatically for lookup fields." pushed the field page's right-hand
// column out of the window, and the table and project pages stayed as wide after it.
class EditorFitBySize : public EditorFitTest, public ::testing::WithParamInterface<QSize> {};

TEST_P(EditorFitBySize, EveryPageFitsItsPaneAfterAnyOther) {
    frmMain main(testDesktop());
    start(main, std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx", GetParam());
    ProjectEditor* editor = main.editor();
    expectPageFits(main, "project page");

    QTreeWidgetItem* lookup = node(editor, "orders", "customer");
    ASSERT_NE(lookup, nullptr);
    editor->tree()->setCurrentItem(lookup);
    QApplication::processEvents();
    auto* note = editor->findChild<QLabel*>("imgLookupDataTypeNote");
    ASSERT_TRUE(note && note->isVisible()) << "a lookup field shows the note";
    expectPageFits(main, "lookup field page");

    editor->tree()->setCurrentItem(node(editor, "orders"));
    expectPageFits(main, "table page after the lookup field");
    editor->selectProjectNode();
    expectPageFits(main, "project page after the lookup field");
    editor->tree()->setCurrentItem(node(editor, "customers", "id"));
    expectPageFits(main, "field page");
    editor->tree()->setCurrentItem(lookup);
    expectPageFits(main, "lookup field page again");
}

// A small laptop screen, and the size the screenshots are taken at.
INSTANTIATE_TEST_SUITE_P(Screens, EditorFitBySize, ::testing::Values(QSize(1280, 800), QSize(1600, 950)),
                         [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

// At 1024x768 with the help pane open the field page scrolled sideways and hid its right-hand check
// boxes and "Configure ...": on every tab, for a plain and a lookup field, every control lies within
// the pane, and the window holds every control it shows.
TEST_F(EditorFitTest, TheFieldPageFitsAt1024x768WithTheHelpPaneOpen) {
    frmMain main(testDesktop());
    start(main, std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx", QSize(1024, 768));
    ASSERT_EQ(main.size(), QSize(1024, 768));
    auto* help = main.findChild<HelpPane*>("helpPane");
    ASSERT_TRUE(help && help->isOpen());
    ProjectEditor* editor = main.editor();
    auto* tabs = editor->findChild<QTabWidget*>("SSTab1");
    ASSERT_NE(tabs, nullptr);
    for (const auto& [table, field] : {std::pair{"customers", "id"}, {"orders", "customer"}}) {
        editor->tree()->setCurrentItem(node(editor, table, field));
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            const std::string what = std::string(table) + "." + field + " " + tabs->tabText(i).toStdString();
            expectPageFits(main, what);
            for (QWidget* w : main.findChildren<QWidget*>()) {
                if (!w->isVisible() || w->width() == 0 || w->window() != &main) continue;
                const QRect at(w->mapTo(&main, QPoint(0, 0)), w->size());
                EXPECT_GE(at.left(), 0) << what << ": " << w->objectName().toStdString();
                EXPECT_LE(at.right(), main.width() - 1) << what << ": " << w->metaObject()->className() << " "
                                                        << w->objectName().toStdString();
            }
        }
    }
    auto* configure = editor->findChild<QWidget*>("media_cmd_configure");
    tabs->setCurrentIndex(0);
    QApplication::processEvents();
    ASSERT_TRUE(configure && configure->isVisible());
}

// Opening a project and saving it at once keeps the file: byte for byte for a file the designer
// wrote, and the example's settings for the example.
TEST_F(EditorFitTest, OpeningAndSavingWithoutAnEditKeepsTheFile) {
    const std::string example = std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx";
    MyDB read;
    read.reset();
    ASSERT_TRUE(readXML(testSettings(), example, read, standardErrorSink()));
    const std::string written = (dir / "written.vnx").string();
    ASSERT_TRUE(writeXML(written, read, standardErrorSink()));

    frmMain main(testDesktop());
    start(main, written);
    EXPECT_TRUE(projectSaved);
    ASSERT_TRUE(main.miFileSaveXML_Click());
    EXPECT_EQ(readAll(project), readAll(written));
}

}  // namespace
}  // namespace dravona
