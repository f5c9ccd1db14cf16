// Opens each window and dialog of the designer with the example project (the main window with each
// of its pages, the field page on each of its tabs, the program's dialogs and every property
// dialog) and saves a PNG of each into the folder named on the command line. Any Qt warning while
// doing so fails the run (exit status 1), which makes it a smoke check of every window.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "desktop/Ask.h"
#include "desktop/dialogs/CustomLookupQueryDialog.h"
#include "desktop/dialogs/DeveloperWindows.h"
#include "desktop/dialogs/FileUploadOptionsDialog.h"
#include "desktop/dialogs/ImageOptionsDialog.h"
#include "desktop/dialogs/InformationWindows.h"
#include "desktop/dialogs/LinkOptionsDialog.h"
#include "desktop/dialogs/MapOptionsDialog.h"
#include "desktop/dialogs/ParentChildrenDialog.h"
#include "desktop/dialogs/QueryHelperDialog.h"
#include "desktop/dialogs/TableGroupsDialog.h"
#include "desktop/dialogs/TableIconDialog.h"
#include "desktop/dialogs/TableViewLayoutDialog.h"
#include "desktop/dialogs/TechnicalDocumentationDialog.h"
#include "desktop/dialogs/TimeZoneDialog.h"
#include "desktop/dialogs/VideoOptionsDialog.h"
#include "desktop/editor/HelpPane.h"
#include "desktop/editor/ProjectEditor.h"
#include "desktop/frmFilesList.h"
#include "desktop/frmSpecifyOutputFolder.h"
#include "desktop/frmAbout.h"
#include "desktop/frmUploadApp.h"
#include "desktop/frmGenerating.h"
#include "desktop/frmHelp.h"
#include "desktop/DesktopProject.h"
#include "desktop/frmMain.h"
#include "desktop/frmPreferences.h"
#include "desktop/frmStart.h"
#include "desktop/frmTheme.h"
#include "generation/GenerationLog.h"
#include "generation/OutputFolderChoice.h"
#include "generation/OverwriteChoice.h"
#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/Paths.h"
#include "project/Settings.h"
#include "tests/support/DesignerTool.h"

namespace {

int warnings = 0;

void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    // Notes of a platform without real windows (offscreen) about what it cannot do: not the
    // windows' faults.
    if (text.startsWith("This plugin does not support") || text.startsWith("QStandardPaths: XDG_RUNTIME_DIR")) return;
    ++warnings;
    std::cerr << "Qt: " << text.toStdString() << "\n";
}

class PrintSink : public dravona::ErrorSink {
public:
    void show(const dravona::Message& m) override {
        ++warnings;
        std::cerr << "message: " << m.text << "\n";
    }
};

}  // namespace

