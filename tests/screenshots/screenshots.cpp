// Opens each window of the designer with the example project and saves a PNG of each into the
// folder named on the command line. Any Qt warning while doing so fails the run (exit status 1),
// which makes it a smoke check of every window.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "desktop/Ask.h"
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
#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/Paths.h"
#include "project/Settings.h"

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
    setErrorSink(&sink);
    setQuestionAnswerer([](const QString& text) {
        std::cerr << "question: " << text.toStdString() << "\n";
        return QMessageBox::No;
    });

    // Settings of their own, so that the user's are neither read nor changed.
    char settingsDir[] = "/tmp/dravona-screenshots-XXXXXX";
    if (!::mkdtemp(settingsDir)) return 2;
    setSettingsFilePath(std::string(settingsDir) + "/dravona-config.xml");
    saveSetting("No Startup", "1");
    saveSetting("CheckForUpdates", "0");
    ::setenv("DRAVONA_NO_BROWSER", "1", 1);

    auto save = [&folder](QWidget* w, const char* name) {
        w->show();
        QApplication::processEvents();
        if (!w->grab().save(folder + "/" + name + ".png")) {
            ++warnings;
            std::cerr << "could not save " << name << ".png\n";
        }
    };

    {
        frmMain main;
        if (!main.startUp()) return 1;
        main.showNormal();
        main.resize(1100, 750);
        save(&main, "main-empty");
        if (!main.openProjectFile(installationFolder() + "/examples/orders.vnx")) return 1;
        save(&main, "main");

        frmStart start(&main);
        save(&start, "start");
        start.close();
        frmAbout about(&main);
        save(&about, "about");
        about.close();
        frmHelp help(&main);
        help.Display("noRename");
        save(&help, "help");
        help.hide();
        frmPreferences prefs(0, &main);
        auto* tabs = prefs.findChild<QTabWidget*>("tbsOptions");
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            save(&prefs, ("preferences-" + std::to_string(i)).c_str());
        }
        prefs.close();
        frmTheme theme(&main);
        save(&theme, "theme");
        theme.findChild<QTabWidget*>("SSTab")->setCurrentIndex(1);
        save(&theme, "theme-more");
        theme.close();
        frmGenerating log(&main);
        save(&log, "generating");
        log.close();
        {
            // As it opens, before its checks start (the address is a closed port of this machine).
            UploadTarget target;
            target.appUrl = "http://127.0.0.1:9/shop/";
            target.outputFolder = settingsDir;
            frmUploadApp upload(target, &main);
            save(&upload, "upload");
        }
        desktopProject().db.reset();
    }
    setErrorSink(nullptr);
    std::filesystem::remove_all(settingsDir);
    std::cout << "screenshots: " << folder.toStdString() << (warnings ? " (with warnings)" : "") << "\n";
    return warnings ? 1 : 0;
}
