#include "generators/server/DoLib.h"

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/server/DoIncCommonText.h"
#include "project/FileWriter.h"

namespace dravona {

std::string libText() { return commonText("lib.php"); }

void DoLib() {
    const std::string rel = "lib.php";
    generationLog().add("Generating " + rel + " ...");
    SaveFile(Folder + "/" + rel, rel, libText(), true);
}

}  // namespace dravona
