#include "generation/CommandLine.h"

#include "generation/GenerationRun.h"
#include "project/OutputFolders.h"

namespace dravona {

void Process(const std::string& commandLine, CommandLineArgs& args) {
    const std::string line = commandLine + " ";
    bool readingName = false, readingValue = false, inQuotes = false;
    std::string name;
    auto at = [&](size_t i) -> char { return i < line.size() ? line[i] : '\0'; };
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i], n = at(i + 1), m = at(i + 2);
        if (c == '-' && n == '-' && m != ' ' && m != '"' && m != '\0' && !readingName && !readingValue && !inQuotes) {
            readingName = true;
            name.clear();
            ++i;
        } else if (readingName && c != ' ' && c != '"') {
            name += c;
        } else if (readingName && c == ' ') {
            readingName = false;
            args.set(name, "");
        } else if (c == '"' && !readingValue && !readingName && !name.empty()) {
            readingValue = true;
            inQuotes = true;
        } else if (c != '"' && !readingValue && !readingName && !name.empty()) {
            args.set(name, args.value(name) + c);
            readingValue = true;
        } else if (inQuotes && readingValue && c != '"') {
            args.set(name, args.value(name) + c);
        } else if (!inQuotes && readingValue && c != '"' && c != ' ') {
            args.set(name, args.value(name) + c);
        } else if (inQuotes && readingValue && c == '"') {
            readingValue = inQuotes = false;
            name.clear();
        } else if (!inQuotes && readingValue && c == ' ') {
            readingValue = false;
            name.clear();
        }
        // Anything else is dropped.
    }
    // At the end of the line an unfinished name still counts as an option.
    if (readingName && !name.empty()) args.set(name, "");
    if (args.empty() && !commandLine.empty()) {
        std::string path;
        for (char c : commandLine)
            if (c != '"') path += c;
        if (fileExists(path)) args.set("open", path);
    }
}

std::string joinArguments(const std::vector<std::string>& arguments) {
    std::string out;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i) out += ' ';
        const std::string& a = arguments[i];
        if (a.empty() || a.find(' ') != std::string::npos) out += '"' + a + '"';
        else out += a;
    }
    return out;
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
