// The designer as a user meets it: a main window with the example project, its pages, panes,
// toolbar and status bar. What changes the project must be the user's choice, and what is offered
// must follow what is selected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>

#include "desktop/Ask.h"
#include "desktop/DesktopHelpers.h"
#include "desktop/editor/FieldPage.h"
#include "desktop/editor/HelpPane.h"
#include "desktop/editor/ProjectEditor.h"
#include "desktop/frmMain.h"
#include "desktop/frmPreferences.h"
#include "generation/RunState.h"
#include "model/MyDB.h"
#include "project/Paths.h"
#include "project/Settings.h"
#include "tests/desktop/TestApplication.h"

namespace dravona {
namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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

class DesignerUseTest : public ::testing::Test {
protected:
    void SetUp() override {
        testApplication();
        dir = fs::temp_directory_path() / ("dravona-designer-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        setSettingsFilePath((dir / "dravona-config.xml").string());
        setInstallationFolder(DRAVONA_INSTALLATION);
        saveSetting("No Startup", "1");
        saveSetting("CheckForUpdates", "0");
        ::setenv("DRAVONA_NO_BROWSER", "1", 1);
        commandLineArgs.clear();
        db.reset();
        projectSaved = true;
        setQuestionAnswerer([this](const QString& text) {
            questions.push_back(text.toStdString());
            return QMessageBox::No;
        });
        setFileChooser([this](bool save) { return QString::fromStdString(save ? saveAs : toOpen); });
    }
    void TearDown() override {
        setQuestionAnswerer({});
        setFileChooser({});
        db.reset();
        setSettingsFilePath("");
        setInstallationFolder("");
        fs::remove_all(dir);
    }
    // A started main window of the given size with a copy of the example project open.
    void start(frmMain& main, QSize size = QSize(1200, 800)) {
        ASSERT_TRUE(main.startUp());
        main.showNormal();
        main.resize(size);
        main.activateWindow();
        project = (dir / "orders.vnx").string();
        fs::copy_file(std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx", project,
                      fs::copy_options::overwrite_existing);
        ASSERT_TRUE(main.openProjectFile(project));
        QApplication::processEvents();
    }
    static std::vector<QTreeWidgetItem*> allNodes(QTreeWidget* tree) {
        std::vector<QTreeWidgetItem*> nodes;
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
            nodes.push_back(n);
            for (int i = 0; i < n->childCount(); ++i) walk(n->child(i));
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
        return nodes;
    }
    static QAction* button(frmMain& main, const char* key) { return main.toolbar()->findChild<QAction*>(key); }

    fs::path dir;
    std::string project, toOpen, saveAs;
    std::vector<std::string> questions;
};

// Three notches over "Date order" used to change the saved date format, over a field's data type
// to queue column changes: a list, spin box or slider without the focus keeps its value, on every
// page and in the dialogs, and the turn scrolls the page instead.
TEST_F(DesignerUseTest, AWheelTurnOverAControlWithoutTheFocusChangesNothing) {
    frmMain main;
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
    frmPreferences prefs(0, &main);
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

}  // namespace
}  // namespace dravona
