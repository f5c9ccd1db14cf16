/*
 * Turns the program's arguments into named options, finds arguments the program does not take, and
 * maps the result of a run to an exit status. Process() has to fill the CommandLineArgs first.
 * firstUnknownOption() then judges the names in it, while firstStrayArgument() needs the raw
 * arguments as well, since Process() drops what it cannot place.
 */
#include "generation/CommandLine.h"

#include "generation/GenerationRun.h"
#include "project/OutputFolders.h"

namespace dravona {

namespace {

// Two dashes alone are too short to count, so "--" can be the value of an option.
bool isOption(const std::string& argument) { return argument.size() > 2 && argument.compare(0, 2, "--") == 0; }

}  // namespace

void Process(const std::vector<std::string>& arguments, CommandLineArgs& args) {
    bool found = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (!isOption(arguments[i])) continue;  // before the first option, or after a value
        found = true;
        const std::string name = arguments[i].substr(2);
        // Example: "--generate", "a.vnx", "--upload" gives generate the value "a.vnx" and upload
        // the value "".
        if (i + 1 < arguments.size() && !isOption(arguments[i + 1])) {
            args.set(name, arguments[i + 1]);
            ++i;
        } else {
            args.set(name, "");
        }
    }
    if (found || arguments.empty()) return;
    // A path with blanks typed without quotes arrives in pieces: "My" and "Shop.vnx" become "My
    // Shop.vnx". If no such file exists, args stays as it was.
    std::string path;
    for (std::size_t i = 0; i < arguments.size(); ++i) path += (i ? " " : "") + arguments[i];
    if (fileExists(path)) args.set("open", path);
}

std::string firstStrayArgument(const std::vector<std::string>& arguments, const CommandLineArgs& args) {
    // A lone file name (even one that starts with a dash) opens that file.
    if (args.size() == 1 && args.has("open") && !args.value("open").empty()) {
        // "--open a.vnx" leaves the same args as a lone file name, so the raw arguments have to
        // tell the two apart.
        bool options = false;
        for (const std::string& a : arguments) options = options || isOption(a);
        if (!options) return "";
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (isOption(a)) {
            // Has to pair options and values as Process() does: in "--log -x" the "-x" is the
            // value of log.
            if (i + 1 < arguments.size() && !isOption(arguments[i + 1])) ++i;  // its value
            continue;
        }
        // A single "-" passes, while "--" outside a value is returned.
        if (a.size() > 1 && a[0] == '-') return a;
    }
    return "";
}

bool isKnownOption(const std::string& name) {
    static const char* const known[] = {"open", "generate", "output", "upload", "log", "help", "version"};
    for (const char* k : known)
        if (name == k) return true;
    return false;
}

std::string firstUnknownOption(const CommandLineArgs& args) {
    // The options come from a map, so the first is the first by name: "--zeta --beta" gives
    // "beta".
    for (const auto& [name, value] : args.all())
        if (!isKnownOption(name)) return name;
    return "";
}

std::string usageText() {
    return "Usage:\n"
           "  dravona [PROJECT.vnx]\n"
           "  dravona --open PROJECT.vnx [--output FOLDER] [--upload [URL]]\n"
           "  dravona --generate PROJECT.vnx [--output FOLDER] [--log FILE] [--upload [URL]]\n"
           "  dravona --help | --version\n"
           "\n"
           "Without --generate, and without --open together with --upload, the designer window opens.\n"
           "  --open PROJECT.vnx     open the project (with --upload: upload its generated application)\n"
           "  --generate PROJECT.vnx generate the project's application without a window\n"
           "  --output FOLDER        write the application into FOLDER instead of the project's own folder\n"
           "                         (with --open: upload the application that is in FOLDER)\n"
           "  --log FILE             write the generation log to FILE as well\n"
           "  --upload [URL]         upload the application afterwards, to URL or the project's address\n"
           "  --help                 print this text\n"
           "  --version              print the program's version\n";
}

int exitStatusFor(const RunResult& result) {
    switch (result.outcome) {
        case RunOutcome::NoProject: return ExitUsage;
        case RunOutcome::CheckFailed: return ExitCheckFailed;
        case RunOutcome::Cancelled:
        case RunOutcome::FolderBusy: return ExitCancelled;
        case RunOutcome::InvalidFolder: return ExitFolderUnusable;
        case RunOutcome::Completed: break;
    }
    // Both flags have to be true for status 0, even in a run that wanted neither a log file nor an
    // upload.
    if (result.counts.failed > 0 || !result.logFileWritten || !result.uploaded) return ExitFilesFailed;
    return ExitSuccess;
}

}  // namespace dravona
