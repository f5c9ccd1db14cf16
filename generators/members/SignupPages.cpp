#include "generators/members/SignupPages.h"

#include "generation/GenerationLog.h"
#include "generation/RunContext.h"
#include "model/MyDB.h"

namespace dravona {

void saveUnlessLoginHidden(RunContext& ctx, const std::string& rel, const std::string& text) {
    if (!ctx.project.HideLogin) {
        ctx.save(rel, text);
        return;
    }
    ctx.log.add("Generating " + rel + " ...");
    ctx.completeEntry(FileOutcome::Skipped, " Skipped.", skippedColour, false, true);
}

}  // namespace dravona
