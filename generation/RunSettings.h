#pragma once
// Reads the program settings that a generation run hands to its generators.
#include "generation/RunContext.h"

namespace dravona {

class ProgramSettings;

// The settings as stored, a missing or empty one as its default; nothing is stored.
RunSettings readRunSettings(ProgramSettings& settings);
// The setting "DoxygenDocumentation" is on (read the same way).
bool docCommentsSetting(ProgramSettings& settings);

}  // namespace dravona
