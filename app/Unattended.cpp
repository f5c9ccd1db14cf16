#include "app/Unattended.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include <iostream>

#include "generation/CommandLine.h"
#include "generation/GenerationLog.h"
#include "generation/GenerationRun.h"
#include "generators/GeneratorTable.h"
#include "generation/OutputFolderChoice.h"
#include "generation/OverwriteChoice.h"
#include "generation/ProjectCheck.h"
#include "generation/RunState.h"
#include "generation/UploadHandler.h"
#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/OpenProject.h"
#include "project/OutputFolders.h"
#include "base/TextEscaping.h"

namespace dravona {

namespace {

// The command line's face of a generation run: text on the standard streams, nobody to ask.
class CommandLineUi : public GenerationUi {
public:
    // Nobody to ask: the run says what is missing. It is reached only without --output (a folder
    // given there is made or refused before the run).
    void askOutputFolder(OutputFolderChoice& choice, MyDB& project) override {
        const std::string own = trimWhitespace(project.OutputFolder);
        if (own.empty())
            std::cerr << "Dravona: no output folder: none was given with --output and the project names none. "
                         "Give the folder to write the application into with --output FOLDER (it is made when "
                         "missing).\n";
        else if (!folderExists(own))
            std::cerr << "Dravona: the project's output folder '" << own << "' does not exist. Make it, or give the "
                         "folder to write the application into with --output FOLDER (it is made when missing).\n";
        else
            std::cerr << "Dravona: the project's output folder '" << own << "' cannot be used (see above): give "
                         "another with --output FOLDER.\n";
        choice.cancel();
    }
    bool askOverwrite(OverwriteChoice&) override {
        std::cerr << "Dravona: the output folder holds generated files and the project records no choice of files "
                     "to overwrite; generate it once from the desktop to choose them.\n";
        return false;
    }
    explicit CommandLineUi(const UploadHandler& upload) : upload_(upload) {}
    bool upload() override { return runUploadHandler(upload_, errors()); }

private:
    const UploadHandler& upload_;
};

// The run's log on the terminal: on standard output when the run went on to generate, on standard
// error when it stopped before (a project that failed its check, no output folder). The check's
// heading says what it found when the check found nothing.
void printLog(const GenerationLog& log, bool stopped) {
    std::ostream& to = stopped ? std::cerr : std::cout;
    const std::vector<LogEntry>& entries = log.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].text == checkHeading && i + 1 < entries.size() && entries[i + 1].text == checkFinished) {
            to << checkHeading << "no errors.\n";
            ++i;
            continue;
        }
        to << entries[i].text << "\n";
    }
    to.flush();
}

// Why a project file named on the command line cannot be opened, or "" when it is a plain file.
std::string projectFileProblem(const std::string& path) {
    struct stat st{};
    if (path.empty()) return "No project file was given.";
    if (::stat(path.c_str(), &st) != 0) return "Couldn't open provided project file '" + path + "'.\nFile not found.";
    if (S_ISDIR(st.st_mode)) return "Couldn't open provided project file '" + path + "'.\nIt is a folder, not a project file.";
    if (!S_ISREG(st.st_mode)) return "Couldn't open provided project file '" + path + "'.\nIt is not a regular file.";
    return "";
}

// Whether the log file asked for with --log is the project file itself (under the same name, another
// one or a link): the log would take the project's place.
bool logIsTheProject(const CommandLineArgs& commandLineArgs, const std::string& project) {
    const std::string log = commandLineArgs.value("log");
    struct stat a{}, b{};
    return !log.empty() && ::stat(log.c_str(), &a) == 0 && ::stat(project.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Refuses a run whose log file is its project file; nothing is written, the log file least of all.
int refuseLogOverProject(const CommandLineArgs& commandLineArgs, const std::string& project) {
    std::cerr << "Dravona: the log file '" << commandLineArgs.value("log") << "' is the project file '" << project
              << "': writing the log would replace the project. Give another file with --log.\n";
    return ExitUsage;
}

// Makes the folder given with --output (and its missing parents) and checks that files can be
// written in it; "" when it can be used, else the reason.
std::string outputFolderProblem(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_symlink(folder, ec) && !fs::exists(folder, ec)) {
        std::error_code lec;
        const fs::path target = fs::read_symlink(folder, lec);
        return "it is a link whose target '" + target.string() + "' does not exist";
    }
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) return "it is a file, not a folder";
    fs::create_directories(folder, ec);
    if (ec) return "the folder cannot be made (" + ec.message() + ")";
    if (!fs::is_directory(folder, ec)) return "the folder cannot be made";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return "no permission to write in it";
    return "";
}

