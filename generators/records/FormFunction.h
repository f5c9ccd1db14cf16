#pragma once
// The detail-view form function <table>_form of a table's record script.
#include <string>

namespace dravona {

class MyTable;
class RunContext;

// The complete text of `<table>_form($selectedId = '', $allowUpdate = true, ...)` and of the
// functions of its named steps (<table>_form_state, <table>_form_record, ...), from the first
// `function` line to the last function's closing brace (no line end after it).
std::string DoDMLForm(RunContext& ctx, MyTable& table);

}  // namespace dravona
