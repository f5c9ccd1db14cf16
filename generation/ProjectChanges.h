#pragma once
// What a generation run changes in the project it was started on: the run works on a copy of its
// own and hands back this record, which whoever holds the open project applies to it (when that
// project is still the one open). A project the record changed counts as changed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dravona {

class MyDB;

// The members of a project that a run may change, as they stand. Listed here, apart from the
// project file's description: two are never stored, and each goes back by its own merge rule.
struct RunTouchedMembers {
    struct Table {
        // The table's identity (MyTable::id), to find it again in the project the run was started
        // on: a table renamed while the run went on is still the one it spent, and a table made
        // meanwhile is another one, wherever it is held.
        std::uint64_t id = 0;
        std::string name;
        std::string alterSQL, originalName;
        bool pkChanged = false;
    };
    std::uint64_t projectId = 0;  // MyDB::id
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
    // The project the run was started on (MyDB::id), shared by its copies.
    std::uint64_t projectId = 0;
    // The flags as the run found them.
    bool schemaAlteredBefore = false, charEncodingAlteredBefore = false;

    bool empty() const {
        return !outputFolder && !filesToKeep && !filesToOverwrite && !lastGenDate && tables.empty() && !schemaAltered &&
               !charEncodingAltered;
    }
};

// What changed from `before` (the project as the run found it) to `after` (the run's copy).
ProjectChanges projectChanges(const RunTouchedMembers& before, const RunTouchedMembers& after);

// Applies the record to `project`. In the project the run was started on, or a copy of it, a table
// is found by its identity (renamed or moved meanwhile); a table deleted meanwhile is passed over,
// and a table made meanwhile takes nothing, whatever its name or address. In another project (the
// same file read again) a table is found by the name it had. Schema changes
// queued while the run went on stay queued: a
// table's spent changes are removed only where the project still holds them, and the schema flags
// are cleared only when nothing is left pending. True when the project changed.
bool applyProjectChanges(const ProjectChanges& changes, MyDB& project);

}  // namespace dravona