// Writes the log file asked for with --log, holding only `lines`, when a run cannot start.
void writeEarlyLog(const CommandLineArgs& commandLineArgs, const std::vector<std::string>& lines) {
    const std::string path = commandLineArgs.value("log");
    if (path.empty()) return;
    GenerationLog log;
    for (const std::string& line : lines) log.add(line);
    try {
        writeLogFile(path, log, commandLineArgs.value("generate"));
    } catch (const std::exception& e) {
        const auto* system = dynamic_cast<const std::system_error*>(&e);
        std::cerr << "Dravona: could not write the log file '" << path << "' ("
                  << (system ? system->code().message() : std::string(e.what())) << ").\n";
    }
}

// Reports a run that cannot start on the error stream and in the log file.
int refuse(const CommandLineArgs& commandLineArgs, const std::string& message, int status) {
    std::cerr << message << "\n";
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t nl; (nl = message.find('\n', from)) != std::string::npos; from = nl + 1)
        lines.push_back(message.substr(from, nl - from));
    lines.push_back(message.substr(from));
    writeEarlyLog(commandLineArgs, lines);
    return status;
}

}  // namespace

bool isUnattendedCommandLine(const CommandLineArgs& commandLineArgs) {
    return commandLineArgs.has("generate") || (commandLineArgs.has("open") && commandLineArgs.has("upload"));
}

int runUnattendedCommandLine(OpenedProject& open, GenerationState& generation, ProgramSettings& settings,
                             const UploadHandler& upload) {
    std::unique_ptr<MyDB>& db = open.db;
    const CommandLineArgs& commandLineArgs = generation.commandLineArgs;
    bool& unattendedGeneration = generation.unattendedGeneration;
    bool& uploadAfterGenerate = generation.uploadAfterGenerate;
    unattendedGeneration = false;
    uploadAfterGenerate = false;
    if (commandLineArgs.has("generate")) {
        const std::string F = commandLineArgs.value("generate");
        const std::string O = commandLineArgs.value("output");
        if (const std::string problem = projectFileProblem(F); !problem.empty()) return refuse(commandLineArgs, problem, ExitUsage);
        if (logIsTheProject(commandLineArgs, F)) return refuseLogOverProject(commandLineArgs, F);
        unattendedGeneration = true;
        if (!openProject(settings, open, F)) {
            unattendedGeneration = false;
            // A refused file's warning, on standard error already, says all there is to say.
            if (!open.refusal.empty()) {
                writeEarlyLog(commandLineArgs, {open.refusal});
                return ExitUsage;
            }
            return refuse(commandLineArgs, "Couldn't open provided project file '" + F + "'.\nInvalid or corrupted file.", ExitUsage);
        }
        if (commandLineArgs.has("upload")) {
            uploadAfterGenerate = true;
            if (!commandLineArgs.value("upload").empty()) db->appUrl = commandLineArgs.value("upload");
        }
        // A folder given on the command line is used or the run fails: never the project's own.
        if (commandLineArgs.has("output")) {
            if (const std::string problem = O.empty() ? "no folder was given" : outputFolderProblem(O);
                !problem.empty())
                return refuse(commandLineArgs, "Dravona: the output folder '" + O + "' cannot be used: " + problem + ".", ExitFolderUnusable);
            folderExists(O, true);
            db->OutputFolder = O;
        }
        CommandLineUi ui(upload);
        RunResult result = generateProject(*db, generation, ui, settings);
        applyProjectChanges(result.changes, *db);
        printLog(generation.generationLog, result.outcome != RunOutcome::Completed);
        if (!result.logFileWritten)
            std::cerr << "Dravona: could not write the log file '" << commandLineArgs.value("log") << "' ("
                      << result.logFileError << ").\n";
        return exitStatusFor(result);
    }
    // --open with --upload.
    const std::string F = commandLineArgs.value("open");
    if (const std::string problem = projectFileProblem(F); !problem.empty()) return refuse(commandLineArgs, problem, ExitUsage);
    if (logIsTheProject(commandLineArgs, F)) return refuseLogOverProject(commandLineArgs, F);
    if (!openProject(settings, open, F)) return ExitUsage;
    uploadAfterGenerate = true;
    if (!commandLineArgs.value("upload").empty()) db->appUrl = commandLineArgs.value("upload");
    // The application to upload: the folder given with --output (where --generate wrote it), else
    // the project's own output folder.
    if (commandLineArgs.has("output")) {
        const std::string O = commandLineArgs.value("output");
        std::error_code ec;
        if (O.empty() || !std::filesystem::is_directory(O, ec))
            return refuse(commandLineArgs,
                          "Dravona: the output folder '" + O + "' cannot be uploaded: " +
                              (O.empty() ? "no folder was given" : "there is no such folder") +
                              ". Give the folder that --generate wrote the application into.",
                          ExitUsage);
        db->OutputFolder = O;
    } else if (trimWhitespace(db->OutputFolder).empty()) {
        return refuse(commandLineArgs,
                      "Dravona: the project names no output folder: give the folder of the generated application "
                      "with --output, as --generate PROJECT.vnx --output FOLDER wrote it.",
                      ExitUsage);
    }
    return runUploadHandler(upload, standardErrorSink()) ? ExitSuccess : ExitFilesFailed;
}

}  // namespace dravona
