/*
 * Declares functions that take no arguments, so a caller needs no loaded project to build a
 * complete, if empty, function library.
 */
#pragma once
// Stand-ins for the snippet procedures of the PHP function library, until its header is joined.
// Every one returns a one-line PHP comment in place of its function text.
#include <string>

namespace dravona {

std::string FnCreateThumbnail();
std::string FnFormatUri();
// Snippets.h declares this same signature. Including both headers in one source is legal, since a
// declaration may be repeated, but a program can link only one definition.
std::string FnMakeSafe();
std::string FnDieErrorPage();
std::string FnOpenDBConnection();
std::string FnSql();
std::string FnLogSlowQuery();
std::string FnLogErrorQuery();
std::string FnStripParams();
std::string FnCreateQueryLogTable();
std::string FnJwt();
std::string FnCurlBatch();
// Here the parameter list differs from the one in Snippets.h, which takes the project. Both can
// exist side by side, and the argument at the call decides which one runs, so dropping it by
// mistake still compiles when both headers are included.
std::string FnGetTableFields();
std::string FnUpdateField();
std::string FnAddIndex();
std::string FnCreateTableIfNotExists();
std::string FnSendmail();
std::string FnSetRecordOwner();
std::string FnAppDatetimeFormat();
std::string FnTest();
std::string FnInvokeMethod();
std::string FnGetProperty();
std::string FnInvokeStaticMethod();
std::string FnMysqlDatetime();
std::string FnGetParentTables();
std::string FnBacktickKeysOnce();
std::string FnCalculatedFields();
std::string FnUpdateCalcFields();
std::string FnExistingValue();
std::string FnCheckAppRequirements();
std::string FnGetRecord();
std::string FnGuessMySQLDateTime();
std::string FnLookupQuery();
std::string FnPkGivenLookupText();
std::string FnUserCanImport();
std::string FnParseTemplate();
std::string FnGetUploadDir();
std::string FnBgStyleToClass();
std::string FnAssocArrFilter();
std::string FnUserData();
std::string FnBreakpoint();
std::string FnDenyAccess();
std::string FnIsXhr();
std::string FnJsonResponse();
std::string FnCtypeAlnum();
std::string FnHttpRequest();
std::string FnGetRecordOwner();
std::string FnTableRecordOwner();
std::string FnNotNullFields();
std::string FnThemes();
std::string FnCleanUpMembershipUserRecords();
std::string FnLanguage();
std::string FnGetMimeType();

}  // namespace dravona
