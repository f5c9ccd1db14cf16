#pragma once
// Everything a generator needs of the run it belongs to: the project, the output folder, the list
// of generated files with their overwrite choices, the log and the run's options. Generators write
// only through save() and copy(), which apply the overwrite policy, write through a temporary file
// and complete the log entry.
#include <functional>
#include <string>
#include <vector>

#include "project/AtomicFile.h"

namespace dravona {

class MyDB;
class GenFileList;
class GenerationLog;

// The program settings that generators use, read before the run (readRunSettings): a generator
// reads no setting and stores none. Texts are as stored; their checks are the generators' own.
struct RunSettings {
    std::string maxRecordsForMultiSelection = "1000";
    std::string maxPagesInPageNavDropDown = "150";
    std::string maxRecordsForDVPrint = "100";
    bool trimInput = true;        // the setting disable_array_trim is not "1"
    std::string secretUploadKey;  // "": the upload script accepts nobody
};

struct RunOptions {
    bool unattended = false;          // nobody watches the run
    bool writeDocComments = false;    // hook stubs get documentation comment blocks
    bool appUsesThumbnails = false;   // some image field shows a thumbnail
    bool imageUploadsExist = false;   // some field accepts image uploads
    std::string installationFolder;   // the folder with files/, add-ons/, languages/
    std::string charEncoding = "UTF-8";  // generated files are written in it
    RunSettings settings;             // the program settings the generators use
};

// Which existing files a write may replace.
enum class Replace {
    ByChoice,  // the overwrite mode, else the file's tick in the list of generated files
    Always,    // whatever was chosen (a file whose content the application needs now)
    Never,     // only a missing file is written (files the application's owner edits)
};

enum class SaveOutcome { Written, Skipped, Failed };

// Which log entry a write completes with " Done.", " Skipped." or " Failed (...)".
enum class Logging {
    OwnEntry,      // "Generating <path> ..." (added unless it is the last entry already)
    CurrentEntry,  // the last entry, whatever it says
    Silent,        // none
};

struct SaveOptions {
    Replace replace = Replace::ByChoice;
    Logging logging = Logging::OwnEntry;
};

class RunContext {
public:
    RunContext(MyDB& project, std::string folder, GenFileList& files, GenerationLog& log, RunOptions options = {});
    ~RunContext();
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    MyDB& project;
    const std::string folder;  // the output folder, without a final '/'
    GenFileList& files;
    GenerationLog& log;
    RunOptions options;
    // 1: every existing file is replaced; 2: none is; else each file's choice decides.
    int overwriteMode = 0;

    // The full path of a file given relative to the output folder ('/'-separated).
    std::string path(const std::string& rel) const;
    // The full path of a file of the installation folder.
    std::string installationPath(const std::string& rel) const;

    // Adds the entry "Generating <rel> ..." before a generator builds a text that takes a while;
    // save() then completes this entry instead of adding its own.
    void announce(const std::string& rel);

    // Writes `text` ("\n" line ends) as the file `rel` in the project's encoding. A file that the
    // policy keeps is skipped; a failed write leaves the old file as it was.
    SaveOutcome save(const std::string& rel, const std::string& text, SaveOptions opts = {});
    // Copies the installation's file `source` (a full path) to `rel` byte for byte, under the same
    // policy and with the same atomic write.
    SaveOutcome copy(const std::string& source, const std::string& rel, SaveOptions opts = {});
    // Writes bytes as they are (no encoding, no line-end change), atomically.
    AtomicWriteResult writeBytes(const std::string& rel, const std::string& bytes, unsigned mode = 0666);

    // Whether the policy lets an existing `rel` be replaced. A path missing from the list of
    // generated files is kept, and reported: every file a generator writes belongs in the list.
    bool mayReplace(const std::string& rel) const;

    // The run's folder for temporary files: inside the output folder, so renames stay atomic, and
    // removed at the end of the run (and at the start of the next one, after an interrupted run).
    const std::string& stagingFolder();
    static constexpr const char* kStagingName = ".dravona-run";

private:
    std::string staging_;
};

// Removes a temporary folder that an interrupted run left inside `outputFolder`.
void removeStagingFolder(const std::string& outputFolder);

// The bytes written for a generated text: CR LF line ends, in `charEncoding`.
std::string generatedFileBytes(const std::string& text, const std::string& charEncoding);

// One generator of the run: its name (as failures report it) and its function; an entry without a
// function is a generator the program does not have yet, passed over.
struct GeneratorEntry {
    std::string name;
    std::function<void(RunContext&)> run;
};

// Calls `run` and traps what it throws: the generator's own open log entry (else a new entry naming
// it) ends in " Failed (Error <n>: <text>).", which counts as a failed file; the error is reported
// through the error sink; nothing the generator had not saved is written. Returns false on failure.
bool runGuarded(RunContext& ctx, const std::string& name, const std::function<void(RunContext&)>& run);

}  // namespace dravona
