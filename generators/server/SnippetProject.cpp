// Snippets that carry project data into the generated application as PHP literals.
#include <utility>
#include <vector>

#include "generators/TextSlots.h"
#include "generators/server/Snippets.h"
#include "model/Generals.h"
#include "model/MyDB.h"
#include "model/MyField.h"
#include "model/MyTable.h"
#include "base/TextEscaping.h"

namespace dravona {

namespace {

// Line breaks of a project text as single "\n" (the file writer makes CR LF of them).
std::string lf(const std::string& s) { return replaceAll(replaceAll(s, "\r\n", "\n"), "\r", "\n"); }

// A project text as a PHP single-quoted literal, quotes included.
std::string sq(const std::string& s) { return "'" + phpSingleQuoteEscape(lf(s)) + "'"; }

std::string tabs(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }

// The model writes a column definition ready for a PHP double-quoted literal (backslashes doubled
// twice, quotes after a backslash). This gives back the SQL text such a literal stands for, so it
// can be written as a single-quoted literal, where a "$" in a default value stays a "$".
std::string sqlOfDoubleQuotedDefinition(const std::string& def) {
    std::string out;
    out.reserve(def.size());
    for (std::size_t i = 0; i < def.size(); ++i) {
        if (def[i] == '\\' && i + 1 < def.size() &&
            (def[i + 1] == '\\' || def[i + 1] == '"' || def[i + 1] == '$')) {
            out.push_back(def[i + 1]);
            ++i;
        } else {
            out.push_back(def[i]);
        }
    }
    return out;
}

}  // namespace

static std::string schemaLines(MyDB& project) {
    std::string out;
    for (MyTable& table : project.Tables) {
        out += tabs(4) + sq(table.name) + " => [\n";
        for (MyField& field : table.Fields) {
            const std::string def = trimWhitespace(getFieldSQLDefinition(field, true));
            out += tabs(5) + sq(field.name) + " => [\n";
            out += tabs(6) + "'dravona' => " + sq(sqlOfDoubleQuotedDefinition(def)) + ",\n";
            out += tabs(6) + "'info' => [\n";
            out += tabs(7) + "'caption' => " + sq(field.Caption) + ",\n";
            out += tabs(7) + "'description' => " + sq(field.Description) + ",\n";
            out += tabs(6) + "],\n";
            out += tabs(5) + "],\n";
        }
        out += tabs(4) + "],\n";
    }
    return out;
}

std::string FnGetTableFields(MyDB& project) {
    return fillSlots(fixedText(SnippetText("get_table_fields"), TextForm::PhpBody), {{"SCHEMA", schemaLines(project)}});
}

std::string FnAppDatetimeFormat() {
    auto format = [](const char* destination, const char* part) {
        return phpSingleQuoteEscape(phpDateTimeFormat(destination, part));
    };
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
        if (table.recordOwner.empty() || !table.isMainLookupField(table.recordOwner, true)) continue;
        lines += tabs(3) + sq(table.name) + " => " + sq(table.recordOwner) + ",\n";
    }
    return fillSlots(fixedText(SnippetText("tableRecordOwner"), TextForm::PhpBody), {{"OWNERS", lines}});
}

std::string FnGetParentTables(MyDB& project) {
    std::string lines;
    for (MyTable& table : project.Tables) {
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
        lines += tabs(3) + sq(table.name) + " => [\n";
        for (const auto& [parent, fields] : parents) {
            std::string list;
            for (const std::string& f : fields) list += (list.empty() ? "" : ", ") + sq(f);
            lines += tabs(4) + sq(parent) + " => [" + list + "],\n";
        }
        lines += tabs(3) + "],\n";
    }
    return fillSlots(fixedText(SnippetText("get_parent_tables"), TextForm::PhpBody), {{"PARENTS", lines}});
}

std::string FnCalculatedFields(MyDB& project) {
    std::string lines;
    for (MyTable& table : project.Tables) {
        if (!table.hasCalculatedFields()) {
            lines += tabs(3) + sq(table.name) + " => [],\n";
            continue;
        }
        lines += tabs(3) + sq(table.name) + " => [\n";
        for (MyField& field : table.Fields) {
            if (!field.calculatedField || !field.canBeCalulatedField()) continue;
            // continuation lines of a formula line up inside the array
            const std::string formula = replaceAll(lf(field.calculatedFieldSQL), "\n", "\n" + tabs(5));
            lines += tabs(4) + sq(field.name) + " => " + sq(formula) + ",\n";
        }
        lines += tabs(3) + "],\n";
    }
    return fillSlots(fixedText(SnippetText("calculated_fields"), TextForm::PhpBody), {{"CALC", lines}});
}

std::string FnLookupQuery(MyDB& project) {
    std::string lines;
    for (MyTable& table : project.Tables) {
        lines += tabs(3) + sq(table.name) + " => [\n";
        for (MyField& field : table.Fields) {
            if (field.ParentTable.empty()) continue;
            lines += tabs(4) + sq(field.name) + " => " + sq(field.getDVSQL(field.useDefaultDVSQL, false)) + ",\n";
        }
        lines += tabs(3) + "],\n";
    }
    return fillSlots(fixedText(SnippetText("lookupQuery"), TextForm::PhpBody), {{"LOOKUPS", lines}});
}

}  // namespace dravona
