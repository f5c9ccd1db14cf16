#pragma once
// The administration area's database backups (the backup page and its download script) and its
// interactive SQL tool (the page, its query and bookmark endpoints and its client script). Their
// texts are fixed; only the project's interactive-SQL switch decides whether the page and the query
// endpoint serve or refuse.
#include <string>

namespace dravona {

class RunContext;

std::string pageBackupRestoreText();
std::string utilDownloadBackupText();
std::string pageSqlText(bool interactiveSqlOn);
std::string ajaxSqlText(bool interactiveSqlOn);
std::string pageSqlJsText();
std::string ajaxSavedSqlText();
// The fixed text of one of the tool's two endpoints with their common opening filled in.
std::string sqlEndpointText(const std::string& fixed);

void DoPageBackupRestore(RunContext& ctx);
void DoUtilDownloadBackup(RunContext& ctx);
void DoPageSQL(RunContext& ctx);
void DoAjaxSQL(RunContext& ctx);
void DoPageSQLJS(RunContext& ctx);
void DoAjaxSavedSQL(RunContext& ctx);

}  // namespace dravona
