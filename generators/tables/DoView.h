#pragma once
// Every table's page <table>_view.php: access check, the data list configured from the project,
// the table's hooks, and the column sums of the table view.
#include <string>

namespace dravona {

struct DataFormats;
class MyTable;
class RunContext;

// The page text of `table` ("\n" line ends). Corrects the table's column widths of 5 or less to
// 150 in the project, as the style sheet written later reads them. Throws std::runtime_error for
// options that the page cannot honour (a default sort field beyond the fields, a summed field's
// data format beyond the catalogue). Formatted columns take their SQL from `formats`.
std::string viewPageText(MyTable& table, const DataFormats& formats);

void DoView(RunContext& ctx);

}  // namespace dravona
