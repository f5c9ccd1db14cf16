// Writes the files of the database layer, configuration and setup wizard of a small project into a
// folder, for the application tests, until the dravona command line generates whole projects.
//   setup-app-driver --output DIR [--log FILE]
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <iostream>
#include <string>

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/pages/DoDefaultLang.h"
#include "generators/server/DoDB.h"
#include "generators/server/DoDefinitions.h"
#include "generators/server/DoOnePageSetup.h"
#include "generators/server/DoSettingsManager.h"
#include "model/ModelSettings.h"
#include "model/MyDB.h"
#include "project/FileWriter.h"
#include "project/Settings.h"

using namespace dravona;

int main(int argc, char** argv) {
    std::string output, log;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--output") output = argv[i + 1];
        else if (a == "--log") log = argv[i + 1];
    }
    if (output.empty()) {
        std::cerr << "usage: setup-app-driver --output DIR [--log FILE]\n";
        return 2;
    }

    // The project of tests/fixtures/app/setup-app.vnx: one table of contacts.
    db = std::make_unique<MyDB>();
    db->reset();
    db->DBName = "setup_app";
    updateMysqlDateFormats();
    MyTable* t = db->Tables.Add("Contacts", "contacts");
    MyField* id = t->Fields.Add("", "", "", "", "ID", "id", true, false, 4, 10, 0, "", false, true, true, true, false);
    id->Owner = t;
    id->Index = t->nextFieldIndex();
    MyField* name = t->Fields.Add("", "", "", "", "Name", "name", false, false, 15, 100, 0, "", false, false, false, false, false);
    name->Owner = t;
    name->Index = t->nextFieldIndex();

    // Program settings of this run only, never the user's own file.
    const std::string settingsFile = (std::filesystem::temp_directory_path() /
                                      ("dravona-setup-driver-" + std::to_string(getpid()) + ".xml")).string();
    setSettingsFilePath(settingsFile);

    Folder = output;
    overwriteMode = 1;

    DoDB();
    DoOnePageSetup();
    DoSettingsManager();
    DoDefinitions();
    generationLog().add("Generating defaultLang.php ...");
    SaveFile(Folder + "/defaultLang.php", "defaultLang.php", defaultLangText(), true);

    std::error_code ec;
    std::filesystem::remove(settingsFile, ec);

    bool failed = false;
    std::ofstream logFile;
    if (!log.empty()) logFile.open(log);
    for (const LogEntry& e : generationLog().entries()) {
        if (logFile) logFile << e.text << "\n";
        if (e.text.find("Failed") != std::string::npos) failed = true;
    }
    return failed ? 1 : 0;
}
