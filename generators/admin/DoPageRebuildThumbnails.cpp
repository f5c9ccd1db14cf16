#include "generators/admin/AdminTools.h"

#include "base/Escape.h"
#include "generators/admin/ToolPages.h"
#include "generators/pages/DoThumbnail.h"
#include "model/MyDB.h"

namespace dravona {

std::string pageRebuildThumbnailsText(const MyDB& project, bool appUsesThumbnails) {
    std::string map;
    if (appUsesThumbnails) {
        for (const MyTable& table : project.Tables) {
            std::string fields;
            for (const MyField& field : table.Fields) {
                if (!hasThumbnail(field)) continue;
                fields += "\t\t\t" + phpSingleQuoted(field.name) + " => '../' . getUploadDir(" +
                          phpSingleQuoted(field.pUploadDirectory) + "),\n";
            }
            if (!fields.empty()) map += "\t\t" + phpSingleQuoted(table.name) + " => [\n" + fields + "\t\t],\n";
        }
    }
    const std::string body = fixedText(ToolsText("pageRebuildThumbnails.php"), TextForm::PhpBody);
    return toolPageText({"rebuild thumbnails", fillSlots(body, {{"MAP", map}})});
}

void DoPageRebuildThumbnails(RunContext& ctx) {
    saveAdminFile(ctx, "pageRebuildThumbnails.php", pageRebuildThumbnailsText(ctx.project, ctx.options.appUsesThumbnails));
}

}  // namespace dravona
