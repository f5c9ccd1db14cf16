#pragma once
// The request data block shared by a table's insert and update functions: the PHP that reads the
// submitted detail-view form into `$data` (column name => value to store), field by field, and
// checks it. Its text is the template generators/records/text/request-data.php.
#include <string>

namespace dravona {

class MyField;
class MyDB;
class MyTable;

// The block in insert mode (`update` false) or update mode, with one tab of indentation. It ends the
// function with false and the reason in `$error_message` when a value or file was refused (a
// filtered lookup's value outside its filter among them). In insert
// mode it expects `$copy_source_id` (the key of the record being copied, or ''), in update mode
// `$selected_id`, `$Translation` and `$files_to_release` in its scope. `defaultFileUploadLimit`
// (kilobytes, the program setting's text) limits image upload fields without a limit of their own.
std::string GetRequestData(const MyDB& project, MyTable& table, bool update, const std::string& defaultFileUploadLimit);

namespace records {

// True when the field takes an automatic value (its default with the codes computed) when a record
// is added (`update` false) or changed: a hidden or read-only field whose default holds a creation
// code (on insert) or an edit code (on update). `raw` then tells whether dates and times come in the
// database's formats (a time stamp code on a number field gives the number of seconds).
bool takesAutomaticValue(const MyField& field, bool update, bool& raw);

// The PHP value that asks parseCode() for the database's formats, for a field that takes its
// automatic value in them: 'utc' for a column that keeps a moment in UTC (the connection's zone),
// else true.
std::string rawMode(const MyField& field);

// True when a lookup field takes its value on insert only from a filterer passed with the request
// (`filterer_<field>`): a lookup, not an auto-fill one, that the form hides or shows read-only.
bool filledByFilterer(const MyField& field);

// True when the record page takes the field's value from what the person sends when a record is
// added (`update` false) or changed. It never does for a hidden or read-only field (a calculated
// one among them), whose value the application gives (an automatic value, its default, the lookup
// an auto-fill field follows), but for the lookup a filterer fills on insert (filledByFilterer());
// nor for an auto-increment key. Every other writer of a record (the CSV import) asks the same
// through the schema's 'notTakenOn' (RecordRules::takesInput()).
bool takesInput(const MyField& field, bool update);

}  // namespace records

}  // namespace dravona
