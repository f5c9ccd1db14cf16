#pragma once
// What the sign-up and thank-you generators share: a project that hides its membership system gets
// neither page.
#include <string>

namespace dravona {

class RunContext;

// Writes `text` as `rel`, or, when the project hides the membership system, writes nothing (a file
// an earlier run left stays) and logs the entry as skipped.
void saveUnlessLoginHidden(RunContext& ctx, const std::string& rel, const std::string& text);

}  // namespace dravona
