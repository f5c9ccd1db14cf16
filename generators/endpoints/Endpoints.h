#pragma once
// The application's small endpoints and command-line scripts: lookup options and captions
// (ajax_combo.php), the uniqueness and login checks, the administrator's record tools, the
// calculated-field updaters and the CSV import script with its per-table row conversions.
#include <string>

namespace dravona {

class RunContext;
struct DataFormats;
class MyDB;
class MyField;
class MyTable;

// The entries of ajax_combo.php's $lookups array: one per table, one per lookup field inside it.
std::string lookupsArrayText(MyDB& project);
// The filterer pairs of a lookup field, as PHP array items ("'name' => 'column'" joined by ", ").
std::string filterersText(const MyTable& table, const MyField& field);
std::string ajaxComboText(MyDB& project);
void DoAjaxCombo(RunContext& ctx);

void DoAjaxCheckUnique(RunContext& ctx);
void DoAjaxCheckLogin(RunContext& ctx);
void DoAjaxAdminTools(RunContext& ctx);
void DoAjaxUpdateCalculatedFields(RunContext& ctx);
void DoCliUpdateCalculatedFields(RunContext& ctx);

// The statement of the transform function that turns field `field`'s shown form back into what the
// database stores ("" when the field needs none). A data format is undone by what its expression in
// `formats` shows (a number, a date, Yes or No...), whatever its place in the catalogue.
std::string importConversion(const MyTable& table, const MyField& field, const DataFormats& formats);
std::string importCsvText(MyDB& project, const DataFormats& formats);
void DoImportCSV(RunContext& ctx);

}  // namespace dravona
