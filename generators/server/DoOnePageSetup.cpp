#include "generators/server/DoOnePageSetup.h"

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/server/SetupText.h"
#include "project/FileWriter.h"

namespace dravona {

std::string onePageSetupText() { return fillSlots(setupTextFile("setup.php"), {}); }

void DoOnePageSetup() {
    const std::string rel = "setup.php";
    generationLog().add("Generating " + rel + " ...");
    const std::string text = onePageSetupText();
    SaveFile(Folder + "/" + rel, rel, text, true);
}

}  // namespace dravona
