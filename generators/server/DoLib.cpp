/*
 * Reads the fixed text of lib.php by lines and saves it through the run context, which has no
 * influence on the content.
 */
#include "generators/TextSlots.h"
#include "generation/RunContext.h"
#include "generators/server/DoLib.h"

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/server/DoIncCommonText.h"
#include "project/FileWriter.h"

namespace dravona {

std::string libText() { return fixedText(CommonText("lib.php"), TextForm::Lines); }

void DoLib(RunContext& ctx) { ctx.save("lib.php", libText()); }

}  // namespace dravona
