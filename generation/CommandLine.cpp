#include "generation/CommandLine.h"

#include "generation/GenerationRun.h"
#include "project/OutputFolders.h"

namespace dravona {

namespace {

bool isOption(const std::string& argument) { return argument.size() > 2 && argument.compare(0, 2, "--") == 0; }

}  // namespace

void Process(const std::vector<std::string>& arguments, CommandLineArgs& args) {
    bool found = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (!isOption(arguments[i])) continue;  // before the first option, or after a value
        found = true;
        const std::string name = arguments[i].substr(2);
        if (i + 1 < arguments.size() && !isOption(arguments[i + 1])) {
            args.set(name, arguments[i + 1]);
            ++i;
        } else {
            args.set(name, "");
        }
    }
    if (found || arguments.empty()) return;
    std::string path;
    for (std::size_t i = 0; i < arguments.size(); ++i) path += (i ? " " : "") + arguments[i];
    if (fileExists(path)) args.set("open", path);
}

int exitStatusFor(const RunResult& result) {
    switch (result.outcome) {
        case RunOutcome::NoProject: return ExitUsage;
        case RunOutcome::CheckFailed: return ExitCheckFailed;
        case RunOutcome::Cancelled:
        case RunOutcome::InvalidFolder: return ExitCancelled;
        case RunOutcome::Completed: break;
    }
    if (result.counts.failed > 0 || !result.logFileWritten || !result.uploaded) return ExitFilesFailed;
    return ExitSuccess;
}

}  // namespace dravona
