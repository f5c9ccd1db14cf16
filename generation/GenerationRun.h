#pragma once
// The Generate command: from the project check to the last generated file. The run talks to the
// outside only through GenerationUi (windows on the desktop, plain text on the command line).
#include <ctime>
#include <string>

#include <vector>

#include "generation/GenerationLog.h"
#include "generation/ProjectChanges.h"
#include "generation/RunContext.h"
#include "project/ErrorReport.h"

namespace dravona {

class OutputFolderChoice;
class OverwriteChoice;
class MyDB;
struct GenerationState;
class ProgramSettings;

// Enabled states of the log window's five buttons.
struct LogButtons {
    bool browse = true, close = true, save = true, preview = true, upload = true;
    friend bool operator==(const LogButtons&, const LogButtons&) = default;
};

class GenerationUi {
public:
    virtual ~GenerationUi() = default;
    // The log window is shown (not modal) at the start of the run.
    virtual void showLog() {}
    virtual void setButtons(const LogButtons&) {}
    // Hourglass on (true) or off.
    virtual void setBusy(bool) {}
    // Copies the page open in the editor into the project.
    virtual void commitEditor() {}
    // Shows the output folder dialog modally, unless it confirms itself. The dialog calls
    // accept() or cancel() of the choice with `project`, the run's own copy of the project, which
    // records the folder; the run then reads its folder. The default answers Cancel.
    virtual void askOutputFolder(OutputFolderChoice&, MyDB& /*project*/) {}
    // Shows the overwrite dialog modally; true for OK. The default answers Cancel.
    virtual bool askOverwrite(OverwriteChoice&) { return false; }
    // The exclamation sound at the end of a watched run.
    virtual void beep() {}
    // What the run changed in the project it was started on, once the run ends (also when it
    // stopped after its check): whoever holds that project applies it there, if it is still open.
    virtual void handBack(const ProjectChanges&) {}
    // Lets pending window events run; the run calls it between files while it works.
    virtual void pumpEvents() {}
    // Hands over to the uploader after the run (the state's uploadAfterGenerate); true when it succeeded.
    virtual bool upload() { return false; }
    // Where the run's messages and error reports go; standard error unless the interface shows
    // them otherwise.
    virtual ErrorSink& errors() { return standardErrorSink(); }
    // Whether the interface has the Help that the end of a run points to (the designer's window,
    // also for its quick runs); a run without it points there only when someone watches it.
    virtual bool hasHelp() const { return false; }
};

enum class RunOutcome { NoProject, CheckFailed, Cancelled, InvalidFolder, FolderBusy, Completed };

struct RunResult {
    RunOutcome outcome = RunOutcome::NoProject;
    GenerationCounts counts;
    bool logFileWritten = true;  // false when the log file named on the command line failed
    std::string logFileError;    // the system's reason when it failed
    bool uploaded = true;        // false when an upload was asked for and failed
    std::string folder;          // the output folder the run wrote to ("" when it stopped before)
    bool notFirstGeneration = false;  // the output folder already held files of the list
    ProjectChanges changes;      // what the run changed in the project (see GenerationUi::handBack)
};

// Runs the whole Generate command on `project` with the program settings `programSettings`, calling `generators` in their order and reporting
// through `ui`. The run reads its flags from `state`, rebuilds its list of generated files, writes
// its log and outcome mark there, and clears its tableListChanged when it completes. It reads
// `project` only at its start, into a copy of its own, and never changes it: what it changed comes
// back in the result and through ui.handBack().
RunResult runGeneration(const MyDB& project, GenerationState& state, GenerationUi& ui,
                        ProgramSettings& programSettings, const std::vector<GeneratorEntry>& generators);

// Texts of the end of a run.
std::string successLine(std::time_t now);
// Where the designer's Help holds what a run writes: its menu command (Help > Online documentation).
inline constexpr const char* helpReferenceLine = "the online documentation (Help > Online documentation, Shift+F1).";
std::string failureLine(int failedFiles);
// The last line of an unattended run that kept existing files: how many, and how to have them written.
std::string keptFilesNote(int keptFiles);
// The same for files kept because they were edited by hand since the run that wrote them (named).
std::string editedFilesNote(const std::vector<std::string>& kept);
// The last line of a run that kept existing files which it would now write with other content:
// each named, with why it was kept.
struct KeptFile {
    enum class Why { EditedByHand, ProjectKeepsIt, NoRecord, ChangedAfterChoice };
    std::string fname;
    Why why = Why::NoRecord;
};
std::string differingFilesNote(const std::vector<KeptFile>& kept);
// The owner's hook files (hooks/NAME.php, NAME-dv.js, NAME-tv.js, NAME.FIELD.csv) named after the
// former name of a renamed table, as "hooks/<file>", sorted; and what the run's end says of them.
std::vector<std::string> formerNameHookFiles(const std::string& hooksFolder, const std::string& formerName);
std::string formerNameHooksNote(const std::string& table, const std::string& formerName, const std::vector<std::string>& files);
// What the run's end says of the generated files of a renamed table's former name that were edited by
// hand since the run that wrote them.
std::string formerNameEditedNote(const std::string& table, const std::string& formerName, const std::vector<std::string>& files);
std::string lastGenDateText(std::time_t now);

// The run's thumbnail flag: some image field shows a thumbnail in the table or detail view.
bool projectUsesThumbnails(const MyDB& project);
// Some field accepts image uploads.
bool projectHasImageUploads(const MyDB& project);

}  // namespace dravona
