// Snippets that carry project data into the generated application as PHP literals.
#include <utility>
#include <vector>

#include "base/Escape.h"
#include "generators/server/SnippetText.h"
#include "generators/server/Snippets.h"
#include "model/Generals.h"
#include "model/MyDB.h"
#include "model/MyField.h"
#include "model/MyTable.h"
#include "project/TextEscaping.h"

namespace dravona {

namespace {

std::string tabs(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }

}  // namespace

static std::string schemaLines() {
    std::string out;
    for (MyTable& table : db->Tables) {
        out += tabs(4) + phpSingleQuoted(table.name) + " => [\n";
        for (MyField& field : table.Fields) {
            const std::string def = trimWhitespace(getFieldSQLDefinition(field, true));
            out += tabs(5) + phpSingleQuoted(field.name) + " => [\n";
            out += tabs(6) + "'dravona' => " + phpSingleQuoted(def) + ",\n";
            out += tabs(6) + "'info' => [\n";
            out += tabs(7) + "'caption' => " + phpSingleQuoted(field.Caption) + ",\n";
            out += tabs(7) + "'description' => " + phpSingleQuoted(field.Description) + ",\n";
            out += tabs(6) + "],\n";
            out += tabs(5) + "],\n";
        }
        out += tabs(4) + "],\n";
    }
    return out;
}

std::string FnGetTableFields() {
    return fillSlotLine(snippetFile("get_table_fields"), "{{SCHEMA}}", schemaLines());
}

std::string FnAppDatetimeFormat() {
    std::string text = snippetFile("app_datetime_format");
    const std::pair<const char*, const char*> kinds[] = {
        {"MYSQL", "mysql"}, {"MOMENT", "moment"}, {"PHPS", "phps"}, {"PHP", "php"}};
    for (const auto& [slot, destination] : kinds) {
        text = replaceAll(text, std::string("{{") + slot + "_DATE}}",
                          phpSingleQuoted(phpDateTimeFormat(destination, "d")));
        text = replaceAll(text, std::string("{{") + slot + "_TIME}}",
                          phpSingleQuoted(phpDateTimeFormat(destination, "t")));
    }
    return text;
}

std::string FnTableRecordOwner() {
    std::string lines;
    for (MyTable& table : db->Tables) {
        if (table.recordOwner.empty() || !table.isMainLookupField(table.recordOwner, true)) continue;
        lines += tabs(3) + phpSingleQuoted(table.name) + " => " + phpSingleQuoted(table.recordOwner) + ",\n";
    }
    return fillSlotLine(snippetFile("tableRecordOwner"), "{{OWNERS}}", lines);
}

std::string FnGetParentTables() {
    std::string lines;
    for (MyTable& table : db->Tables) {
        // parent table => its lookup fields in this table, latest first
        std::vector<std::pair<std::string, std::vector<std::string>>> parents;
        for (MyField& field : table.Fields) {
            if (field.ParentTable.empty() || field.AutoFill) continue;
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
    return fillSlotLine(snippetFile("get_parent_tables"), "{{PARENTS}}", lines);
}

std::string FnCalculatedFields() {
    std::string lines;
    for (MyTable& table : db->Tables) {
        if (!table.hasCalculatedFields()) {
            lines += tabs(3) + phpSingleQuoted(table.name) + " => [],\n";
            continue;
        }
        lines += tabs(3) + phpSingleQuoted(table.name) + " => [\n";
        for (MyField& field : table.Fields) {
            if (!field.calculatedField || !field.canBeCalulatedField()) continue;
            lines += tabs(4) + phpSingleQuoted(field.name) + " => " + phpSingleQuoted(field.calculatedFieldSQL) + ",\n";
        }
        lines += tabs(3) + "],\n";
    }
    return fillSlotLine(snippetFile("calculated_fields"), "{{CALC}}", lines);
}

std::string FnLookupQuery() {
    std::string lines;
    for (MyTable& table : db->Tables) {
        lines += tabs(3) + phpSingleQuoted(table.name) + " => [\n";
        for (MyField& field : table.Fields) {
            if (field.ParentTable.empty()) continue;
            lines += tabs(4) + phpSingleQuoted(field.name) + " => " +
                     phpSingleQuoted(field.getDVSQL(field.useDefaultDVSQL, false)) + ",\n";
        }
        lines += tabs(3) + "],\n";
    }
    return fillSlotLine(snippetFile("lookupQuery"), "{{LOOKUPS}}", lines);
}

}  // namespace dravona
