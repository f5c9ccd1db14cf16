#include "generators/server/DoLangJS.h"

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/server/DoIncCommonText.h"
#include "project/FileWriter.h"

namespace dravona {

std::string langJSText() { return commonText("lang.js.php"); }

void DoLangJS() {
    const std::string rel = "lang.js.php";
    generationLog().add("Generating " + rel + " ...");
    SaveFile(Folder + "/" + rel, rel, langJSText(), true);
}

}  // namespace dravona
