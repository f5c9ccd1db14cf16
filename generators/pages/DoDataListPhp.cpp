#include "generators/pages/DoDataListPhp.h"

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/pages/DataListPending.h"
#include "project/FileWriter.h"

namespace dravona {

void DoDataListPhp() {
    // Nothing to write while the program has no data list class.
    const std::optional<std::string> text = dataListClassText();
    if (!text) return;
    generationLog().add("Generating datalist.php ...");
    SaveFile(Folder + "/datalist.php", "datalist.php", *text, true);
}

}  // namespace dravona
