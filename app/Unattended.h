#pragma once
// The command line's runs that need no window: --generate (with --output, --upload, --log) and
// --open with --upload.
namespace dravona {

// Whether the parsed command line asks for a run without windows.
bool isUnattendedCommandLine();
// Carries it out and returns the process's exit status.
int runUnattendedCommandLine();

}  // namespace dravona
