#include "generators/TextSlots.h"
#include "generators/pages/DoLink.h"

#include "generation/RunContext.h"

#include <stdexcept>

#include "base/Escape.h"
#include "generators/kinds/FieldKind.h"
#include "generators/pages/FrameCommon.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

constexpr int kWebLink = 2;

// The entry of a served field in link.php's list of upload paths. A lookup whose parent caption is
// itself served (a web link or an uploaded file) names that field: its link is read from the parent
// record, and a file is sent from the parent field's folder.
std::string pathEntry(const MyDB& project, const MyField& field) {
    if (std::string folder = fieldKind(field).fileFolder(field); !folder.empty()) return folder;
    if (!field.ParentTable.empty() && !field.ParentCaptionField.empty()) {
        const MyTable* parent = project.tableByName(field.ParentTable, true);
        const MyField* caption = parent ? parent->fieldByName(field.ParentCaptionField, true) : nullptr;
        if (caption && isLinkField(*caption))
            return phpSingleQuoted("Lookup: " + field.ParentTable + "::" + field.ParentIDField + "::" +
                                   field.ParentCaptionField);
    }
    return "''";
}

}  // namespace

bool isLinkField(const MyField& field) { return !fieldKind(field).fileFolder(field).empty() || field.pLinkBehavior == kWebLink; }

std::string linkPhpText(const MyDB& project) {
    std::string paths;
    for (const MyTable& table : project.Tables) {
        std::string block;
        std::string primaryKey;
        for (const MyField& field : table.Fields) {
            if (field.pPrimaryKey && primaryKey.empty()) primaryKey = field.name;
            if (!isLinkField(field)) continue;
            block += "\t\t\t" + phpSingleQuoted(field.name) + " => " + pathEntry(project, field) + ",\n";
        }
        if (!block.empty())
            paths += "\t\t" + phpSingleQuoted(table.name) + " => [\n" + block + "\t\t\t'primary key' => " +
                     phpSingleQuoted(primaryKey) + "\n\t\t],\n";
    }

    std::string defaults;
    for (const MyTable& table : project.Tables) {
        std::string block;
        for (const MyField& field : table.Fields) {
            if (!isLinkField(field) || field.pDefault.empty()) continue;
            block += "\t\t\t" + phpSingleQuoted(field.name) + " => " + phpSingleQuoted(field.pDefault) + ",\n";
        }
        if (!block.empty()) defaults += "\t\t" + phpSingleQuoted(table.name) + " => [\n" + block + "\t\t],\n";
    }

    return fillSlots(fixedText(FrameText("link.php")), {{"PATHS", paths}, {"DEFAULTS", defaults}});
}

void DoLink(RunContext& ctx) { ctx.save("link.php", linkPhpText(ctx.project)); }

}  // namespace dravona
