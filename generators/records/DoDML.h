#pragma once
// Every table's record script <table>_dml.php: the insert, child-copy, delete and update functions
// of the table followed by its detail-view form function.
#include <string>

namespace dravona {

class MyTable;
class RunContext;

// The whole text of `table`'s record script: the header lines, then the texts of the four record
// functions and of the form function, in that order. The file has no closing PHP tag.
std::string dmlScriptText(RunContext& ctx, MyTable& table);

// Writes <table>_dml.php for every table; a table whose script cannot be built gets a Failed entry
// and the next table is written all the same.
void DoDML(RunContext& ctx);

}  // namespace dravona
