/*
 * Fills the PATHS slot of the fixed thumbnail script with a PHP array that maps each table to its
 * thumbnail fields and their upload folders. With the run's flag off the slot is left empty.
 */
#include "generators/TextSlots.h"
#include "generators/pages/DoThumbnail.h"

#include "generation/RunContext.h"

#include <stdexcept>

#include "base/Escape.h"
#include "generators/pages/FrameCommon.h"
#include "model/MyDB.h"

namespace dravona {

// One side is enough: width 0 with height 100 counts, while 0 and 0 does not. Each view's size
// counts only with that view's own image switch.
bool hasThumbnail(const MyField& field) {
    return (field.pTableImage && field.thumbTVWidth + field.thumbTVHeight > 0) ||
           (field.pDetailImage && field.thumbDVWidth + field.thumbDVHeight > 0);
}

std::string thumbnailPhpText(const MyDB& project, bool appUsesThumbnails) {
    std::string paths;
    if (appUsesThumbnails) {
        for (const MyTable& table : project.Tables) {
            bool opened = false;
            for (const MyField& field : table.Fields) {
                if (!hasThumbnail(field)) continue;
                // The table's array is opened at its first matching field, so tables without
                // thumbnails leave no empty entry.
                if (!opened) paths += "\t\t" + phpSingleQuoted(table.name) + " => [\n";
                opened = true;
                paths += "\t\t\t" + phpSingleQuoted(field.name) + " => getUploadDir(" +
                         phpSingleQuoted(field.pUploadDirectory) + "),\n";
            }
            if (opened) paths += "\t\t],\n";
        }
    }
    return fillSlots(fixedText(FrameText("thumbnail.php")), {{"PATHS", paths}});
}

void DoThumbnail(RunContext& ctx) {
    ctx.save("thumbnail.php", thumbnailPhpText(ctx.project, ctx.options.appUsesThumbnails));
}

}  // namespace dravona
