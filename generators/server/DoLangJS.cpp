/*
 * Reads one fixed text by lines and saves it as lang.js.php; the run context serves only for the
 * saving, not for the content.
 */
#include "generators/TextSlots.h"
#include "generation/RunContext.h"
#include "generators/server/DoLangJS.h"

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/server/DoIncCommonText.h"
#include "project/FileWriter.h"

namespace dravona {

std::string langJSText() { return fixedText(CommonText("lang.js.php"), TextForm::Lines); }

void DoLangJS(RunContext& ctx) { ctx.save("lang.js.php", langJSText()); }

}  // namespace dravona
