#pragma once
// The shared PHP functions of the generated application, one procedure per function or small
// group of functions. Each returns PHP source text (lines end in "\n", the file writer turns them
// into CR LF), ready to be joined into admin/incFunctions.php (and, for latest_jquery(), into
// settings-manager.php). The procedures that render project data read the global `db`.
#include <string>

namespace dravona {

class MyDB;

// Schema array: get_table_fields()
std::string FnGetTableFields(MyDB& project);

// Schema upkeep
std::string FnCreateTableIfNotExists();
std::string FnUpdateField();
std::string FnAddIndex();

// Database access
std::string FnMakeSafe();
std::string FnOpenDBConnection();
std::string FnSql();
std::string FnBacktickKeysOnce();
std::string FnExistingValue();
std::string FnGetRecord();
std::string FnNotNullFields();
std::string FnAssocArrFilter();

// Query log
std::string FnLogSlowQuery();
std::string FnLogErrorQuery();
std::string FnStripParams();
std::string FnCreateQueryLogTable();

// Dates and times
std::string FnAppDatetimeFormat(const MyDB& project);
std::string FnMysqlDatetime();
std::string FnGuessMySQLDateTime();

// Record ownership and CSV import permission
std::string FnCleanUpMembershipUserRecords();
std::string FnSetRecordOwner();
std::string FnGetRecordOwner();
std::string FnTableRecordOwner(MyDB& project);
std::string FnUserCanImport();

// Lookups, parent tables and calculated fields
std::string FnGetParentTables(MyDB& project);
std::string FnCalculatedFields(MyDB& project);
std::string FnUpdateCalcFields();
std::string FnPkGivenLookupText();
std::string FnLookupQuery(MyDB& project);
// TIMESTAMPs read in UTC, shown and handed on as wall times: timestamp_readings(), wall_timestamps(), utc_timestamps()
std::string FnTimestampReadings(MyDB& project);

// Templates and user data
std::string FnParseTemplate();
std::string FnUserData();

// HTTP, JSON and tokens
std::string FnCurlBatch();
std::string FnJwt();
std::string FnHttpRequest();
std::string FnJsonResponse();
std::string FnIsXhr();
std::string FnDenyAccess();

// Mail
std::string FnSendmail();

// Languages and themes
std::string FnLanguage();
std::string FnThemes();

// General utilities
std::string FnCreateThumbnail();
std::string FnFormatUri();
std::string FnDieErrorPage();
std::string FnGetMimeType();
std::string FnTest();
std::string FnGetProperty();
std::string FnInvokeMethod();
std::string FnInvokeStaticMethod();
std::string FnLatestJquery();
std::string FnCheckAppRequirements();
std::string FnGetUploadDir();
std::string FnBgStyleToClass();
std::string FnCtypeAlnum();
std::string FnBreakpoint();

}  // namespace dravona
