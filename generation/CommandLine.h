#pragma once
// The program's command line: --open, --generate, --output, --upload and --log, or a lone file.
#include <string>
#include <vector>

#include "generation/RunState.h"

namespace dravona {

// Fills `args` from the program's arguments (argv[1] on), each taken exactly as the system hands
// it over: no quoting rules apply, so blanks, quotes and backslashes inside an argument stay.
// An argument that begins with two dashes and holds more is an option, named by the rest
// (a later option of the same name replaces the earlier one). The argument after an option is
// its value unless it is itself an option; an option without one has the value "". Other
// arguments are ignored. Arguments without any option that, joined by one blank, name an
// existing file become the value of "open".
void Process(const std::vector<std::string>& arguments, CommandLineArgs& args);

// Exit statuses of an unattended run.
enum ExitStatus : int {
    ExitSuccess = 0,
    ExitCheckFailed = 1,   // the project check found errors
    ExitUsage = 2,         // project file missing or unreadable, bad options
    ExitFilesFailed = 3,   // the run completed but files failed, or the log file or upload failed
    ExitCancelled = 4,     // another run writes into the output folder, no output folder was chosen, or the
                           // overwrite choice could not be made
    ExitFolderUnusable = 5,  // the output folder given cannot be used (a file stands there, it cannot be made)
};

// The options the program knows, without their dashes.
bool isKnownOption(const std::string& name);
// The first option of `args` that the program does not know, or "" when there is none.
std::string firstUnknownOption(const CommandLineArgs& args);
// The first argument that reads as an option but is none the program takes (a single dash, "-h",
// "-x"), outside the value of an option; "" when there is none or the arguments name a file.
std::string firstStrayArgument(const std::vector<std::string>& arguments, const CommandLineArgs& args);
// What `dravona --help` prints.
std::string usageText();

struct RunResult;
int exitStatusFor(const RunResult& result);

}  // namespace dravona
