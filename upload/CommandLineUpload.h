#pragma once
// The upload without a window (--upload on the command line): the same checks, scan and transfer
// as the upload window, reported as text.
#include <iosfwd>

namespace dravona {

class MyDB;
class ProgramSettings;

// Uploads (with the upload key of `settings`) the project's output folder to its application
// address, writing the course to `out` and the faults to `err`; `urlFromCommandLine` says that the
// address was given with --upload (the messages name where it came from). True when every check
// passed, the application's files could be read and no file failed.
bool uploadFromCommandLine(ProgramSettings& settings, const MyDB& project, std::ostream& out, std::ostream& err,
                           bool urlFromCommandLine = false);

}  // namespace dravona
