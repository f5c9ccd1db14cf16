#pragma once
// The command line's runs that need no window: --generate (with --output, --upload, --log) and
// --open with --upload.
#include "generation/UploadHandler.h"

namespace dravona {

class CommandLineArgs;
class OpenedProject;
struct GenerationState;
class ProgramSettings;

// Whether the parsed command line asks for a run without windows.
bool isUnattendedCommandLine(const CommandLineArgs& args);
// Carries out the command line of `generation` and returns the process's exit status.
// The project is read into `open`; `upload` uploads it when the command line asks for that.
int runUnattendedCommandLine(OpenedProject& open, GenerationState& generation, ProgramSettings& settings,
                             const UploadHandler& upload);

}  // namespace dravona
