#pragma once
// parent-children.php: draws the child-record tabs of a parent record's detail view, fills each
// panel page by page through the child table's panel template, and counts child records.
#include <string>

namespace dravona {

class RunContext;

// The whole text of parent-children.php; the same for every project.
std::string parentChildrenControllerText();

void DoParentChildrenController(RunContext& ctx);

}  // namespace dravona
