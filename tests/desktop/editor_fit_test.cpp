// The designer's pages at the size the window first takes, with the example project: every page
// fits its pane, however wide a page shown before it was; and a project opened and saved without
// an edit keeps its file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include "desktop/Ask.h"
#include "desktop/editor/FlowGrid.h"
#include "desktop/editor/HelpPane.h"
#include "desktop/editor/ProjectEditor.h"
#include "desktop/frmMain.h"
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

class EditorFitTest : public DesignerTest {
protected:
    EditorFitTest() : DesignerTest("dravona-fit") {}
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

    // Every control the window shows lies inside it.
    static void expectWindowHolds(frmMain& main, const std::string& what) {
        for (QWidget* w : main.findChildren<QWidget*>()) {
            if (!w->isVisible() || w->width() == 0 || w->window() != &main) continue;
            const QRect at(w->mapTo(&main, QPoint(0, 0)), w->size());
            EXPECT_GE(at.left(), 0) << what << ": " << w->objectName().toStdString();
            EXPECT_LE(at.right(), main.width() - 1)
                << what << ": " << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
    }

    // Every caption of the shown page is shown whole: no label, box or button narrower or lower than
    // its text needs.
    static void expectCaptionsWhole(frmMain& main, const std::string& what) {
        auto* pages = main.findChild<QScrollArea*>("Picture1")->findChild<QStackedWidget*>("pages");
        for (QWidget* w : pages->currentWidget()->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            QSize needed;
            if (auto* label = qobject_cast<QLabel*>(w)) {
                if (label->text().isEmpty()) continue;
                needed = label->wordWrap() ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
                                           : label->minimumSizeHint();
            } else if (qobject_cast<QAbstractButton*>(w)) {
                needed = w->minimumSizeHint();
            } else {
                continue;
            }
            EXPECT_GE(w->width(), needed.width()) << what << ": " << w->objectName().toStdString();
            EXPECT_GE(w->height(), needed.height()) << what << ": " << w->objectName().toStdString();
        }
    }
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
    // The note takes no room from the rows below it: they stay where they were for a field without
    // it (the page moved under the pointer).
    auto rowsAt = [&] {
        QApplication::processEvents();
        return editor->findChild<QWidget*>("PicField_txtLength")->mapTo(editor, QPoint(0, 0)).y();
    };
    const int lookupRows = rowsAt();

    editor->tree()->setCurrentItem(node(editor, "orders"));
    expectPageFits(main, "table page after the lookup field");
    editor->selectProjectNode();
    expectPageFits(main, "project page after the lookup field");
    editor->tree()->setCurrentItem(node(editor, "customers", "id"));
    expectPageFits(main, "field page");
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(rowsAt(), lookupRows);
    editor->tree()->setCurrentItem(lookup);
    expectPageFits(main, "lookup field page again");

    // The options list's box took the page's height and pushed its display choices below the fold:
    // the box is a few lines high with the choices right under it, and on a screen of 950 pixels
    // the page as it opens shows both.
    editor->tree()->setCurrentItem(node(editor, "customers", "company"));
    auto* tabs = editor->findChild<QTabWidget*>("SSTab1");
    auto* box = editor->findChild<QWidget*>("PicField_txtCSValueList");
    ASSERT_TRUE(tabs && box);
    tabs->setCurrentWidget(box->parentWidget());
    auto* area = main.findChild<QScrollArea*>("Picture1");
    area->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    auto* choices = editor->findChild<QWidget*>("listTypeGroup");
    EXPECT_LE(box->height(), 8 * box->fontMetrics().lineSpacing());
    const int boxBottom = box->mapTo(area->viewport(), QPoint(0, box->height())).y();
    EXPECT_LE(choices->mapTo(area->viewport(), QPoint(0, 0)).y() - boxBottom, 2 * box->fontMetrics().lineSpacing())
        << "the choices right under the box";
    const int bottom = choices->mapTo(area->viewport(), QPoint(0, choices->height())).y();
    if (GetParam().height() >= 950) EXPECT_LE(bottom, area->viewport()->height()) << "the display choices lie below the fold";
}

// A small laptop screen, and the size the screenshots are taken at.
INSTANTIATE_TEST_SUITE_P(Screens, EditorFitBySize, ::testing::Values(QSize(1280, 800), QSize(1600, 950)),
                         [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

// How the window came to 1024x768 with the help pane open: started at that size, or shrunk to it
// from a full-size window (the pane stayed at its full width and pushed Max, Precision, "Auto >>",
// the project page's Upload button and two tabs of the field page out of the window).
enum class Reached { Started, ShrunkFromFullSize };

class EditorFitAt1024x768 : public EditorFitTest, public ::testing::WithParamInterface<Reached> {
protected:
    void startAt1024x768(frmMain& main) {
        const std::string example = std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx";
        if (GetParam() == Reached::Started) {
            ASSERT_NO_FATAL_FAILURE(start(main, example, QSize(1024, 768)));
        } else {
            ASSERT_NO_FATAL_FAILURE(start(main, example, QSize(1920, 1080)));
            main.resize(1024, 768);  // as a person does: nothing but the window's new size
            QApplication::processEvents();
        }
        ASSERT_EQ(main.size(), QSize(1024, 768));
        auto* help = main.findChild<HelpPane*>("helpPane");
        ASSERT_TRUE(help && help->isOpen());
    }
};

INSTANTIATE_TEST_SUITE_P(Window, EditorFitAt1024x768, ::testing::Values(Reached::Started, Reached::ShrunkFromFullSize),
                         [](const auto& info) {
                             return std::string(info.param == Reached::Started ? "Started" : "ShrunkFromFullSize");
                         });

// At 1024x768 with the help pane open the field page scrolled sideways and hid its right-hand check
// boxes and "Configure ...": on every tab, for a plain and a lookup field, every control lies within
// the pane, and the window holds every control it shows.
TEST_P(EditorFitAt1024x768, TheFieldPageFitsWithTheHelpPaneOpen) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(startAt1024x768(main));
    ProjectEditor* editor = main.editor();
    auto* tabs = editor->findChild<QTabWidget*>("SSTab1");
    ASSERT_NE(tabs, nullptr);
    for (const auto& [table, field] : {std::pair{"customers", "id"}, {"orders", "customer"}}) {
        editor->tree()->setCurrentItem(node(editor, table, field));
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            const std::string what = std::string(table) + "." + field + " " + tabs->tabText(i).toStdString();
            expectPageFits(main, what);
            EXPECT_GE(tabs->tabBar()->width(), tabs->tabBar()->sizeHint().width()) << what << ": every tab's name in sight";
            expectWindowHolds(main, what);
        }
    }
    auto* configure = editor->findChild<QWidget*>("media_cmd_configure");
    tabs->setCurrentIndex(0);
    QApplication::processEvents();
    ASSERT_TRUE(configure && configure->isVisible());
}

// At 1024x768 with the help pane open the table page was 693 pixels wide in a pane of about 500,
// and the project page wider than its pane too: each page, shown after any other, fits the pane,
// and the window holds every control it shows.
TEST_P(EditorFitAt1024x768, EveryPageFitsWithTheHelpPaneOpen) {
    frmMain main(testDesktop());
    // An output folder under the local web server's folder: the project page shows all its commands.
    testSettings().saveSetting("LocalhostDocRoot", dir.string());
    fs::create_directories(dir / "app");
    ASSERT_NO_FATAL_FAILURE(startAt1024x768(main));
    ProjectEditor* editor = main.editor();
    testDesktop().open.db->OutputFolder = (dir / "app").string();
    editor->updateAppPreviewCommands();
    for (const char* command : {"PicDB_toolbarGeneral_viewAppFiles", "PicDB_toolbarGeneral_previewApp",
                                "PicDB_toolbarGeneral_upload"})
        ASSERT_FALSE(editor->findChild<QPushButton*>(command)->isHidden()) << command;
    struct Page { const char* what; const char* table; const char* field; };
    const Page pages[] = {
        {"project page", nullptr, nullptr},
        {"table page", "customers", nullptr},
        {"lookup field page", "orders", "customer"},
        {"table page after a lookup field", "orders", nullptr},
        {"project page after a lookup field", nullptr, nullptr},
        {"table page after the project page", "orders", nullptr},
    };
    for (const Page& p : pages) {
        if (!p.table) editor->selectProjectNode();
        else editor->tree()->setCurrentItem(node(editor, p.table, p.field ? p.field : ""));
        expectPageFits(main, p.what);
        expectWindowHolds(main, p.what);
        expectCaptionsWhole(main, p.what);
    }
}

// The pane gives the room back: a window made full size again shows the pane as wide as before it
// gave way, and one shrunk again makes it give way again.
TEST_F(EditorFitTest, TheHelpPaneTakesItsWidthBackWhenTheWindowGrows) {
    frmMain main(testDesktop());
    start(main, std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx", QSize(1920, 1080));
    auto* help = main.findChild<HelpPane*>("helpPane");
    ASSERT_TRUE(help && help->isOpen());
    const int full = help->width();
    for (int round = 0; round < 2; ++round) {
        main.resize(1024, 768);
        QApplication::processEvents();
        EXPECT_LT(help->width(), full) << round;
        expectPageFits(main, "shrunk, round " + std::to_string(round));
        main.resize(1920, 1080);
        QApplication::processEvents();
        EXPECT_EQ(help->width(), full) << round;
    }
}

// The summary of an image field's media options scrolled sideways at 1280x800: its lines wrap
// within the pane.
TEST_F(EditorFitTest, TheImageSummaryFitsAt1280x800) {
    frmMain main(testDesktop());
    start(main, std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx", QSize(1280, 800));
    ProjectEditor* editor = main.editor();
    // More file types than a line of the box holds.
    testDesktop().open.db->tableByName("employees")->fieldByName("photo")->pUploadFileTypes =
        "jpg|jpeg|gif|png|webp|tif|tiff|bmp|svg|heic|avif|jfif|pjpeg|pjp|apng|ico|cur|jxl";
    editor->tree()->setCurrentItem(node(editor, "employees", "photo"));
    auto* tabs = editor->findChild<QTabWidget*>("SSTab1");
    auto* summary = editor->findChild<QPlainTextEdit*>("lblMediaInfo");
    ASSERT_TRUE(tabs && summary);
    tabs->setCurrentWidget(summary->parentWidget());
    expectPageFits(main, "image field, media tab");
    ASSERT_TRUE(summary->isVisible());
    ASSERT_TRUE(summary->toPlainText().contains("image", Qt::CaseInsensitive)) << summary->toPlainText().toStdString();
    const QStringList lines = summary->toPlainText().split('\n');
    const int longest = summary->fontMetrics().horizontalAdvance(
        *std::max_element(lines.begin(), lines.end(), [](const QString& a, const QString& b) { return a.size() < b.size(); }));
    ASSERT_GT(longest, summary->viewport()->width()) << "a line longer than the box, to wrap";
    EXPECT_EQ(summary->horizontalScrollBar()->maximum(), 0);
}

// The wrapping row of the pages: as many columns as the width holds, in reading order, never
// narrower than its widest control; a control hidden leaves no gap, and one shown again takes its
// place.
TEST(FlowGrid, PutsAsManyColumnsAsTheWidthHoldsInReadingOrder) {
    testApplication();
    QWidget window;  // the grid as a page holds it: a child, sized by its parent
    FlowGrid& grid = *new FlowGrid(3, &window);
    std::vector<QCheckBox*> boxes;
    for (const char* caption : {"Allow sorting", "Allow filters", "Allow saving data to CSV files", "Allow print-view",
                                "Hide link in homepage"}) {
        boxes.push_back(new QCheckBox(caption));
        grid.addWidget(boxes.back());
    }
    int widest = 0;
    for (QCheckBox* b : boxes) widest = std::max(widest, b->minimumSizeHint().width());
    EXPECT_EQ(grid.minimumSizeHint().width(), widest);
    window.resize(4 * widest, 400);
    window.show();
    // Where is each box: its row and column.
    auto cells = [&] {
        QApplication::processEvents();
        grid.layout()->activate();
        std::vector<std::pair<int, int>> at;
        std::vector<int> xs, ys;
        for (QCheckBox* b : boxes)
            if (!b->isHidden()) xs.push_back(b->x()), ys.push_back(b->y());
        std::vector<int> columns = xs, rows = ys;
        std::sort(columns.begin(), columns.end());
        columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (size_t i = 0; i < xs.size(); ++i)
            at.push_back({int(std::find(rows.begin(), rows.end(), ys[i]) - rows.begin()),
                          int(std::find(columns.begin(), columns.end(), xs[i]) - columns.begin())});
        return at;
    };
    using Cells = std::vector<std::pair<int, int>>;
    const struct {
        int width;
        int columns;
        Cells at;
    } cases[] = {
        {3 * widest + 40, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}},
        {widest, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {2 * widest + 20, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
    };
    for (const auto& c : cases) {
        grid.resize(c.width, 300);
        EXPECT_EQ(grid.columns(), c.columns) << "width " << c.width;
        EXPECT_EQ(cells(), c.at) << "width " << c.width;
    }
    grid.resize(3 * widest + 40, 300);
    boxes[1]->hide();
    EXPECT_EQ(cells(), (Cells{{0, 0}, {0, 1}, {0, 2}, {1, 0}})) << "the boxes after the hidden one close up";
    boxes[1]->show();
    EXPECT_EQ(cells(), (Cells{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}})) << "shown again, in its place";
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
