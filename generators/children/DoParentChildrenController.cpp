#include "generators/children/DoParentChildrenController.h"

#include "generation/RunContext.h"
#include "generators/TextSlots.h"

namespace dravona {

std::string parentChildrenControllerText() {
    return fixedText(TextName<"generators/children/text/">("parent-children.php"), TextForm::Lines);
}

void DoParentChildrenController(RunContext& ctx) { ctx.save("parent-children.php", parentChildrenControllerText()); }

}  // namespace dravona
