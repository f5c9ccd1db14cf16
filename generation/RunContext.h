#pragma once
// Everything a generator needs of the run it belongs to: the project, the output folder, the list
// of generated files with their overwrite choices, the log and the run's options. Generators write
// only through save() and copy(), which apply the overwrite policy, write through a temporary file
// and complete the log entry.
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "generation/RunResults.h"
#include "model/ModelSettings.h"
#include "project/AtomicFile.h"
#include "project/ErrorReport.h"
#include "project/EventPump.h"
#include "project/FileWriter.h"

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
    // In kilobytes: the limit of an image upload field whose own limit is not set.
    std::string defaultFileUploadLimit = "100";
    // In pixels: the thumbnail sizes an image field without sizes of its own takes.
    std::string thumbTVWidth = "50", thumbTVHeight = "50";
    std::string thumbDVWidth = "250", thumbDVHeight = "250";
};

struct RunOptions {
    bool unattended = false;          // nobody watches the run
    bool writeDocComments = false;    // hook stubs get documentation comment blocks
    bool appUsesThumbnails = false;   // some image field shows a thumbnail
    bool imageUploadsExist = false;   // some field accepts image uploads
    std::string installationFolder;   // the folder with files/, add-ons/, languages/
    std::string charEncoding = "UTF-8";  // generated files are written in it
    RunSettings settings;             // the program settings the generators use
    DataFormats dataFormats;          // the catalogue that formatted columns take their SQL from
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
    // The content is written before save() returns, whose outcome then says whether it was (for a
    // caller that acts on it). Else it is written while the run goes on, and a write that fails is
    // reported when the run commits its files.
    bool writeAtOnce = false;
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
    // What the generators reported: the outcome of every file entry and every failure.
    RunResults results;
    // Lets the user interface breathe after every file written and every failed generator (none
    // when nobody watches the run).
    EventPump eventPump;
    // Where the run's messages and error reports go (the run's interface); standard error until
    // the run hands its own.
    ErrorSink* errorSink = nullptr;
    ErrorSink& errors() const { return errorSink ? *errorSink : standardErrorSink(); }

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
    // The errno of the last save() or copy() that failed (0 when none has).
    int lastSaveError = 0;
    // Files that the run wrote where none was although the list of generated files does not hold
    // them (the owner's hooks, written as stubs once): relative paths, for the record of the run.
    std::vector<std::string> writtenOutsideList;
    // Copies the installation's file `source` (a full path) to `rel` byte for byte, under the same
    // policy and with the same atomic write.
    SaveOutcome copy(const std::string& source, const std::string& rel, SaveOptions opts = {});
    // Writes bytes as they are (no encoding, no line-end change), atomically.
    AtomicWriteResult writeBytes(const std::string& rel, const std::string& bytes, unsigned mode = 0666);
    // The same for a full path inside the output folder, for copiers that walk folders.
    FileWrite fileWriter();
    // Copies a file byte for byte to a full path inside the output folder, atomically.
    FileCopy fileCopier();

    // Waits until every content handed over for writing is written or has failed.
    void settle();
    // A file (full path) that the last commit put in its place, with its size and time then.
    const StagedFiles::Published* published(const std::string& fullPath) const { return staged_.published(fullPath); }
    // How the run's commit flushes the output's file system (syncfs unless replaced).
    void setFlush(StagedFiles::Flush flush) { staged_.setFlush(std::move(flush)); }

    // Whether `rel` exists in the output folder or is written by this run.
    bool exists(const std::string& rel) const;

    // Files written by the run reach the output folder together, when the run commits them (at the
    // latest when the context ends): one flush of the file system, the renames, one more flush of
    // the file system for the new names. A file whose content could not be written, or that cannot
    // take its place, then gets a failed log entry. Returns the number of such files. `beforeLastFlush` runs after the renames (see StagedFiles::commit).
    size_t commit(const std::function<void(const std::string& flushedFolder)>& beforeLastFlush = {});

    // Completes the last log entry with `suffix` in the given look and records `outcome` in the
    // results (nothing happens when the log is empty). Every entry that stands for a file or a
    // folder ends through here, save() and copy() included.
    void completeEntry(FileOutcome outcome, const std::string& suffix, const Rgb& colour, bool bold,
                       bool scrollIntoView);
    // Whether the last log entry was completed with an outcome.
    bool lastEntryCompleted() const;
    // One table's share of `rel` failed: an entry of its own, "Generating <rel> for table <table>
    // ... Failed (<reason>)", and the failure in the results.
    void tableFailed(const std::string& rel, const std::string& table, const std::string& reason);

    // Whether the policy lets an existing `rel` be replaced. A path missing from the list of
    // generated files is kept, and reported: every file a generator writes belongs in the list.
    bool mayReplace(const std::string& rel) const;

    // The run's folder for temporary files: inside the output folder, so renames stay atomic, and
    // removed at the end of the run (and at the start of the next one, after an interrupted run).
    const std::string& stagingFolder();
    static constexpr const char* kStagingName = ".dravona-run";

    // What stands at a full path inside the output folder, from a listing of its folder read once
    // per run: a file, something else (a folder, a device), or nothing. Names the run stages are
    // not on the disk yet; ask staged() for them first.
    enum class OnDisk { Nothing, File, Other };
    OnDisk onDisk(const std::string& fullPath);

private:
    // What save() and copy() share: the overwrite policy, the staging of the file, the note on a
    // kept file that would now be written differently, and the file's log entry. `stage` stages it
    // (given its full path, whether nothing stands there yet, and when to write); `bytes` gives
    // what it would hold.
    using Stager = std::function<AtomicWriteResult(const std::string& full, bool nothingThere, StagedFiles::Write when)>;
    SaveOutcome place(const std::string& rel, SaveOptions opts, const Stager& stage, const std::function<std::string()>& bytes);
    // Has the commit keep the chosen file `rel` (at `full`) when it changed after the choice.
    void keepIfChangedBeforeRename(const std::string& rel, const std::string& full);

    // Whether nothing stands at a full path inside the output folder, by the folder's listing: the
    // writer then need not look for a folder in the file's place.
    bool nothingAt(const std::string& fullPath);

    std::string staging_;
    StagedFiles staged_;
    // Per folder, its names and their types (std::nullopt: a folder that could not be listed,
    // looked at name by name).
    std::unordered_map<std::string, std::optional<std::unordered_map<std::string, unsigned char>>> listings_;
    size_t completedEntry_ = static_cast<size_t>(-1);  // index of the entry last completed with an outcome
};

// Removes a temporary folder that an interrupted run left inside `outputFolder`.
void removeStagingFolder(const std::string& outputFolder);

// The bytes written for the generated text of the file `rel`: CR LF line ends, in `charEncoding`;
// a PHP source (a name ending in ".php") such that PHP reads its literals back as their text
// (encodePhpSource), `misreadAt` telling where it could not be.
PhpSourceBytes generatedFileBytes(const std::string& rel, const std::string& text, const std::string& charEncoding);

// One generator of the run: its name (as failures report it) and its function; an entry without a
// function is a generator the program does not have yet, passed over.
struct GeneratorEntry {
    std::string name;
    std::function<void(RunContext&)> run;
};

// Calls `run` under the run's one trap (trapFailure): on failure the generator's own open log entry
// (else a new entry naming it) ends in " Failed (Error <n>: <text>).", the failure goes into the
// results, where it counts as a failed file, and the error is reported on the context's errors();
// nothing the generator had not saved is written. Returns false on failure.
bool runGuarded(RunContext& ctx, const std::string& name, const std::function<void(RunContext&)>& run);

}  // namespace dravona
