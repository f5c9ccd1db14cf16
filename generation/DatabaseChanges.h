#pragma once
// What a run sends to the database, for the run's summary: the tables renamed, the columns and keys
// changed, which the run's updateDB.php applies when a page of the application is next opened, and
// the tables the application no longer serves.
#include <functional>
#include <string>
#include <vector>

#include "generation/ProjectChanges.h"

namespace dravona {

class MyDB;

// The lines that name the changes queued in `queued` (the project's pending changes as the run found
// them), one per table that has any, in project order, then one per table of `noLongerServed`; none
// when there is nothing to say.
std::vector<std::string> databaseChangesLines(const RunTouchedMembers& queued,
                                              const std::vector<std::string>& noLongerServed = {});

// The tables whose pages an earlier run wrote into the output folder (`isRecorded` tells, for a file
// of the folder, whether the record of written files holds it) and that the project no longer has,
// neither by their name nor as the former name of a renamed table: the application serves them to
// nobody. Sorted by name.
std::vector<std::string> tablesNoLongerServed(const std::string& folder, const MyDB& project,
                                              const std::function<bool(const std::string& rel)>& isRecorded);

}  // namespace dravona
