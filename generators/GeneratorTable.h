#pragma once
// The generators of a run in their fixed order: the copies of the installation's resource folders,
// then every file generator.
#include <vector>

#include "generation/GenerationRun.h"
#include "generation/RunContext.h"

namespace dravona {

// The file generators in their calling order (89 entries). Entries without a function are passed
// over. Mutable so that a test can put a generator of its own in a place.
std::vector<GeneratorEntry>& generatorTable();

// What a run calls: the copies of the resource folders (one "DoResources" entry per folder), then
// the generator table.
std::vector<GeneratorEntry> runOrder();

// The Generate command with this program's generators.
RunResult generateProject(const MyDB& project, GenerationState& state, GenerationUi& ui, ProgramSettings& programSettings);

}  // namespace dravona
