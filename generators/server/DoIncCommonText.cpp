/*
 * Adds one entry to the generation log for each table that could not be built and completes it at
 * once as failed, with the reason in brackets.
 */
#include "generators/server/DoIncCommonText.h"

#include "generators/TextSlots.h"

#include <stdexcept>

#include "generation/GenerationLog.h"
#include "generators/EmbeddedText.h"

namespace dravona {

void logTableFailures(GenerationLog& log, const std::string& relPath, const std::vector<TableFailure>& failures) {
    for (const TableFailure& f : failures) {
        log.add("Generating " + relPath + " for table " + f.table + " ...");
        log.completeLast(" Failed (" + f.reason + ")", failedColour, true, true);
    }
}

}  // namespace dravona
