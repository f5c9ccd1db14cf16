#include "generators/endpoints/Endpoints.h"

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/kinds/FieldKind.h"
#include "generators/kinds/FormatExpression.h"
#include "generators/kinds/checkbox/CheckBoxKind.h"
#include "generators/kinds/datetime/DateTimeKinds.h"
#include "model/Generals.h"
#include "model/ModelSettings.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

std::string value(const MyField& field) { return "$data[" + phpSingleQuoted(field.name) + "]"; }

std::string assignIfSet(const MyField& field, const std::string& expression) {
    return "\t\t\tif(isset(" + value(field) + ")) " + value(field) + " = " + expression + ";\n";
}

// What a data format of the installation's catalogue shows, read from its SQL expression (the
// catalogue's lines may be reordered, removed or added, so its position says nothing).
// (A format that shows Yes or No is the check box's reading: FieldKind::importReading.)
// (A date or time that a format shows is the date kinds' reading: formattedDateImportReading.)
enum class ShownAs { Other, Number, DecimalComma, Digits };

ShownAs shownAs(const std::string& expression) {
    // Every format read below calls a function; a field without a format has no expression.
    if (expression.find('(') == std::string::npos) return ShownAs::Other;
    if (formatShowsDecimalComma(expression)) return ShownAs::DecimalComma;
    if (formatShowsNumber(expression)) return ShownAs::Number;
    if (formatShowsDigitGroups(expression)) return ShownAs::Digits;
    return ShownAs::Other;
}

// The conversion that undoes the field's number or digits format, chosen by what the format shows
// (a date or time that a format shows is the date kinds' reading: FieldKind::importReading).
std::string formatConversion(const MyField& field, const DataFormats& formats) {
    const std::string v = value(field);
    switch (shownAs(formats.dataFormatExpression(field.dataFormat))) {
        case ShownAs::Number:
            // currency signs, comma thousands separators and percent signs go; the sign and the point stay
            return "CSVImportUI::number(" + v + ")";
        case ShownAs::DecimalComma:
            return "CSVImportUI::number(" + v + ", ',', '.')";
        case ShownAs::Digits:
            return "str_replace('-', '', " + v + ")";
        case ShownAs::Other:
            break;
    }
    return "";
}

// The decimal and thousands separators of a number field's data format, as a PHP array; empty for a
// field whose format shows no thousands separators.
std::string numberSeparators(const MyField& field, const DataFormats& formats) {
    switch (shownAs(formats.dataFormatExpression(field.dataFormat))) {
        case ShownAs::Number: return "['.', ',']";
        case ShownAs::DecimalComma: return "[',', '.']";
        default: return "";
    }
}

}  // namespace

std::string importConversion(const MyTable&, const MyField& field, const DataFormats& formats) {
    // the kind's reading of what the export writes (a date, a lookup's caption, a check box)
    if (auto reading = fieldKind(field).importReading(field, formats, value(field))) return assignIfSet(field, *reading);
    if (field.dataFormat > 0) {
        const std::string conversion = formatConversion(field, formats);
        if (!conversion.empty()) return assignIfSet(field, conversion);
    }
    return "";
}

std::string importCsvText(MyDB& project, const DataFormats& formats) {
    std::string transforms;
    std::string filters;
    std::string numbers;
    std::string yesNo;
    for (MyTable& table : project.Tables) {
        std::string separators;
        std::string ticks;
        for (const MyField& field : table.Fields) {
            if (importsAsCheckBox(field, formats)) {
                ticks += "\t\t\t" + phpSingleQuoted(field.name) + ",\n";
                continue;
            }
            // a field that its kind reads has no number format to read
            if (fieldKind(field).importReading(field, formats, value(field))) continue;
            const std::string pair = numberSeparators(field, formats);
            if (!pair.empty()) separators += "\t\t\t" + phpSingleQuoted(field.name) + " => " + pair + ",\n";
        }
        if (!separators.empty()) numbers += "\t\t" + phpSingleQuoted(table.name) + " => [\n" + separators + "\t\t],\n";
        if (!ticks.empty()) yesNo += "\t\t" + phpSingleQuoted(table.name) + " => [\n" + ticks + "\t\t],\n";
        std::string body;
        for (const MyField& field : table.Fields) body += importConversion(table, field, formats);
        for (const MyField& field : table.Fields) {
            if (field.ParentTable.empty() || !field.AutoFill || fieldKind(field).columnImportReading(field, value(field))) continue;
            const MyField* main = mainLookupFieldOf(field);
            const std::string mainValue =
                main ? "($data[" + phpSingleQuoted(main->name) + "] ?? '')" : std::string("''");
            // a cell left empty stays empty, as the record that the export wrote it from held it
            body += "\t\t\tif(isset(" + value(field) + ") && trim((string) " + value(field) + ") !== '') " + value(field) +
                    " = thisOr(" + mainValue + ", pkGivenLookupText(" + value(field) + ", " + phpSingleQuoted(table.name) + ", " +
                    phpSingleQuoted(field.name) + "));\n";
        }
        transforms += "\t\t" + phpSingleQuoted(table.name) + " => function($data, $options = []) {\n" + body +
                      "\n\t\t\treturn $data;\n\t\t},\n";
        filters += "\t\t" + phpSingleQuoted(table.name) + " => function($data, $options = []) {\n\t\t\treturn true;\n\t\t},\n";
    }
    return fillSlots(fixedText(TextPath("generators/endpoints/text/import-csv.php")),
                     {{"TRANSFORMS", transforms}, {"FILTERS", filters}, {"NUMBER_FORMATS", numbers}, {"YES_NO_FIELDS", yesNo}});
}

void DoImportCSV(RunContext& ctx) { ctx.save("import-csv.php", importCsvText(ctx.project, ctx.options.dataFormats)); }

}  // namespace dravona
