#pragma once
// Per table: the auto-fill endpoint <table>_autofill.php, which answers the script that fills a
// detail view's auto-fill fields from the parent record its lookup chose, and the lookup cache
// templates/<table>-ajax-cache.php, which answers a detail view's first lookup and auto-fill
// requests in the browser from the record on display.
#include <string>

namespace dravona {

struct DataFormats;
class MyTable;
class RunContext;

// The parent's columns are read as the table view shows them, formats from `formats` included.
std::string autoFillText(MyTable& table, const DataFormats& formats);
std::string ajaxCacheText(MyTable& table);

void DoAutoFill(RunContext& ctx);
void DoAjaxCache(RunContext& ctx);

}  // namespace dravona
