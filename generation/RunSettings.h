#pragma once
// Reads the program settings that a generation run hands to its generators.
#include "generation/RunContext.h"

namespace dravona {

// The settings as stored, a missing or empty one as its default; nothing is stored.
RunSettings readRunSettings();
// The setting "DoxygenDocumentation" is on (read the same way).
bool docCommentsSetting();

}  // namespace dravona
