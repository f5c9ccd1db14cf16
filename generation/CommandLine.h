#pragma once
// The program's command line: --open, --generate, --output, --upload and --log, or a lone file.
#include <string>
#include <vector>

#include "generation/RunState.h"

namespace dravona {

// Fills `args` from a command line (the text after the program's name). Options begin with two
// dashes; a value follows after one blank, in double quotes when it holds blanks. A line without
// any option that names an existing file becomes the value of "open".
void Process(const std::string& commandLine, CommandLineArgs& args);

// The command line as one text, from the program's arguments (argv[1] on): arguments joined by
// one blank, an argument holding a blank (or empty) enclosed in double quotes.
std::string joinArguments(const std::vector<std::string>& arguments);

// Exit statuses of an unattended run.
enum ExitStatus : int {
    ExitSuccess = 0,
    ExitCheckFailed = 1,   // the project check found errors
    ExitUsage = 2,         // project file missing or unreadable, bad options
    ExitFilesFailed = 3,   // the run completed but files failed, or the log file or upload failed
    ExitCancelled = 4,     // no usable output folder, or the overwrite choice could not be made
};

struct RunResult;
int exitStatusFor(const RunResult& result);

}  // namespace dravona
