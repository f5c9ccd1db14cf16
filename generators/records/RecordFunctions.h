#pragma once
// The record functions of a table's record script. Each returns the complete text of one PHP
// function, from its `function` line to its closing brace and line end: its template under
// generators/records/text (insert.php, copy-children.php, delete.php, update.php) filled.
#include <string>

namespace dravona {

class MyTable;
class RunContext;

std::string DoDMLInsert(RunContext& ctx, MyTable& table);        // <table>_insert(&$error_message = '')
std::string DoDMLCopyChildren(RunContext& ctx, MyTable& table);  // <table>_copy_children($destination_id, $source_id)
std::string DoDMLDelete(RunContext& ctx, MyTable& table);        // <table>_delete($selected_id, ...)
std::string DoDMLUpdate(RunContext& ctx, MyTable& table);        // <table>_update(&$selected_id, &$error_message = '')

}  // namespace dravona
