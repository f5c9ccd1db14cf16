#pragma once
// updateDB.php: creates the application's tables and applies the schema changes that the editor
// recorded since the last generation, once per version of the script.
#include <string>
#include <vector>

#include "generators/server/DoIncCommonText.h"

namespace dravona {

class MyDB;

class RunContext;

class MyTable;

// The statements that setupTable() receives for one table, in order: a rename with the updates of
// the membership tables, the recorded statements, the character-set conversion, the new primary
// key. Empty when nothing is pending.
std::vector<std::string> updateDBAlterList(MyTable& table, bool charEncodingAltered,
                                           const std::string& mysqlCharset);

struct UpdateDBText {
    std::string text;
    bool schemaChanges = false;          // some table had pending statements
    std::vector<TableFailure> failures;  // tables left out of the script
};

// The text of updateDB.php for the open project `db`; the project is not changed. A table whose
// lines cannot be built is left out of the script and reported in `failures`.
UpdateDBText updateDBText(MyDB& project);

// Clears the pending changes (AlterSQL, OriginalName, pkChanged) of every table but the failed
// ones, and, when none failed, the project's SchemaAltered and CharEncodingAltered.
void clearPendingChanges(MyDB& project, const std::vector<TableFailure>& failures);

// Writes updateDB.php (replacing an existing one when schema changes are pending) and, once it is
// written, clears the pending changes of the project.
void doUpdateDB(RunContext& ctx);

}  // namespace dravona
