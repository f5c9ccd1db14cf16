#pragma once
// The project open in the designer: one object, made when the desktop starts, that the main
// window and its windows work on.
#include "generation/RunState.h"
#include "project/OpenProject.h"

namespace dravona {

OpenedProject& desktopProject();
// The desktop's generation state: its command line, run flags, list of generated files and log.
GenerationState& desktopGeneration();

}  // namespace dravona