int main(int argc, char** argv) {
    using namespace dravona;
    if (argc != 2) {
        std::cerr << "usage: dravona-screenshots FOLDER\n";
        return 2;
    }
    const QString folder = QDir(argv[1]).absolutePath();
    QDir().mkpath(folder);
    qInstallMessageHandler(messageHandler);
    QApplication app(argc, argv);
    PrintSink sink;
    setDesktopMessages(&sink);
    tool::answerQuestionsNo();

    // Settings of their own, so that the user's are neither read nor changed, in the run's own folder.
    const tool::FreshFolder settingsFolder("settings", folder.toStdString());
    const std::string& settingsDir = settingsFolder.path();
    if (settingsDir.empty()) return 2;
    ProgramSettings settings(settingsDir + "/dravona-config.xml");
    tool::quietSettings(settings);
    ::setenv("DRAVONA_NO_BROWSER", "1", 1);

    auto save = [&folder](QWidget* w, const char* name) {
        w->show();
        // A layout that changes its rows on a resize asks its parents for room in turn: let every
        // level settle before the picture.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        if (!w->grab().save(folder + "/" + name + ".png")) {
            ++warnings;
            std::cerr << "could not save " << name << ".png\n";
        }
    };

    // The open project, its generation state and the settings, handed to every window as the
    // desktop does.
    DesktopProject desktop(settings);
    {
        frmMain main(desktop);
        if (!main.startUp()) return 1;
        main.showNormal();
        main.resize(1600, 950);
        save(&main, "main-empty");
        if (!main.openProjectFile(installationFolder() + "/examples/orders.vnx")) return 1;
        save(&main, "main");
        if (auto* wait = main.findChild<QLabel*>("frmPleaseWait")) {
            save(wait, "please-wait");
            wait->hide();
        }

        // The editor's other pages: a table, then a field on each tab of its page.
        ProjectEditor* editor = main.editor();
        QTreeWidgetItem* root = editor->tree()->topLevelItem(0);
        editor->tree()->setCurrentItem(root->child(0));
        save(&main, "main-table");
        editor->tree()->setCurrentItem(root->child(0)->child(1));
        auto* fieldTabs = editor->findChild<QTabWidget*>("SSTab1");
        for (int i = 0; i < fieldTabs->count(); ++i) {
            fieldTabs->setCurrentIndex(i);
            save(&main, ("main-field-" + std::to_string(i)).c_str());
        }
        // A lookup field, whose page carries the note on its data type, and the table page after it.
        for (int t = 0; t < root->childCount(); ++t)
            if (root->child(t)->text(0) == "orders")
                for (int f = 0; f < root->child(t)->childCount(); ++f)
                    if (root->child(t)->child(f)->text(0) == "customer") {
                        editor->tree()->setCurrentItem(root->child(t)->child(f));
                        save(&main, "main-field-lookup");
                        editor->tree()->setCurrentItem(root->child(t));
                        save(&main, "main-table-after-lookup");
                    }
        // Each page on the smallest screen, with the help pane open, and the summary of an image
        // field on a small laptop screen: every control shown lies inside the window, nothing to
        // scroll sideways to.
        {
            auto fits = [&main](const std::string& name) {
                for (QWidget* w : main.findChildren<QWidget*>()) {
                    if (!w->isVisible() || w->width() == 0 || w->window() != &main) continue;
                    const QRect at(w->mapTo(&main, QPoint(0, 0)), w->size());
                    if (at.left() < 0 || at.right() >= main.width()) {
                        ++warnings;
                        std::cerr << name << ": " << w->metaObject()->className() << " "
                                  << w->objectName().toStdString() << " lies outside the window\n";
                    }
                }
                auto* area = main.findChild<QScrollArea*>("Picture1");
                if (area && area->horizontalScrollBar()->maximum() > 0) {
                    ++warnings;
                    std::cerr << name << ": the page scrolls sideways\n";
                }
                if (auto* summary = main.findChild<QPlainTextEdit*>("lblMediaInfo");
                    summary && summary->isVisible() && summary->horizontalScrollBar()->maximum() > 0) {
                    ++warnings;
                    std::cerr << name << ": the media summary scrolls sideways\n";
                }
            };
            auto atSize = [&main](int width, int height) {
                main.resize(width, height);
                QApplication::processEvents();
                if (auto* help = main.findChild<HelpPane*>("helpPane")) help->fitBesidePages();
            };
            // An output folder under the local web server's folder: the project page shows all
            // its commands.
            const std::string folderBefore = desktop.open.db->OutputFolder;
            QDir().mkpath(QString::fromStdString(settingsDir) + "/www/orders");
            settings.saveSetting("LocalhostDocRoot", std::string(settingsDir) + "/www");
            desktop.open.db->OutputFolder = std::string(settingsDir) + "/www/orders";
            editor->updateAppPreviewCommands();
            atSize(1024, 768);
            editor->selectProjectNode();
            save(&main, "main-project-1024x768");
            fits("main-project-1024x768");
            editor->tree()->setCurrentItem(root->child(0));
            save(&main, "main-table-1024x768");
            fits("main-table-1024x768");
            editor->tree()->setCurrentItem(root->child(0)->child(1));
            fieldTabs->setCurrentIndex(0);
            save(&main, "main-field-1024x768");
            fits("main-field-1024x768");
            desktop.open.db->OutputFolder = folderBefore;
            settings.saveSetting("LocalhostDocRoot", "");
            editor->updateAppPreviewCommands();
            atSize(1280, 800);
            for (int t = 0; t < root->childCount(); ++t)
                if (root->child(t)->text(0) == "employees")
                    for (int f = 0; f < root->child(t)->childCount(); ++f)
                        if (root->child(t)->child(f)->text(0) == "photo") {
                            editor->tree()->setCurrentItem(root->child(t)->child(f));
                            auto* summary = main.findChild<QPlainTextEdit*>("lblMediaInfo");
                            fieldTabs->setCurrentWidget(summary->parentWidget());
                            QApplication::processEvents();
                            if (auto* area = main.findChild<QScrollArea*>("Picture1")) area->ensureWidgetVisible(summary);
                            save(&main, "main-field-image-1280x800");
                            fits("main-field-image-1280x800");
                        }
            atSize(1600, 950);
        }
        editor->selectProjectNode();

        MyTable& customers = *desktop.open.db->tableByName("customers");
        MyTable& products = *desktop.open.db->tableByName("products");
        MyTable& suppliers = *desktop.open.db->tableByName("suppliers");
        MyTable& employees = *desktop.open.db->tableByName("employees");
        // The property dialogs of a field, of a table and of the project.
        {
            LinkOptionsDialog d(desktop.open, *customers.fieldByName("email"), &main);
            save(&d, "field-link-options");
        }
        {
            ImageOptionsDialog d(settings, desktop.open, *employees.fieldByName("photo"), &main);
            save(&d, "field-image-options");
        }
        {
            FileUploadOptionsDialog d(settings, desktop.open, *employees.fieldByName("notes"), &main);
            save(&d, "field-upload-options");
        }
        {
            MapOptionsDialog d(desktop.open, *customers.fieldByName("city"), &main);
            save(&d, "field-map-options");
        }
        {
            VideoOptionsDialog d(desktop.open, *suppliers.fieldByName("video"), &main);
            save(&d, "field-video-options");
        }
        {
            CustomLookupQueryDialog d(desktop.open, &main);
            d.f = products.fieldByName("supplier");
            d.Update();
            save(&d, "field-lookup-query");
        }
        {
            QueryHelperDialog d(desktop.open, &products, products.fieldByName("unit_price"), {}, &main);
            save(&d, "field-query-helper");
        }
        save(showFieldInformation(&main, customers, *customers.fieldByName("email")), "field-information");
        save(showTableStatistics(&main, customers), "table-statistics");
        {
            MyTable bare;
            bare.name = "bare";
            TableTipsWindow d(&bare, {}, &main);
            save(&d, "table-tips");
        }
        {
            ParentChildrenDialog d(settings, desktop.open, customers, &main);
            save(&d, "table-parent-children");
        }
        {
            TableGroupsDialog d(desktop.open, &customers, {}, &main);
            save(&d, "table-groups");
        }
        {
            TableIconDialog d(desktop.open, customers, {}, &main);
            save(&d, "table-icon");
        }
        {
            TableViewLayoutDialog d(desktop.open, customers, {}, &main);
            save(&d, "table-view-layout");
        }
        {
            TechnicalDocumentationDialog d(settings, "Technical documentation for the application", "<p>Orders of the shop</p>", &main);
            save(&d, "technical-documentation");
        }
        {
            TimeZoneDialog d(desktop.open, &main);
            save(&d, "time-zone");
        }
        if (QDialog* checklist = showCsvChecklist(&main, "customers")) {
            save(checklist, "csv-checklist");
            checklist->close();
        }
        // The windows of a generation: the output folder, the files to overwrite and the log.
        {
            OutputFolderChoice choice;
            choice.load(settings, *desktop.open.db);
            frmSpecifyOutputFolder d(settings, choice, *desktop.open.db, installationFolder() + "/examples/orders.vnx", &main);
            save(&d, "output-folder");
        }
        {
            OverwriteChoice choice(desktop.generation);
            choice.load(*desktop.open.db, settingsDir);
            frmFilesList d(settings, choice, &main);
            save(&d, "files-to-overwrite");
        }
        // The developers' windows.
        {
            SelfTestWindow d(settings, desktop.open, &main);
            save(&d, "self-test");
        }
        {
            TestLabWindow d(&main);
            save(&d, "test-lab");
        }
        {
            ProjectInspectorWindow d(installationFolder() + "/examples/orders.vnx", &main);
            save(&d, "project-inspector");
        }
        {
            MassFieldEditorWindow d(desktop.open, &main);
            save(&d, "mass-field-editor");
        }

        frmStart start(settings, &main);
        save(&start, "start");
        start.close();
        frmAbout about(settings, &main);
        save(&about, "about");
        about.close();
        frmHelp help(&main);
        help.Display("noRename");
        save(&help, "help");
        help.hide();
        frmPreferences prefs(settings, 0, &main);
        auto* tabs = prefs.findChild<QTabWidget*>("tbsOptions");
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            save(&prefs, ("preferences-" + std::to_string(i)).c_str());
        }
        prefs.close();
        frmTheme theme(settings, desktop.open, &main);
        save(&theme, "theme");
        theme.findChild<QTabWidget*>("SSTab")->setCurrentIndex(1);
        save(&theme, "theme-more");
        theme.close();
        frmGenerating log(desktop, &main);
        desktop.generation.generationLog.add("Generating " + installationFolder() + "/examples/orders/customers_view.php ...");
        desktop.generation.generationLog.completeLast(" Done.", logSuccessColor, false, true);
        save(&log, "generating");
        desktop.generation.generationLog.clear();
        log.close();
        {
            // As it opens, before its checks start (the address is a closed port of this machine).
            UploadTarget target;
            target.appUrl = "http://127.0.0.1:9/shop/";
            target.outputFolder = settingsDir;
            frmUploadApp upload(settings, target, &main);
            save(&upload, "upload");
        }
        desktop.open.db.reset();
    }
    setDesktopMessages(nullptr);
    std::cout << "screenshots: " << folder.toStdString() << (warnings ? " (with warnings)" : "") << "\n";
    return warnings ? 1 : 0;
}
