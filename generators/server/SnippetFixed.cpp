// Snippets whose text is the same for every project.
#include "generators/TextSlots.h"
#include "generators/server/Snippets.h"

namespace dravona {

// The functions here share one pattern: SnippetText() turns a snippet's name into the reference
// that fixedText() reads, and TextForm::PhpBody selects the form of the result. They take no
// arguments and keep no state, so the caller decides which pieces to join and in what order. A
// change to the PHP belongs in the snippet's text, not here.
std::string FnCreateTableIfNotExists() { return fixedText(SnippetText("createTableIfNotExists"), TextForm::PhpBody); }
std::string FnUpdateField() { return fixedText(SnippetText("updateField"), TextForm::PhpBody); }
std::string FnAddIndex() { return fixedText(SnippetText("addIndex"), TextForm::PhpBody); }

// The literal is independent of the C++ identifier: renaming the function leaves the lookup alone,
// whereas editing the literal asks for another snippet.
std::string FnMakeSafe() { return fixedText(SnippetText("makeSafe"), TextForm::PhpBody); }
std::string FnOpenDBConnection() { return fixedText(SnippetText("openDBConnection"), TextForm::PhpBody); }
std::string FnSql() { return fixedText(SnippetText("sql"), TextForm::PhpBody); }
// Snippet names mix two spellings, backtick_keys_once here beside getRecord and notNullFields
// below, so a name cannot be derived from the C++ identifier by a rule.
std::string FnBacktickKeysOnce() { return fixedText(SnippetText("backtick_keys_once"), TextForm::PhpBody); }
std::string FnExistingValue() { return fixedText(SnippetText("existing_value"), TextForm::PhpBody); }
std::string FnGetRecord() { return fixedText(SnippetText("getRecord"), TextForm::PhpBody); }
std::string FnNotNullFields() { return fixedText(SnippetText("notNullFields"), TextForm::PhpBody); }
std::string FnAssocArrFilter() { return fixedText(SnippetText("assocArrFilter"), TextForm::PhpBody); }

std::string FnLogSlowQuery() { return fixedText(SnippetText("logSlowQuery"), TextForm::PhpBody); }
std::string FnLogErrorQuery() { return fixedText(SnippetText("logErrorQuery"), TextForm::PhpBody); }
std::string FnStripParams() { return fixedText(SnippetText("stripParams"), TextForm::PhpBody); }
std::string FnCreateQueryLogTable() { return fixedText(SnippetText("createQueryLogTable"), TextForm::PhpBody); }

std::string FnMysqlDatetime() { return fixedText(SnippetText("mysql_datetime"), TextForm::PhpBody); }
std::string FnGuessMySQLDateTime() { return fixedText(SnippetText("guessMySQLDateTime"), TextForm::PhpBody); }

std::string FnCleanUpMembershipUserRecords() { return fixedText(SnippetText("cleanUpMembershipUserRecords"), TextForm::PhpBody); }
// The two owner snippets are spelled differently, set_record_owner here and getRecordOwner next,
// so swapping "set" for "get" in one literal does not give the other.
std::string FnSetRecordOwner() { return fixedText(SnippetText("set_record_owner"), TextForm::PhpBody); }
std::string FnGetRecordOwner() { return fixedText(SnippetText("getRecordOwner"), TextForm::PhpBody); }
std::string FnUserCanImport() { return fixedText(SnippetText("userCanImport"), TextForm::PhpBody); }

// No project is passed in here either, so whatever differs between projects has to reach this PHP
// when it runs, not while its text is being built.
std::string FnUpdateCalcFields() { return fixedText(SnippetText("update_calc_fields"), TextForm::PhpBody); }
std::string FnPkGivenLookupText() { return fixedText(SnippetText("pkGivenLookupText"), TextForm::PhpBody); }

std::string FnParseTemplate() { return fixedText(SnippetText("parseTemplate"), TextForm::PhpBody); }
std::string FnUserData() { return fixedText(SnippetText("userData"), TextForm::PhpBody); }

std::string FnCurlBatch() { return fixedText(SnippetText("curl_batch"), TextForm::PhpBody); }
std::string FnJwt() { return fixedText(SnippetText("jwt"), TextForm::PhpBody); }
std::string FnHttpRequest() { return fixedText(SnippetText("httpRequest"), TextForm::PhpBody); }
std::string FnJsonResponse() { return fixedText(SnippetText("json_response"), TextForm::PhpBody); }
std::string FnIsXhr() { return fixedText(SnippetText("is_xhr"), TextForm::PhpBody); }
std::string FnDenyAccess() { return fixedText(SnippetText("denyAccess"), TextForm::PhpBody); }

std::string FnSendmail() { return fixedText(SnippetText("sendmail"), TextForm::PhpBody); }

std::string FnLanguage() { return fixedText(SnippetText("language"), TextForm::PhpBody); }
std::string FnThemes() { return fixedText(SnippetText("themes"), TextForm::PhpBody); }

std::string FnCreateThumbnail() { return fixedText(SnippetText("createThumbnail"), TextForm::PhpBody); }
std::string FnFormatUri() { return fixedText(SnippetText("formatUri"), TextForm::PhpBody); }
std::string FnDieErrorPage() { return fixedText(SnippetText("dieErrorPage"), TextForm::PhpBody); }
std::string FnGetMimeType() { return fixedText(SnippetText("getMimeType"), TextForm::PhpBody); }
std::string FnTest() { return fixedText(SnippetText("test"), TextForm::PhpBody); }
std::string FnGetProperty() { return fixedText(SnippetText("get_property"), TextForm::PhpBody); }
std::string FnInvokeMethod() { return fixedText(SnippetText("invoke_method"), TextForm::PhpBody); }
std::string FnInvokeStaticMethod() { return fixedText(SnippetText("invoke_static_method"), TextForm::PhpBody); }
// settingsManagerText() appends a latest_jquery() text after its filled template and adds a line
// end only if one is missing. PHP stops with a fatal error when a function is declared twice, so
// another generated file loaded together with settings-manager.php must not declare it again
// without a guard.
std::string FnLatestJquery() { return fixedText(SnippetText("latest_jquery"), TextForm::PhpBody); }
std::string FnCheckAppRequirements() { return fixedText(SnippetText("checkAppRequirements"), TextForm::PhpBody); }
std::string FnGetUploadDir() { return fixedText(SnippetText("getUploadDir"), TextForm::PhpBody); }
std::string FnBgStyleToClass() { return fixedText(SnippetText("bgStyleToClass"), TextForm::PhpBody); }
// ctype_alnum() is also a function of PHP's ctype extension, and a global function of that name
// can be declared only where the extension is not loaded.
std::string FnCtypeAlnum() { return fixedText(SnippetText("ctype_alnum"), TextForm::PhpBody); }
// A snippet whose text must vary with the project does not fit this pattern, as these functions
// have no parameter through which the project could come in.
std::string FnBreakpoint() { return fixedText(SnippetText("breakpoint"), TextForm::PhpBody); }

}  // namespace dravona
