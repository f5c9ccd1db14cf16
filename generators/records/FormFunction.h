#pragma once
// The detail-view form function <table>_form of a table's record script.
#include <string>

namespace dravona {

class MyTable;
class RunContext;

// The complete text of `<table>_form($selectedId = '', $allowUpdate = true, ...)`, from its
// `function` line to the line "return $templateCode;" and the closing brace (no line end after it).
std::string DoDMLForm(RunContext& ctx, MyTable& table);

}  // namespace dravona
