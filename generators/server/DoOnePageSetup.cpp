/*
 * Saves a fixed wizard text as setup.php, after passing it through fillSlots() with no values, so
 * a slot left in it counts as an error.
 */
#include "generation/RunContext.h"
#include "generators/server/DoOnePageSetup.h"

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/TextSlots.h"
#include "project/FileWriter.h"

namespace dravona {

std::string onePageSetupText() { return fillSlots(fixedText(SetupText("setup.php")), {}); }

void DoOnePageSetup(RunContext& ctx) { ctx.save("setup.php", onePageSetupText()); }

}  // namespace dravona
