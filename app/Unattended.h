#pragma once
// The command line's runs that need no window: --generate (with --output, --upload, --log) and
// --open with --upload.
namespace dravona {

class OpenedProject;

// Whether the parsed command line asks for a run without windows.
bool isUnattendedCommandLine();
// Carries it out and returns the process's exit status.
// The project is read into `open`.
int runUnattendedCommandLine(OpenedProject& open);

}  // namespace dravona
