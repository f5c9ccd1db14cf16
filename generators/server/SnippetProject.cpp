// Snippets that carry project data into the generated application as PHP literals.
#include <utility>
#include <vector>

#include "base/Escape.h"
#include "generators/TextSlots.h"
#include "generators/server/Snippets.h"
#include "generators/kinds/FieldKind.h"
#include "generators/kinds/upload/UploadKind.h"
#include "generators/records/RequestData.h"
#include "model/Generals.h"
#include "model/MyDB.h"
#include "model/MyField.h"
#include "model/MyTable.h"
#include "base/TextEscaping.h"

namespace dravona {

namespace {

// The count must be zero or more, because the cast turns a negative one into an enormous length.
// The calls below pass fixed depths of 3 to 7.
std::string tabs(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }

}  // namespace

// Builds nested PHP array entries, table name => field name => its 'dravona' definition and 'info'
// array. Every entry ends in a comma, which PHP allows after the last one, so no entry needs to
// know whether another follows. The optional 'info' keys are written only when they apply, so code
// that reads the array must expect them to be absent.
static std::string schemaLines(MyDB& project) {
    std::string out;
    for (MyTable& table : project.Tables) {
        out += tabs(4) + phpSingleQuoted(table.name) + " => [\n";
        for (MyField& field : table.Fields) {
            // Trimmed so that blanks around the definition do not become part of the quoted
            // literal.
            const std::string def = trimWhitespace(getFieldSQLDefinition(field, true));
            out += tabs(5) + phpSingleQuoted(field.name) + " => [\n";
            out += tabs(6) + "'dravona' => " + phpSingleQuoted(def) + ",\n";
            out += tabs(6) + "'info' => [\n";
            out += tabs(7) + "'caption' => " + phpSingleQuoted(field.Caption) + ",\n";
            out += tabs(7) + "'description' => " + phpSingleQuoted(field.Description) + ",\n";
            // rich text: the field holds HTML; every other field holds text
            if (fieldKind(field).storesMarkup()) out += tabs(7) + "'rich' => true,\n";
            // an upload field: holds the name of a file of its upload folder, and says what becomes of
            // a file that a record lets go
            if (!fieldKind(field).fileFolder(field).empty()) out += tabs(7) + "'upload' => " + uploadFilesInfo(field) + ",\n";
            // a map that takes the person's location when a record is added: an update never asks for it
            if (field.embed == "googlemap_auto_pinpoint_on_insert") out += tabs(7) + "'locatedOnInsert' => true,\n";
            // the writes in which the record page never takes the field's value from what is sent:
            // no other writer takes it from its input either
            std::string notTaken;
            // The second argument tells the two writes apart: false asks about an insert, true
            // about an update.
            if (!records::takesInput(field, false)) notTaken += "'insert'";
            // The separator depends on whether 'insert' is already listed: a field refused in both
            // writes gives ['insert', 'update'], one refused only on update gives ['update'].
            if (!records::takesInput(field, true)) notTaken += std::string(notTaken.empty() ? "" : ", ") + "'update'";
            // A field taken in both writes gets no 'notTakenOn' key at all.
            if (!notTaken.empty()) out += tabs(7) + "'notTakenOn' => [" + notTaken + "],\n";
            out += tabs(6) + "],\n";
            out += tabs(5) + "],\n";
        }
        out += tabs(4) + "],\n";
    }
    return out;
}

// The schema goes in as one block of text that already carries its own tabs and line feeds.
std::string FnGetTableFields(MyDB& project) {
    return fillSlots(fixedText(SnippetText("get_table_fields"), TextForm::PhpBody), {{"SCHEMA", schemaLines(project)}});
}

std::string FnAppDatetimeFormat(const MyDB& project) {
    // Returns the format already wrapped in quotes, so the slot in the snippet stands for a whole
    // PHP literal.
    auto format = [&project](const char* destination, const char* part) {
        return phpSingleQuoted(phpDateTimeFormat(project, destination, part));
    };
    // Four destinations with a date ("d") and a time ("t") part each make the eight slots; a slot
    // name added here needs its counterpart in the snippet text.
    return fillSlots(fixedText(SnippetText("app_datetime_format"), TextForm::PhpBody),
                     {{"MYSQL_DATE", format("mysql", "d")},
                      {"MYSQL_TIME", format("mysql", "t")},
                      {"MOMENT_DATE", format("moment", "d")},
                      {"MOMENT_TIME", format("moment", "t")},
                      {"PHPS_DATE", format("phps", "d")},
                      {"PHPS_TIME", format("phps", "t")},
                      {"PHP_DATE", format("php", "d")},
                      {"PHP_TIME", format("php", "t")}});
}

std::string FnTableRecordOwner(MyDB& project) {
    std::string lines;
    for (MyTable& table : project.Tables) {
        // A table gets a line only if it names an owner field and isMainLookupField accepts that
        // field; all others are left out of the map instead of getting an empty value.
        if (table.recordOwner.empty() || !table.isMainLookupField(table.recordOwner, true)) continue;
        lines += tabs(3) + phpSingleQuoted(table.name) + " => " + phpSingleQuoted(table.recordOwner) + ",\n";
    }
    return fillSlots(fixedText(SnippetText("tableRecordOwner"), TextForm::PhpBody), {{"OWNERS", lines}});
}

// Groups the lookup fields of each table by the table they point to. A table without such fields
// gets no entry.
std::string FnGetParentTables(MyDB& project) {
    std::string lines;
    for (MyTable& table : project.Tables) {
        // parent table => its lookup fields in this table, latest first
        std::vector<std::pair<std::string, std::vector<std::string>>> parents;
        for (MyField& field : table.Fields) {
            // Auto-fill lookups are not counted as links to a parent, though FnLookupQuery still
            // lists them.
            if (field.ParentTable.empty() || field.AutoFill) continue;
            // A linear search over a vector keeps parents in the order in which the fields first
            // mention them, which a sorted map would lose. Fields a to P, b to Q and c to P, in
            // that order, give P => [c, a] and Q => [b].
            auto it = parents.begin();
            while (it != parents.end() && it->first != field.ParentTable) ++it;
            if (it == parents.end()) parents.push_back({field.ParentTable, {field.name}});
            else it->second.insert(it->second.begin(), field.name);
        }
        if (parents.empty()) continue;
        lines += tabs(3) + phpSingleQuoted(table.name) + " => [\n";
        for (const auto& [parent, fields] : parents) {
            std::string list;
            for (const std::string& f : fields) list += (list.empty() ? "" : ", ") + phpSingleQuoted(f);
            lines += tabs(4) + phpSingleQuoted(parent) + " => [" + list + "],\n";
        }
        lines += tabs(3) + "],\n";
    }
    return fillSlots(fixedText(SnippetText("get_parent_tables"), TextForm::PhpBody), {{"PARENTS", lines}});
}

// Unlike FnGetParentTables, this writes an entry for every table, with an empty array where there
// is nothing to calculate, so a lookup by table name finds a key.
std::string FnCalculatedFields(MyDB& project) {
    std::string lines;
    for (MyTable& table : project.Tables) {
        if (!table.hasCalculatedFields()) {
            lines += tabs(3) + phpSingleQuoted(table.name) + " => [],\n";
            continue;
        }
        lines += tabs(3) + phpSingleQuoted(table.name) + " => [\n";
        for (MyField& field : table.Fields) {
            // Both tests must pass: the field is marked as calculated and is of a sort that can
            // be.
            if (!field.calculatedField || !field.canBeCalulatedField()) continue;
            lines += tabs(4) + phpSingleQuoted(field.name) + " => " + phpSingleQuoted(field.calculatedFieldSQL) + ",\n";
        }
        lines += tabs(3) + "],\n";
    }
    return fillSlots(fixedText(SnippetText("calculated_fields"), TextForm::PhpBody), {{"CALC", lines}});
}

// Writes an entry for every table, even one whose array stays empty, and inside it one query for
// each field that has a parent table, auto-fill fields included.
std::string FnLookupQuery(MyDB& project) {
    std::string lines;
    for (MyTable& table : project.Tables) {
        lines += tabs(3) + phpSingleQuoted(table.name) + " => [\n";
        for (MyField& field : table.Fields) {
            if (field.ParentTable.empty()) continue;
            lines += tabs(4) + phpSingleQuoted(field.name) + " => " +
                     phpSingleQuoted(field.getDVSQL(field.useDefaultDVSQL, false)) + ",\n";
        }
        lines += tabs(3) + "],\n";
    }
    return fillSlots(fixedText(SnippetText("lookupQuery"), TextForm::PhpBody), {{"LOOKUPS", lines}});
}

// Whether what field `f` shows is a TIMESTAMP as the connection reads it (in UTC): its own column,
// or the caption of a lookup of one caption part that shows one (a lookup to a lookup followed).
static bool showsTimestamp(const MyDB& project, const MyField& f, int depth = 0) {
    // A plain column ends the recursion. This test comes before the depth check, so a column
    // reached at the last step still gets its true answer.
    if (f.ParentTable.empty()) return fieldKind(f).keepsUtcMoment(f);
    // The depth limit ends lookups that lead back to themselves: a lookup reached at depth 9
    // answers false. The comparison is true when both caption parts are empty or both are filled,
    // so only a lookup with exactly one part goes on.
    if (depth > 8 || f.ParentCaptionField.empty() == f.ParentCaptionField2.empty()) return false;
    const std::string& part = f.ParentCaptionField.empty() ? f.ParentCaptionField2 : f.ParentCaptionField;
    const MyField* pf = getFieldByName(project, f.ParentTable, part);
    // A caption field that is not found counts as showing no timestamp.
    return pf && showsTimestamp(project, *pf, depth + 1);
}

// Writes one of three forms for a field: true for its own column, [true, null, ''] for a lookup
// with one caption part, and for two parts a flag for each plus the separator, such as [true,
// false, ' - ']. Fields that show no timestamp, and tables left with none, are not listed.
std::string FnTimestampReadings(MyDB& project) {
    std::string lines;
    for (MyTable& table : project.Tables) {
        std::string fields;
        for (MyField& field : table.Fields) {
            std::string reading;
            if (field.ParentTable.empty()) {
                if (fieldKind(field).keepsUtcMoment(field)) reading = "true";
            } else if (field.ParentCaptionField.empty() || field.ParentCaptionField2.empty()) {
                // A lookup with no caption part at all also comes here, and showsTimestamp answers
                // false for it.
                if (showsTimestamp(project, field)) reading = "[true, null, '']";
            } else {
                const MyField* first = getFieldByName(project, field.ParentTable, field.ParentCaptionField);
                const MyField* second = getFieldByName(project, field.ParentTable, field.ParentCaptionField2);
                // Each part is judged on its own, as showsTimestamp refuses a lookup with two
                // parts. The depth starts at 1 because one lookup has already been followed here.
                const bool a = first && showsTimestamp(project, *first, 1), b = second && showsTimestamp(project, *second, 1);
                if (a || b)
                    reading = std::string("[") + (a ? "true" : "false") + ", " + (b ? "true" : "false") + ", " +
                              phpSingleQuoted(field.ParentCaptionSeparator) + "]";
            }
            if (!reading.empty()) fields += tabs(4) + phpSingleQuoted(field.name) + " => " + reading + ",\n";
        }
        if (!fields.empty()) lines += tabs(3) + phpSingleQuoted(table.name) + " => [\n" + fields + tabs(3) + "],\n";
    }
    return fillSlots(fixedText(SnippetText("timestamp_readings"), TextForm::PhpBody), {{"READINGS", lines}});
}

}  // namespace dravona
