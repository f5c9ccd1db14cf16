#include "generators/endpoints/Endpoints.h"

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "model/Generals.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

const char* boolText(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string filterersText(const MyTable& table, const MyField& field) {
    std::string pairs;
    for (const FiltererLink& link : filtererLinks(projectOf(&table), table, field)) {
        if (!pairs.empty()) pairs += ", ";
        pairs += phpSingleQuoted(link.filterer->name) + " => " + phpSingleQuoted(link.column->name);
    }
    return pairs;
}

std::string lookupsArrayText(MyDB& project) {
    std::string out;
    for (MyTable& table : project.Tables) {
        out += "\t\t" + phpSingleQuoted(table.name) + " => [\n";
        for (MyField& field : table.Fields) {
            if (field.ParentTable.empty()) continue;
            out += "\t\t\t" + phpSingleQuoted(field.name) + " => [\n";
            out += "\t\t\t\t'parent_table' => " + phpSingleQuoted(field.ParentTable) + ",\n";
            out += "\t\t\t\t'parent_pk_field' => " + phpSingleQuoted(field.ParentIDField) + ",\n";
            out += "\t\t\t\t'filterers' => [" + filterersText(table, field) + "],\n";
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
