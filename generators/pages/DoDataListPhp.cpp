#include "generators/pages/DoDataListPhp.h"

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/pages/DataListPending.h"
#include "project/FileWriter.h"

namespace dravona {

void DoDataListPhp() {
    generationLog().add("Generating datalist.php ...");
    const std::string text = dataListClassText();
    SaveFile(Folder + "/datalist.php", "datalist.php", text, true);
}

}  // namespace dravona
