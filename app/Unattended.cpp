#include "app/Unattended.h"

#include <sys/stat.h>

#include <iostream>

#include "generation/CommandLine.h"
#include "generation/GenerationRun.h"
#include "generators/GeneratorTable.h"
#include "generation/OutputFolderChoice.h"
#include "generation/OverwriteChoice.h"
#include "generation/RunState.h"
#include "generation/UploadHandler.h"
#include "model/MyDB.h"
#include "project/OpenProject.h"
#include "project/OutputFolders.h"

namespace dravona {

namespace {

// The command line's face of a generation run: text on the standard streams, nobody to ask.
class CommandLineUi : public GenerationUi {
public:
    void askOutputFolder(OutputFolderChoice& choice) override {
        std::cerr << "Dravona: no usable output folder (" << (choice.text.empty() ? "none given" : choice.text)
                  << "); give an existing or creatable folder with --output.\n";
        choice.cancel();
    }
    bool askOverwrite(OverwriteChoice&) override {
        std::cerr << "Dravona: the output folder holds generated files and the project records no choice of files "
                     "to overwrite; generate it once from the desktop to choose them.\n";
        return false;
    }
    bool upload() override { return runUploadHandler(); }
};

void printLog() {
    for (const LogEntry& e : generationLog().entries()) std::cout << e.text << "\n";
    std::cout.flush();
}

bool plainFile(const std::string& path) {
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool isUnattendedCommandLine() {
    return commandLineArgs.has("generate") || (commandLineArgs.has("open") && commandLineArgs.has("upload"));
}

int runUnattendedCommandLine() {
    unattendedGeneration = false;
    uploadAfterGenerate = false;
    if (commandLineArgs.has("generate")) {
        const std::string F = commandLineArgs.value("generate");
        const std::string O = commandLineArgs.value("output");
        unattendedGeneration = true;
        if (!plainFile(F)) {
            std::cerr << "Couldn't open provided project file '" << F << "'.\nFile not found.\n";
            unattendedGeneration = false;
            return ExitUsage;
        }
        if (!openProject(F)) return ExitUsage;
        if (commandLineArgs.has("upload")) {
            uploadAfterGenerate = true;
            if (!commandLineArgs.value("upload").empty()) db->appUrl = commandLineArgs.value("upload");
        }
        if (!O.empty()) {
            if (!folderExists(O, true)) ::mkdir(O.c_str(), 0777);
            if (folderExists(O, true)) db->OutputFolder = O;
        }
        CommandLineUi ui;
        RunResult result = generateProject(*db, ui);
        printLog();
        if (!result.logFileWritten)
            std::cerr << "Dravona: could not write the log file '" << commandLineArgs.value("log") << "'.\n";
        return exitStatusFor(result);
    }
    // --open with --upload.
    const std::string F = commandLineArgs.value("open");
    if (!plainFile(F) || !openProject(F)) {
        if (!plainFile(F)) std::cerr << "Couldn't open provided project file '" << F << "'.\nFile not found.\n";
        return ExitUsage;
    }
    uploadAfterGenerate = true;
    if (!commandLineArgs.value("upload").empty()) db->appUrl = commandLineArgs.value("upload");
    return runUploadHandler() ? ExitSuccess : ExitFilesFailed;
}

}  // namespace dravona
