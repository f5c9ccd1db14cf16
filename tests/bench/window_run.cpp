// Benchmark helper (not a test): opens a project in the designer's main window, shown as a person
// sees it, then generates it as a Ctrl+click on Generate does (the project's own output folder, no
// dialogs), on whatever platform Qt is given (scripts/bench runs it offscreen), then quits. Prints
// the seconds the run took in the window (from the click to the end of the run), the number of log
// entries it showed, and the seconds taken by opening the project (from File > Open with the file
// chosen to the window showing the project, painted) and by quitting.
//   dravona-window-bench PROJECT OUTPUT-FOLDER
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "desktop/Ask.h"
#include "desktop/DesktopApp.h"
#include "desktop/DesktopProject.h"
#include "desktop/frmGenerating.h"
#include "desktop/frmMain.h"
#include "generation/GenerationRun.h"
#include "model/ModelSettings.h"
#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/OutputFolders.h"
#include "project/Paths.h"
#include "project/Settings.h"
#include "tests/support/DesignerTool.h"

namespace {

class PrintSink : public dravona::ErrorSink {
public:
    void show(const dravona::Message& m) override { std::cerr << "message: " << m.text << "\n"; }
};

}  // namespace

int main(int argc, char** argv) {
    using namespace dravona;
    if (argc != 3) {
        std::cerr << "usage: dravona-window-bench PROJECT OUTPUT-FOLDER\n";
        return 2;
    }
    const std::string project = std::filesystem::absolute(argv[1]).string();
    const std::string output = std::filesystem::absolute(argv[2]).string();
    std::filesystem::create_directories(output);
    QApplication app(argc, argv);
    PrintSink sink;
    setDesktopMessages(&sink);
    tool::answerQuestionsNo();
    const tool::FreshFolder settingsFolder("dravona-window-bench");
    const std::string& settingsDir = settingsFolder.path();
    if (settingsDir.empty()) return 2;
    int status = 0;
    {
        ProgramSettings settings(settingsDir + "/dravona-config.xml");
        tool::quietSettings(settings);
        DesktopProject desktop(settings);
        desktop.generation.dataFormats = loadDataFormatExpressions(dataFormatsFile(installationFolder()));
        frmMain main(desktop);
        if (!main.startUp()) return 1;
        main.showNormal();
        main.resize(1280, 800);
        QApplication::processEvents();
        QElapsedTimer opening;
        opening.start();
        if (!main.openProjectFile(project)) return 1;
        QApplication::processEvents();
        const double openSeconds = static_cast<double>(opening.nsecsElapsed()) / 1e9;
        desktop.open.db->OutputFolder = output;
        desktop.open.db->FilesToOverwrite = "|";
        QApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        main.toolbarButtonClick("Generate", true);
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        const std::string tag = desktop.generation.generationTag;
        std::size_t shown = 0;
        if (QWidget* log = main.findChild<QWidget*>("frmGenerating"))
            if (auto* tree = log->findChild<QTreeWidget*>("txtLog")) shown = static_cast<std::size_t>(tree->topLevelItemCount());
        if (tag == "hasErrors" || shown != desktop.generation.generationLog.size()) status = 1;
        desktop.open.projectSaved = true;
        QElapsedTimer quitting;
        quitting.start();
        main.miFileExit_Click();
        std::printf("%.3f %zu %.3f %.3f\n", seconds, shown, openSeconds, static_cast<double>(quitting.nsecsElapsed()) / 1e9);
    }
    setDesktopMessages(nullptr);
    return status;
}
