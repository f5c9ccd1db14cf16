// Snippets whose text is the same for every project.
#include "generators/server/SnippetText.h"
#include "generators/server/Snippets.h"

namespace dravona {

std::string FnCreateTableIfNotExists() { return snippetFile("createTableIfNotExists"); }
std::string FnUpdateField() { return snippetFile("updateField"); }
std::string FnAddIndex() { return snippetFile("addIndex"); }

std::string FnMakeSafe() { return snippetFile("makeSafe"); }
std::string FnOpenDBConnection() { return snippetFile("openDBConnection"); }
std::string FnSql() { return snippetFile("sql"); }
std::string FnBacktickKeysOnce() { return snippetFile("backtick_keys_once"); }
std::string FnExistingValue() { return snippetFile("existing_value"); }
std::string FnGetRecord() { return snippetFile("getRecord"); }
std::string FnNotNullFields() { return snippetFile("notNullFields"); }
std::string FnAssocArrFilter() { return snippetFile("assocArrFilter"); }

std::string FnLogSlowQuery() { return snippetFile("logSlowQuery"); }
std::string FnLogErrorQuery() { return snippetFile("logErrorQuery"); }
std::string FnStripParams() { return snippetFile("stripParams"); }
std::string FnCreateQueryLogTable() { return snippetFile("createQueryLogTable"); }

std::string FnMysqlDatetime() { return snippetFile("mysql_datetime"); }
std::string FnGuessMySQLDateTime() { return snippetFile("guessMySQLDateTime"); }

std::string FnCleanUpMembershipUserRecords() { return snippetFile("cleanUpMembershipUserRecords"); }
std::string FnSetRecordOwner() { return snippetFile("set_record_owner"); }
std::string FnGetRecordOwner() { return snippetFile("getRecordOwner"); }
std::string FnUserCanImport() { return snippetFile("userCanImport"); }

std::string FnUpdateCalcFields() { return snippetFile("update_calc_fields"); }
std::string FnPkGivenLookupText() { return snippetFile("pkGivenLookupText"); }

std::string FnParseTemplate() { return snippetFile("parseTemplate"); }
std::string FnUserData() { return snippetFile("userData"); }

std::string FnCurlBatch() { return snippetFile("curl_batch"); }
std::string FnJwt() { return snippetFile("jwt"); }
std::string FnHttpRequest() { return snippetFile("httpRequest"); }
std::string FnJsonResponse() { return snippetFile("json_response"); }
std::string FnIsXhr() { return snippetFile("is_xhr"); }
std::string FnDenyAccess() { return snippetFile("denyAccess"); }

std::string FnSendmail() { return snippetFile("sendmail"); }

std::string FnLanguage() { return snippetFile("language"); }
std::string FnThemes() { return snippetFile("themes"); }

std::string FnCreateThumbnail() { return snippetFile("createThumbnail"); }
std::string FnFormatUri() { return snippetFile("formatUri"); }
std::string FnDieErrorPage() { return snippetFile("dieErrorPage"); }
std::string FnGetMimeType() { return snippetFile("getMimeType"); }
std::string FnTest() { return snippetFile("test"); }
std::string FnGetProperty() { return snippetFile("get_property"); }
std::string FnInvokeMethod() { return snippetFile("invoke_method"); }
std::string FnInvokeStaticMethod() { return snippetFile("invoke_static_method"); }
std::string FnLatestJquery() { return snippetFile("latest_jquery"); }
std::string FnCheckAppRequirements() { return snippetFile("checkAppRequirements"); }
std::string FnGetUploadDir() { return snippetFile("getUploadDir"); }
std::string FnBgStyleToClass() { return snippetFile("bgStyleToClass"); }
std::string FnCtypeAlnum() { return snippetFile("ctype_alnum"); }
std::string FnBreakpoint() { return snippetFile("breakpoint"); }

}  // namespace dravona
