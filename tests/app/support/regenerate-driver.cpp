// Test-only driver of the application tests: opens a project file, makes the edits that the
// editor would make between two generations, generates the project again in this process and
// saves the edited project. The pending schema changes (AlterSQL, OriginalName) live only in
// memory, so they cannot travel through the project file to the dravona program.
//
//   regenerate-driver PROJECT.vnx OUTPUT SAVE-AS.vnx [EDIT...]
//     --rename-table OLD NEW   the rename typed on a table's node of the tree
//     --new-field TABLE NAME   New field on the table, then the new node renamed to NAME
//
// Exit status: 0 when the run completed without failed files; 1 on a refused edit or a failed run.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "generation/GenerationRun.h"
#include "generators/GeneratorTable.h"
#include "generation/OverwriteChoice.h"
#include "generation/RunState.h"
#include "model/Generals.h"
#include "model/ModelSettings.h"
#include "model/MyDB.h"
#include "project/OpenProject.h"
#include "project/Paths.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"
#include "base/TextEscaping.h"

using namespace dravona;

namespace {

// Nobody to ask: the output folder is the one given, and every existing file is replaced, as
// after Overwrite All in both lists.
class DriverUi : public GenerationUi {
public:
    bool askOverwrite(OverwriteChoice& choice) override {
        choice.setAll(true, true);
        choice.setAll(false, true);
        return true;
    }
};

bool fail(const std::string& message) {
    std::cerr << "regenerate-driver: " << message << "\n";
    return false;
}

// A table's node renamed in the tree: references follow, OriginalName keeps the name that the
// database still has, and no statement is recorded (the rename reaches the database through
// OriginalName).
bool renameTable(const std::string& oldName, const std::string& newName) {
    MyTable* table = db->tableByName(oldName, false);
    if (!table) return fail("no table " + oldName);
    if (MyTable* other = db->tableByName(newName, false); other && other != table)
        return fail("Table names must be unique");
    if (table->Caption.rfind("Table ", 0) == 0 || table->Caption == toProperCaption(oldName)) {
        table->Caption = toProperCaption(newName);
        std::string label = table->Caption;
        if (!label.empty() && label.back() == 's') label.pop_back();
        table->DetailViewLabel = label + " details";
    }
    for (MyTable& t : db->Tables) {
        for (MyField& f : t.Fields)
            if (f.ParentTable == oldName) f.ParentTable = newName;
        ParentChildrenSettings pcs = t.getParentChildrenSettings();
        for (auto& row : pcs)
            if (!row.empty() && row[0] && *row[0] == oldName) row[0] = newName;
        t.setParentChildrenSettings(pcs, true);
    }
    if (table->OriginalName.empty() && db->LastGenDate.size() >= 2) table->OriginalName = oldName;
    table->name = newName;
    return true;
}

// New field on a table (named "field" + n, the default type and length of the settings, its
// ADD statement pending), then its node renamed: the field-page commit records the rename as a
// CHANGE of the column.
bool newField(const std::string& tableName, const std::string& name) {
    MyTable* table = db->tableByName(tableName);
    if (!table) return fail("no table " + tableName);
    int n = 1;
    while (table->fieldNameExists("field" + std::to_string(n))) ++n;
    const std::string provisional = "field" + std::to_string(n);
    const int index = table->nextFieldIndex();
    const int dataType = std::atoi(RegisteryGetSetting("DefaultFieldDataType", "14").c_str()) + 1;
    const int length = std::atoi(RegisteryGetSetting("DefaultFieldLength", "40").c_str());
    MyField* field = table->Fields.Add("", "", "", "", "Field " + std::to_string(n), provisional, false, false,
                                       dataType, length, 0, "", false, false, false, false, false);
    if (!field) return fail("the field could not be added");
    field->Owner = table;
    table->AlterSQL += "ALTER TABLE %%TABLENAME%% ADD `" + provisional + "` " + getFieldSQLDefinition(*field, false) + ";;";
    db->SchemaWasAltered();
    field->Index = index;

    if (table->fieldNameExists(name, false)) return fail("Field names must be unique");
    field->name = name;
    if (field->Caption.rfind("Field ", 0) == 0) field->Caption = toProperCaption(name);
    table->AlterSQL += "ALTER TABLE `%%TABLENAME%%` CHANGE `" + provisional + "` `" + name + "` " +
                       getFieldSQLDefinition(*field, false) + ";;";
    db->SchemaWasAltered();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 3) {
        std::cerr << "usage: regenerate-driver PROJECT.vnx OUTPUT SAVE-AS.vnx [--rename-table OLD NEW] "
                     "[--new-field TABLE NAME]\n";
        return 2;
    }
    setInstallationFolder(DRAVONA_SOURCE_DIR "/installation");
    if (!loadProgramSettings()) return 1;
    setModelSettingReader([](const std::string& name, const std::string& def) { return RegisteryGetSetting(name, def); });
    loadDataFormatExpressions(dataFormatsFile(installationFolder()));

    unattendedGeneration = true;
    uploadAfterGenerate = false;
    if (!openProject(args[0])) return fail("cannot open " + args[0]), 1;
    // The project was generated before (into OUTPUT): the session goes on from there.
    if (db->LastGenDate.size() < 2) db->LastGenDate = lastGenDateText(0);

    for (std::size_t i = 3; i < args.size(); i += 3) {
        if (i + 2 >= args.size()) return fail("incomplete edit " + args[i]), 2;
        bool ok = false;
        if (args[i] == "--rename-table") ok = renameTable(args[i + 1], args[i + 2]);
        else if (args[i] == "--new-field") ok = newField(args[i + 1], args[i + 2]);
        else return fail("unknown edit " + args[i]), 2;
        if (!ok) return 1;
    }

    db->OutputFolder = args[1];
    // No recorded choice of files, so that the run asks, and the answer is Overwrite All.
    db->FilesToOverwrite.clear();
    db->FilesToKeep.clear();
    DriverUi ui;
    const RunResult result = generateProject(*db, ui);
    for (const LogEntry& e : generationLog().entries()) std::cout << e.text << "\n";
    if (result.outcome != RunOutcome::Completed || result.counts.failed > 0) return fail("the run failed"), 1;
    if (!writeXML(args[2], *db)) return fail("cannot save " + args[2]), 1;
    return 0;
}
