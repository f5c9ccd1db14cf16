#pragma once
// The hook files of the generated application: stubs under hooks/ in which the application's owner
// adds code, written only where no file of that name exists yet, and hooks/README.html.
#include <string>
#include <utility>
#include <vector>

namespace dravona {

class MyDB;
class RunContext;
class MyTable;

// The log entry of the stubs; it ends in " Done." when every missing stub was written.
inline constexpr const char* kHooksLogEntryStart = "Generating hooks (no overwriting) ...";

std::string linksHomeText();
std::string linksNavmenuText();
// __global.php; with `docComments` every hook function has a documentation block.
std::string globalHooksText(bool docComments);
// hooks/<table>.php with the table's twelve hook functions.
std::string tableHooksText(const MyTable& table, bool docComments);

// Every stub, in writing order: (file name under hooks/, text). The two extras files are empty.
std::vector<std::pair<std::string, std::string>> hookStubs(const MyDB& project, bool docComments);

// Writes each stub of the run's project whose file is missing under hooks/; existing files are left
// as they are. A table whose name cannot be a file name (a folder part) gets no stub. Returns the
// number of stubs written; throws when a stub cannot be written.
int writeMissingHookStubs(RunContext& ctx);

// Writes the missing stubs under the log entry kHooksLogEntryStart.
void DoHooks(RunContext& ctx);

// hooks/README.html: the same page for every project.
std::string hooksReadmeText();
// Logs "Generating hooks/README.html ..." and writes it through the run's overwrite policy.
void DoHooksReadme(RunContext& ctx);

}  // namespace dravona
