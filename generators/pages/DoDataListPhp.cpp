#include "generators/pages/DoDataListPhp.h"

#include "generation/RunContext.h"
#include "generators/TextSlots.h"

namespace dravona {

// The facade with the page's options, then the options read once, the request's state, the command
// handler, the query builder and the renderer: one file of the application, six of the generator.
std::string dataListText() {
    return fixedText(TextPath("generators/pages/text/datalist/datalist.php"), TextForm::Lines) +
           fixedText(TextPath("generators/pages/text/datalist/DataListOptions.php"), TextForm::PhpBody) +
           fixedText(TextPath("generators/pages/text/datalist/DataListState.php"), TextForm::PhpBody) +
           fixedText(TextPath("generators/pages/text/datalist/DataListCommands.php"), TextForm::PhpBody) +
           fixedText(TextPath("generators/pages/text/datalist/DataListQuery.php"), TextForm::PhpBody) +
           fixedText(TextPath("generators/pages/text/datalist/DataListView.php"), TextForm::PhpBody);
}

void DoDataListPhp(RunContext& ctx) { ctx.save("datalist.php", dataListText()); }

}  // namespace dravona
