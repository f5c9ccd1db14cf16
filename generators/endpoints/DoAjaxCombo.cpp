#include "generators/endpoints/Endpoints.h"

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "model/Generals.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const auto end = comma == std::string::npos ? text.size() : comma;
        parts.push_back(text.substr(start, end - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

const char* boolText(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string filterersText(const MyTable& table, const MyField& field) {
    std::string pairs;
    if (field.FilterBy.empty()) return pairs;
    for (const std::string& name : splitAtCommas(field.FilterBy)) {
        const MyField* filterer = table.fieldByName(name, true);
        if (!filterer || filterer->ParentTable.empty()) continue;
        const MyTable* parent = getTableByName(projectOf(&table), field.ParentTable);
        if (!parent || parent->name != field.ParentTable) continue;
        const MyField* column = nullptr;
        for (const MyField& pf : parent->Fields) {
            if (pf.ParentTable == filterer->ParentTable) {
                column = &pf;
                break;
            }
        }
        if (!column) continue;
        if (!pairs.empty()) pairs += ", ";
        pairs += phpSingleQuoted(name) + " => " + phpSingleQuoted(column->name);
    }
    return pairs;
}

std::string lookupsArrayText(MyDB& project) {
    std::string out;
    for (MyTable& table : project.Tables) {
        out += "\t\t" + phpSingleQuoted(table.name) + " => [\n";
        for (MyField& field : table.Fields) {
            if (field.ParentTable.empty()) continue;
            MyTable* parent = project.tableByName(field.ParentTable, true);
            const std::string from = parent ? parent->getSQLFrom() : std::string();
            const std::string custom = field.useDefaultDVSQL ? std::string() : field.getDVSQL(false, false);
            out += "\t\t\t" + phpSingleQuoted(field.name) + " => [\n";
            out += "\t\t\t\t'parent_table' => " + phpSingleQuoted(field.ParentTable) + ",\n";
            out += "\t\t\t\t'parent_pk_field' => " + phpSingleQuoted(field.ParentIDField) + ",\n";
            out += "\t\t\t\t'parent_caption' => " + phpSingleQuoted(field.getDVSQL(true, true)) + ",\n";
            out += "\t\t\t\t'parent_from' => " + phpSingleQuoted(from) + ",\n";
            out += "\t\t\t\t'filterers' => [" + filterersText(table, field) + "],\n";
            out += "\t\t\t\t'custom_query' => " + phpSingleQuoted(custom) + ",\n";
            out += std::string("\t\t\t\t'inherit_permissions' => ") + boolText(field.inheritPermissions) + ",\n";
            out += std::string("\t\t\t\t'list_type' => ") + (field.lookupRadio ? "2" : "0") + ",\n";
            out += std::string("\t\t\t\t'not_null' => ") + boolText(field.is_required(false)) + ",\n";
            out += "\t\t\t],\n";
        }
        out += "\t\t],\n";
    }
    return out;
}

std::string ajaxComboText(MyDB& project) {
    return fillSlots(fixedText(TextPath("generators/endpoints/text/ajax_combo.php")),
                     {{"LOOKUPS", lookupsArrayText(project)}});
}

void DoAjaxCombo(RunContext& ctx) { ctx.save("ajax_combo.php", ajaxComboText(ctx.project)); }

}  // namespace dravona
