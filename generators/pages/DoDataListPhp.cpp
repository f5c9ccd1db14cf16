#include "generators/pages/DoDataListPhp.h"

#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/kinds/FieldKind.h"

namespace dravona {

// The facade with the page's options, then the options read once into a set for each part, the
// request's state, the command handler, the query builder and the renderer: one file of the
// application, six of the generator. The kinds of the project's fields add the options (to the
// page's and the renderer's), cell rules and methods they draw their table-view cells with.
std::string dataListText(const MyDB& project) {
    using Place = FieldKind::SharedPlace;
    const std::string kindMembers = sharedPieces(project, Place::DataListMembers);
    return fillSlots(fixedText(TextPath("generators/pages/text/datalist/datalist.php"), TextForm::Lines),
                     {{"KIND_MEMBERS", kindMembers}}) +
           fillSlots(fixedText(TextPath("generators/pages/text/datalist/DataListOptions.php"), TextForm::PhpBody),
                     {{"KIND_MEMBERS", kindMembers}}) +
           fixedText(TextPath("generators/pages/text/datalist/DataListState.php"), TextForm::PhpBody) +
           fixedText(TextPath("generators/pages/text/datalist/DataListCommands.php"), TextForm::PhpBody) +
           fixedText(TextPath("generators/pages/text/datalist/DataListQuery.php"), TextForm::PhpBody) +
           fillSlots(fixedText(TextPath("generators/pages/text/datalist/DataListView.php"), TextForm::PhpBody),
                     {{"KIND_CELLS", sharedPieces(project, Place::DataListCell)},
                      {"KIND_METHODS", sharedPieces(project, Place::DataListMethods)}});
}

void DoDataListPhp(RunContext& ctx) { ctx.save("datalist.php", dataListText(ctx.project)); }

}  // namespace dravona
