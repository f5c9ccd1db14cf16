#include "generators/endpoints/Endpoints.h"

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "model/Generals.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

bool isDateType(int type) { return type == 9 || type == 10 || type == 11; }

std::string value(const MyField& field) { return "$data[" + phpSingleQuoted(field.name) + "]"; }

std::string assignIfSet(const MyField& field, const std::string& expression) {
    return "\t\t\tif(isset(" + value(field) + ")) " + value(field) + " = " + expression + ";\n";
}

// The conversion that undoes a data format of the installation's list, by its position there.
std::string formatConversion(const MyField& field) {
    const std::string v = value(field);
    switch (field.dataFormat) {
        case 1: case 2: case 3: case 8: case 9: case 10:
            // currency signs, comma thousands separators and percent signs go; the sign and the point stay
            return "CSVImportUI::number(" + v + ")";
        case 11: case 12:
            return "str_replace('-', '', " + v + ")";
        case 4:
            return "CSVImportUI::readable(mysql_datetime(" + v + ", 'm/d/Y', 'h:i:s a'), " + v + ")";
        case 5:
            return "CSVImportUI::readable(mysql_datetime(" + v + ", 'd/m/Y', 'h:i:s a'), " + v + ")";
        case 6: case 13:
            // a date and time in a form that PHP reads; an unreadable one is reported, not made 1970
            return "CSVImportUI::dateTime(" + v + ", 'Y-m-d H:i:s')";
        case 7:
            return "CSVImportUI::timeOfDay(" + v + ")";
        case 15:
            return "CSVImportUI::number(" + v + ", ',', '.')";
        default:
            return "";
    }
}

// The decimal and thousands separators of a number field's data format, as a PHP array; empty for a
// field whose format shows no thousands separators.
std::string numberSeparators(const MyField& field) {
    switch (field.dataFormat) {
        case 1: case 2: case 3: case 8: case 9: case 10: return "['.', ',']";
        case 15: return "[',', '.']";
        default: return "";
    }
}

}  // namespace

std::string importConversion(const MyTable& table, const MyField& field) {
    if (isDateType(field.pDataType)) return assignIfSet(field, "guessMySQLDateTime(" + value(field) + ")");
    if (!field.ParentTable.empty() && !field.AutoFill)
        return assignIfSet(field, "CSVImportUI::lookup(" + value(field) + ", " + phpSingleQuoted(table.name) + ", " +
                                      phpSingleQuoted(field.name) + ")");
    if (field.dataFormat > 0) {
        const std::string conversion = formatConversion(field);
        if (!conversion.empty()) return assignIfSet(field, conversion);
    }
    return "";
}

std::string importCsvText(MyDB& project) {
    std::string transforms;
    std::string filters;
    std::string numbers;
    for (MyTable& table : project.Tables) {
        std::string separators;
        for (const MyField& field : table.Fields) {
            if (isDateType(field.pDataType) || (!field.ParentTable.empty() && !field.AutoFill)) continue;
            const std::string pair = numberSeparators(field);
            if (!pair.empty()) separators += "\t\t\t" + phpSingleQuoted(field.name) + " => " + pair + ",\n";
        }
        if (!separators.empty()) numbers += "\t\t" + phpSingleQuoted(table.name) + " => [\n" + separators + "\t\t],\n";
        std::string body;
        for (const MyField& field : table.Fields) body += importConversion(table, field);
        for (const MyField& field : table.Fields) {
            if (field.ParentTable.empty() || !field.AutoFill || isDateType(field.pDataType)) continue;
            const MyField* main = mainLookupFieldOf(field);
            const std::string mainValue =
                main ? "($data[" + phpSingleQuoted(main->name) + "] ?? '')" : std::string("''");
            body += assignIfSet(field, "thisOr(" + mainValue + ", pkGivenLookupText(" + value(field) + ", " +
                                           phpSingleQuoted(table.name) + ", " + phpSingleQuoted(field.name) + "))");
        }
        transforms += "\t\t" + phpSingleQuoted(table.name) + " => function($data, $options = []) {\n" + body +
                      "\n\t\t\treturn $data;\n\t\t},\n";
        filters += "\t\t" + phpSingleQuoted(table.name) + " => function($data, $options = []) {\n\t\t\treturn true;\n\t\t},\n";
    }
    return fillSlots(fixedText(TextPath("generators/endpoints/text/import-csv.php")),
                     {{"TRANSFORMS", transforms}, {"FILTERS", filters}, {"NUMBER_FORMATS", numbers}});
}

void DoImportCSV(RunContext& ctx) { ctx.save("import-csv.php", importCsvText(ctx.project)); }

}  // namespace dravona
