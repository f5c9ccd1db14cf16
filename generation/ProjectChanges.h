#pragma once
// What a generation run changes in the project it was started on: the run works on a copy of its
// own and hands back this record, which whoever holds the open project applies to it (when that
// project is still the one open). A project the record changed counts as changed.
#include <optional>
#include <string>
#include <vector>

namespace dravona {

class MyDB;

// The members of a project that a run may change, as they stand. Listed here, apart from the
// project file's description: two are never stored, and each goes back by its own merge rule.
struct RunTouchedMembers {
    struct Table {
        // The table itself, only to find it again in the project the run was started on (never
        // read through): a table renamed while the run went on is still the one it spent.
        const void* identity = nullptr;
        std::string name;
        std::string alterSQL, originalName;
        bool pkChanged = false;
    };
    std::string outputFolder, filesToKeep, filesToOverwrite, lastGenDate;
    bool schemaAltered = false, charEncodingAltered = false;
    std::vector<Table> tables;  // in project order
};

RunTouchedMembers touchedMembers(const MyDB& project);

struct ProjectChanges {
    // The folder and overwrite choices made in the run's dialogs, when they differ from the project's.
    std::optional<std::string> outputFolder, filesToKeep, filesToOverwrite;
    // The time of a completed run.
    std::optional<std::string> lastGenDate;
    // Schema changes the run spent: each table's pending changes before and after the run.
    struct SpentTable {
        std::string name;
        RunTouchedMembers::Table before, after;
    };
    std::vector<SpentTable> tables;
    std::optional<bool> schemaAltered, charEncodingAltered;
    // The flags as the run found them.
    bool schemaAlteredBefore = false, charEncodingAlteredBefore = false;

    bool empty() const {
        return !outputFolder && !filesToKeep && !filesToOverwrite && !lastGenDate && tables.empty() && !schemaAltered &&
               !charEncodingAltered;
    }
};

// What changed from `before` (the project as the run found it) to `after` (the run's copy).
ProjectChanges projectChanges(const RunTouchedMembers& before, const RunTouchedMembers& after);

// Applies the record to `project`. A table is found as itself (renamed or moved meanwhile), else by
// the name it had (a record applied to another copy); a table deleted meanwhile is passed over. Schema changes
// queued while the run went on stay queued: a
// table's spent changes are removed only where the project still holds them, and the schema flags
// are cleared only when nothing is left pending. True when the project changed.
bool applyProjectChanges(const ProjectChanges& changes, MyDB& project);

}  // namespace dravona
