#pragma once
// The per-table loop of the table writers: a table whose file cannot be built gets its own Failed
// entry and the loop goes on with the next table.
#include <functional>
#include <string>

namespace dravona {

class MyTable;
class RunContext;

// Calls `write` for every table of the project in project order. When it throws, the failure is
// reported to the run (RunContext::tableFailed, under `relOf(table)`) and nothing more is written
// for that table.
void forEachTable(RunContext& ctx, const std::function<std::string(const MyTable&)>& relOf,
                  const std::function<void(MyTable&)>& write);

}  // namespace dravona
