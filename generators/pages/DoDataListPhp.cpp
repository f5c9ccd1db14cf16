#include "generators/pages/DoDataListPhp.h"

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/TextSlots.h"
#include "project/FileWriter.h"

namespace dravona {

std::string dataListText() { return fixedText("generators/pages/text/datalist/datalist.php", true); }

void DoDataListPhp() {
    generationLog().add("Generating datalist.php ...");
    SaveFile(Folder + "/datalist.php", "datalist.php", dataListText(), true);
}

}  // namespace dravona
