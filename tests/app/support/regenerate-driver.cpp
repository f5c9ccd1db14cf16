// Test-only driver of the application tests: opens a project file, makes the edits that the
// editor would make between two generations (through the editor's own commands), generates the
// project again in this process and saves the edited project. OUTPUT "-" saves the edited project
// without generating it, its changes still pending, as the designer saves before a generation
// from the command line.
//
//   regenerate-driver PROJECT.vnx OUTPUT SAVE-AS.vnx [EDIT...]
//     --delete-table TABLE            Delete on a table's node (refused while lookups point to it)
//     --rename-table OLD NEW          the rename typed on a table's node of the tree
//     --new-field TABLE NAME          New field on the table, then the new node renamed to NAME
//     --rename-field TABLE OLD NEW    the rename typed on a field's node
//     --delete-field TABLE FIELD      Delete on a field's node, removing its column too
//     --paste-field TABLE FIELD TO    Copy of the field, Paste with the table TO selected
//     --move-field TABLE FIELD up|down|top|bottom
//     --set-unique TABLE FIELD        the field page's Unique box switched on
//     --set-length TABLE FIELD N      the field page's length changed
//     --set-type TABLE FIELD CODE     the field page's data type changed (its number in the project)
//     --set-required TABLE FIELD      the field page's Required box switched on
//     --choose-type TABLE FIELD CODE  the field page's data type chosen, committed as the page does
//                                     (what the commit tells the user is printed)
//
// Exit status: 0 when the run completed without failed files; 1 on a refused edit or a failed run.
#include <cstdlib>
#include <map>
#include <memory>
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
#include "project/Clipboard.h"
#include "project/EditorCommands.h"
#include "project/FieldPageModel.h"
#include "project/FieldTemplates.h"
#include "project/ErrorReport.h"
#include "project/OpenProject.h"
#include "project/Paths.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"
#include "base/TextEscaping.h"
#include "tests/support/TestProject.h"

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

MyTable* table(const std::string& name) {
    MyTable* t = db->tableByName(name, false);
    if (!t) fail("no table " + name);
    return t;
}

MyField* field(MyTable* t, const std::string& name) {
    MyField* f = t ? t->fieldByName(name, false) : nullptr;
    if (t && !f) fail("no field " + t->name + "." + name);
    return f;
}

bool accepted(const RenameOutcome& r) { return r.accepted || fail(r.message); }

