#pragma once
// Small projects and a small installation folder for the tests of the generation run.
#include <memory>
#include <string>

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generation/RunContext.h"
#include "generation/RunState.h"
#include "model/MyDB.h"
#include "project/Paths.h"
#include "project/Settings.h"
#include "project_test_support.h"
#include "tests/support/TestProject.h"
#include "tests/support/TestGeneration.h"

namespace dravona::testing {

// A fresh open project named `name` with the defaults of a new project.
inline MyDB& freshProject(const std::string& name = "shop") {
    db = std::make_unique<MyDB>();
    db->reset();
    db->DBName = name;
    return *db;
}

inline MyTable& addTable(const std::string& name) { return *db->Tables.Add("", name); }

// A field of the given type (4 INT, 15 VARCHAR) and length.
inline MyField& addField(MyTable& t, const std::string& name, int type = 4, bool primaryKey = false, int length = 0) {
    MyField* f = t.Fields.Add({.name = name, .DataType = type, .Length = length, .PrimaryKey = primaryKey});
    return *f;
}

// A table with an auto-increment INT primary key "id" and a VARCHAR(40) "title".
inline MyTable& addGoodTable(const std::string& name) {
    MyTable& t = addTable(name);
    MyField& id = addField(t, "id", 4, true);
    id.pAutoIncrement = true;
    addField(t, "title", 15, false, 40);
    return t;
}

// An installation folder with the twelve resource folders (one file each, one nested), the
// table-icon files, and a language pack; plus a settings file of its own.
class FakeInstallation {
public:
    FakeInstallation() {
        namespace fs = std::filesystem;
        const std::string res = dir / "files/resources";
        for (const char* f : {"csv", "datepicker", "images", "initializr", "jquery", "select2", "timepicker", "moment",
                              "bootstrap-datetimepicker", "lib", "hotkeys"}) {
            fs::create_directories(res + "/" + f + "/sub");
            writeFile(res + "/" + f + "/" + f + ".txt", std::string("resource ") + f + "\n");
            writeFile(res + "/" + f + "/sub/nested.txt", "nested\n");
        }
        fs::create_directories(res + "/table_icons");
        for (const char* f : {"administrator.png", "index.html", "license.txt", "cart.png", "unused.png"})
            writeFile(res + "/table_icons/" + f, f);
        fs::create_directories(dir / "files/language");
        writeFile(dir / "files/language/lang-de.php", "<?php $Translation = [];\n");
        setInstallationFolder(dir.path);
    }
    ~FakeInstallation() { setInstallationFolder(""); }
    TempDir dir;
    TempDir settingsFolder;
    // The program's settings, in a file of their own.
    ProgramSettings settings{settingsFolder / "dravona-config.xml"};
};

// Resets the program-wide state that a run leaves behind.
inline void resetRunState() {
    testGeneration().unattendedGeneration = testGeneration().uploadAfterGenerate = false;
    testGeneration().tableListChanged = false;
    testGeneration().commandLineArgs.clear();
    testGeneration().generationTag.clear();
    testGeneration().genFiles.clear();
    testGeneration().generationLog.clear();
}

// The context of a run that writes into `folder`, with the program's list of generated files and
// log, for calling single generators. The installation folder is the one the test set.
inline RunOptions testRunOptions(RunOptions options = {}) {
    if (options.installationFolder.empty()) options.installationFolder = installationFolder();
    return options;
}
inline RunContext testRunContext(MyDB& project, const std::string& folder, RunOptions options = {}) {
    return RunContext(project, folder, testGeneration().genFiles, testGeneration().generationLog, testRunOptions(std::move(options)));
}

inline std::vector<std::string> logTexts() {
    std::vector<std::string> out;
    for (const LogEntry& e : testGeneration().generationLog.entries()) out.push_back(e.text);
    return out;
}

}  // namespace dravona::testing
