/*
 * Answers for each PHP library function with a single comment line that carries the function's
 * name, so output can be joined before the real text is there. All functions go through one
 * helper, share no state and can be called in any order. A definition here must go once another
 * with the same name and empty parameter list is linked in, or the linker meets the function
 * twice.
 */
#include "generators/server/SnippetsPending.h"

namespace dravona {

namespace {
// pending("FnSql") gives a tab, then "// FnSql (snippet text joined later)" and a line feed. The
// line feed matters: without it the next joined text would become part of the PHP comment. The
// name goes in as it is, so it must hold no line break and no PHP closing tag, which would end the
// comment early.
std::string pending(const char* name) { return std::string("\t// ") + name + " (snippet text joined later)\n"; }
}  // namespace

// The name is repeated by hand as a string and the compiler does not compare the two, so a renamed
// function needs its text changed too.
std::string FnCreateThumbnail() { return pending("FnCreateThumbnail"); }
std::string FnFormatUri() { return pending("FnFormatUri"); }
std::string FnMakeSafe() { return pending("FnMakeSafe"); }
std::string FnDieErrorPage() { return pending("FnDieErrorPage"); }
std::string FnOpenDBConnection() { return pending("FnOpenDBConnection"); }
std::string FnSql() { return pending("FnSql"); }
std::string FnLogSlowQuery() { return pending("FnLogSlowQuery"); }
std::string FnLogErrorQuery() { return pending("FnLogErrorQuery"); }
std::string FnStripParams() { return pending("FnStripParams"); }
std::string FnCreateQueryLogTable() { return pending("FnCreateQueryLogTable"); }
std::string FnJwt() { return pending("FnJwt"); }
std::string FnCurlBatch() { return pending("FnCurlBatch"); }
// Takes no project, so it is a separate overload from FnGetTableFields(MyDB&): a call that passes
// the project gets the real schema, a call without arguments gets this comment line.
std::string FnGetTableFields() { return pending("FnGetTableFields"); }
std::string FnUpdateField() { return pending("FnUpdateField"); }
std::string FnAddIndex() { return pending("FnAddIndex"); }
std::string FnCreateTableIfNotExists() { return pending("FnCreateTableIfNotExists"); }
std::string FnSendmail() { return pending("FnSendmail"); }
std::string FnSetRecordOwner() { return pending("FnSetRecordOwner"); }
std::string FnAppDatetimeFormat() { return pending("FnAppDatetimeFormat"); }
std::string FnTest() { return pending("FnTest"); }
std::string FnInvokeMethod() { return pending("FnInvokeMethod"); }
std::string FnGetProperty() { return pending("FnGetProperty"); }
std::string FnInvokeStaticMethod() { return pending("FnInvokeStaticMethod"); }
std::string FnMysqlDatetime() { return pending("FnMysqlDatetime"); }
// Also an overload beside the one that takes the project, as are FnAppDatetimeFormat,
// FnCalculatedFields, FnLookupQuery and FnTableRecordOwner.
std::string FnGetParentTables() { return pending("FnGetParentTables"); }
std::string FnBacktickKeysOnce() { return pending("FnBacktickKeysOnce"); }
std::string FnCalculatedFields() { return pending("FnCalculatedFields"); }
std::string FnUpdateCalcFields() { return pending("FnUpdateCalcFields"); }
std::string FnExistingValue() { return pending("FnExistingValue"); }
std::string FnCheckAppRequirements() { return pending("FnCheckAppRequirements"); }
std::string FnGetRecord() { return pending("FnGetRecord"); }
std::string FnGuessMySQLDateTime() { return pending("FnGuessMySQLDateTime"); }
std::string FnLookupQuery() { return pending("FnLookupQuery"); }
std::string FnPkGivenLookupText() { return pending("FnPkGivenLookupText"); }
std::string FnUserCanImport() { return pending("FnUserCanImport"); }
std::string FnParseTemplate() { return pending("FnParseTemplate"); }
std::string FnGetUploadDir() { return pending("FnGetUploadDir"); }
std::string FnBgStyleToClass() { return pending("FnBgStyleToClass"); }
std::string FnAssocArrFilter() { return pending("FnAssocArrFilter"); }
std::string FnUserData() { return pending("FnUserData"); }
std::string FnBreakpoint() { return pending("FnBreakpoint"); }
std::string FnDenyAccess() { return pending("FnDenyAccess"); }
std::string FnIsXhr() { return pending("FnIsXhr"); }
std::string FnJsonResponse() { return pending("FnJsonResponse"); }
std::string FnCtypeAlnum() { return pending("FnCtypeAlnum"); }
std::string FnHttpRequest() { return pending("FnHttpRequest"); }
std::string FnGetRecordOwner() { return pending("FnGetRecordOwner"); }
std::string FnTableRecordOwner() { return pending("FnTableRecordOwner"); }
std::string FnNotNullFields() { return pending("FnNotNullFields"); }
std::string FnThemes() { return pending("FnThemes"); }
std::string FnCleanUpMembershipUserRecords() { return pending("FnCleanUpMembershipUserRecords"); }
std::string FnLanguage() { return pending("FnLanguage"); }
std::string FnGetMimeType() { return pending("FnGetMimeType"); }

}  // namespace dravona
