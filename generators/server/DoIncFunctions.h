#pragma once
// admin/incFunctions.php: the server-side function library of the generated application. Its text
// is the generator's own fixed PHP (generators/server/text/incFunctions/), the functions built
// from the project's table metadata, and the texts of the PHP function snippets, joined in one
// fixed order.
#include <string>

namespace dravona {

class RunContext;

class MyDB;

// Path of the file relative to the output folder, and its log entry.
inline constexpr const char* kIncFunctionsFile = "admin/incFunctions.php";
inline constexpr const char* kIncFunctionsLogEntry = "Generating admin/incFunctions.php ...";

// The whole text of admin/incFunctions.php for `project`, lines ending in "\n". A piece that
// fails is reported and left out; the rest of the text is still built.
std::string incFunctionsText(MyDB& project);

// The functions built from the project's tables: get_tables_info(), getTableList() and
// getThumbnailSpecs(), each from its first line to its closing "\t}\n".
std::string tablesInfoFunctionText(const MyDB& project);
std::string tableListFunctionText(const MyDB& project);
std::string thumbnailSpecsFunctionText(const MyDB& project);

// Writes admin/incFunctions.php of the open project into the run's output folder.
void DoIncFunctions(RunContext& ctx);

}  // namespace dravona