// One edit and its arguments; false when it was refused.
bool edit(ProgramSettings& settings, const std::string& what, const std::vector<std::string>& a) {
    if (what == "--rename-table") {
        MyTable* t = table(a[0]);
        return t && accepted(renameTable(*db, *t, a[1], settings));
    }
    if (what == "--delete-table") {
        MyTable* t = table(a[0]);
        if (!t) return false;
        const std::vector<std::string> lookups = lookupsInto(*db, *t);
        if (!lookups.empty()) return fail(deleteTableRefusal(lookups));
        deleteTable(*db, *t);
        return true;
    }
    if (what == "--new-field") {
        MyTable* t = table(a[0]);
        return t && accepted(renameField(*db, *t, *newField(*db, *t, settings), a[1]));
    }
    if (what == "--rename-field") {
        MyTable* t = table(a[0]);
        MyField* f = field(t, a[1]);
        return f && accepted(renameField(*db, *t, *f, a[2]));
    }
    if (what == "--delete-field") {
        MyTable* t = table(a[0]);
        MyField* f = field(t, a[1]);
        if (f) deleteField(*db, *t, *f, true);
        return f;
    }
    if (what == "--paste-field") {
        MyField* f = field(table(a[0]), a[1]);
        MyTable* to = table(a[2]);
        if (!f || !to) return false;
        std::unique_ptr<MyField> copied = fieldFromClipboardText(fieldClipboardText(*f));
        return copied && pasteField(*db, *to, *copied, settings);
    }
    if (what == "--move-field") {
        MyTable* t = table(a[0]);
        MyField* f = field(t, a[1]);
        const MoveKind kind = a[2] == "up" ? MoveKind::Up : a[2] == "down" ? MoveKind::Down
                              : a[2] == "top" ? MoveKind::ToTop : MoveKind::ToBottom;
        return f && (moveField(*t, *f, kind) || fail("the field cannot move " + a[2]));
    }
    if (what == "--set-unique") {
        MyTable* t = table(a[0]);
        MyField* f = field(t, a[1]);
        if (!f) return false;
        f->pUnique = true;
        queueStatement(*db, *t, alterAddUnique(f->name));
        return true;
    }
    // A change of a field's column, queued as the editor queues it.
    const auto changeColumn = [&](const auto& change) {
        MyTable* t = table(a[0]);
        MyField* f = field(t, a[1]);
        if (!f) return false;
        change(*f);
        queueStatement(*db, *t, alterChangeColumn(*f, f->name));
        return true;
    };
    if (what == "--set-length") return changeColumn([&](MyField& f) { f.pLength = std::atoi(a[2].c_str()); });
    if (what == "--set-type") return changeColumn([&](MyField& f) { f.pDataType = std::atoi(a[2].c_str()); });
    if (what == "--set-required") return changeColumn([](MyField& f) { f.pNotNull = true; });
    if (what == "--choose-type") {
        MyTable* t = table(a[0]);
        MyField* f = field(t, a[1]);
        if (!f) return false;
        FieldPageState page = fieldPageState(*t, *f, 100);
        page.dataTypeIndex = std::atoi(a[2].c_str()) - 1;
        const FieldCommitResult r = commitFieldPage(*db, *t, *f, page);
        if (!r.notice.empty()) std::cout << r.notice << "\n";
        return r.kind == FieldCommitResult::Committed || fail(r.message);
    }
    return fail("unknown edit " + what);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 3) {
        std::cerr << "usage: regenerate-driver PROJECT.vnx OUTPUT SAVE-AS.vnx [EDIT...]\n";
        return 2;
    }
    setInstallationFolder(DRAVONA_SOURCE_DIR "/installation");
    ProgramSettings settings;
    if (!settings.loadProgramSettings(standardErrorSink())) return 1;
    loadFieldTemplates(settings, standardErrorSink());

    GenerationState generation;
    generation.dataFormats = loadDataFormatExpressions(dataFormatsFile(installationFolder()));
    generation.unattendedGeneration = true;
    if (!openProject(settings, args[0])) return fail("cannot open " + args[0]), 1;
    // The project was generated before (into OUTPUT): the session goes on from there.
    if (db->LastGenDate.size() < 2) db->LastGenDate = lastGenDateText(0);

    static const std::map<std::string, std::size_t> arity = {
        {"--rename-table", 2}, {"--new-field", 2}, {"--rename-field", 3}, {"--delete-field", 2},
        {"--paste-field", 3},  {"--move-field", 3}, {"--set-unique", 2},   {"--set-length", 3},
        {"--set-type", 3},     {"--set-required", 2}, {"--delete-table", 1}, {"--choose-type", 3}};
    for (std::size_t i = 3; i < args.size();) {
        auto known = arity.find(args[i]);
        if (known == arity.end()) return fail("unknown edit " + args[i]), 2;
        if (i + known->second >= args.size()) return fail("incomplete edit " + args[i]), 2;
        const std::vector<std::string> a(args.begin() + i + 1, args.begin() + i + 1 + known->second);
        if (!edit(settings, args[i], a)) return 1;
        i += 1 + known->second;
    }

    if (args[1] == "-") {
        if (!writeXML(args[2], *db, standardErrorSink())) return fail("cannot save " + args[2]), 1;
        return 0;
    }
    db->OutputFolder = args[1];
    // No recorded choice of files, so that the run asks, and the answer is Overwrite All.
    db->FilesToOverwrite.clear();
    db->FilesToKeep.clear();
    DriverUi ui;
    const RunResult result = generateProject(*db, generation, ui, settings);
    applyProjectChanges(result.changes, *db);
    for (const LogEntry& e : generation.generationLog.entries()) std::cout << e.text << "\n";
    if (result.outcome != RunOutcome::Completed || result.counts.failed > 0) return fail("the run failed"), 1;
    if (!writeXML(args[2], *db, standardErrorSink())) return fail("cannot save " + args[2]), 1;
    return 0;
}
