#include "generation/OverwriteChoice.h"

#include <ctime>

#include "generation/GenFiles.h"
#include "generation/RunState.h"
#include "generation/WrittenFiles.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

std::string removeRecord(std::string list, const std::string& fname) {
    const std::string key = "|" + fname + "|";
    size_t pos;
    while ((pos = list.find(key)) != std::string::npos) list.replace(pos, key.size(), "|");
    return list;
}

}  // namespace

OverwriteChoice::OverwriteChoice(GenerationState& state) : recordFolder(writtenFilesFolder()), state_(state) {}

GenFileList& OverwriteChoice::genFiles() { return state_.genFiles; }
const GenFileList& OverwriteChoice::genFiles() const { return state_.genFiles; }

OverwriteChoice::Load OverwriteChoice::load(MyDB& project, const std::string& folder) {
    project_ = &project;
    folder_ = folder;
    getGenFilesStatus(state_.genFiles, project, folder, state_.tableListChanged);
    header_ = "Checking output folder ...";
    notFirstGeneration = false;
    // The list was just built from the folder: a file with a date is a plain file found there.
    for (const GenFile& f : genFiles()) {
        if (!f.fname.empty() && f.fileDate) {
            notFirstGeneration = true;
            break;
        }
    }
    if (!notFirstGeneration) {
        ok();
        return Load::AcceptedEmptyFolder;
    }
    header_ = "Output folder: " + folder +
              "\r\nThis folder already contains files generated previously for this project. "
              "Please specify files to overwrite and files to skip. Checked files will be overwritten. Unchecked ones will "
              "be skipped.\r\n\r\nTip: If you haven't made any manual changes to any generated file (using a text editor for "
              "example), simply choose to overwrite all code and appearance files.";
    autoCheck = true;
    code_.clear();
    appearance_.clear();
    shown_ = false;
    const ListedFiles toKeep(project.FilesToKeep), toOverwrite(project.FilesToOverwrite);
    WrittenFiles written(recordFolder, folder);
    written.load();
    for (GenFile& f : genFiles()) {
        if (f.fname.empty()) continue;
        const WrittenFiles::Since since = f.fileDate ? written.stateOf(f.fname) : WrittenFiles::Since::Unknown;
        f.editedByHand = since == WrittenFiles::Since::Edited;
        f.asWritten = since == WrittenFiles::Since::AsWritten;
        f.changedAfterChoice = false;
        // the content that the choice saw, for the last look before the file is replaced
        f.chosenDigest = f.asWritten ? written.writtenDigest(f.fname) : std::string();
        f.writtenDigest = written.writtenDigest(f.fname);
        // A file as the run that wrote it left it holds nothing of the owner's: it is written
        // again, so that it fits the rest of what this run writes.
        if (f.asWritten) f.overWrite = true;
        // The project's lists hold the ticks a user set: they win over the proposal.
        f.keptByProject = toKeep.records(f.fname) && !toOverwrite.records(f.fname);
        if (toKeep.records(f.fname)) f.overWrite = false;
        if (toOverwrite.records(f.fname)) f.overWrite = true;
        // An edit made by hand since the run that wrote the file is never replaced by default.
        if (f.editedByHand) f.overWrite = false;
        (f.isCode ? code_ : appearance_).push_back(f.fname);
    }
    autoCheck = false;
    if (state_.unattendedGeneration && !project.FilesToOverwrite.empty()) {
        ok();
        return Load::AcceptedUnattended;
    }
    shown_ = true;
    filesToKeepBefore_ = project.FilesToKeep;
    filesToOverwriteBefore_ = project.FilesToOverwrite;
    return Load::Ask;
}

bool OverwriteChoice::ticked(const std::string& fname) const {
    const GenFile* f = genFiles().find(fname);
    return f && f->overWrite;
}

bool OverwriteChoice::editedByHand(const std::string& fname) const {
    const GenFile* f = genFiles().find(fname);
    return f && f->editedByHand;
}

void OverwriteChoice::setTick(const std::string& fname, bool tick) {
    GenFile* f = genFiles().find(fname);
    if (!f) return;
    f->overWrite = tick;
    if (autoCheck || !project_) return;
    f->keptByProject = !tick;
    project_->FilesToKeep = removeRecord(project_->FilesToKeep, fname);
    project_->FilesToOverwrite = removeRecord(project_->FilesToOverwrite, fname);
    // A list that was never set still begins with its separator.
    std::string& list = tick ? project_->FilesToOverwrite : project_->FilesToKeep;
    if (list.empty()) list = "|";
    list += fname + "|";
}

void OverwriteChoice::setAll(bool codeList, bool tick) {
    const auto& lines = codeList ? code_ : appearance_;
    for (const std::string& fname : lines) {
        setTick(fname, tick);
    }
}

std::string OverwriteChoice::counterText(bool codeList) const {
    const auto& lines = codeList ? code_ : appearance_;
    size_t on = 0;
    for (const std::string& f : lines) on += ticked(f) ? 1 : 0;
    return std::to_string(on) + " selected, " + std::to_string(lines.size() - on) + " skipped, " +
           std::to_string(lines.size()) + " total.";
}

bool OverwriteChoice::counterHighlighted(bool codeList) const {
    for (const std::string& f : codeList ? code_ : appearance_)
        if (!ticked(f)) return true;
    return false;
}

bool OverwriteChoice::overwriteAllEnabled(bool codeList) const { return counterHighlighted(codeList); }

bool OverwriteChoice::skipAllEnabled(bool codeList) const {
    for (const std::string& f : codeList ? code_ : appearance_)
        if (ticked(f)) return true;
    return false;
}

std::string OverwriteChoice::statusText(const std::string& fname) const {
    const GenFile* f = genFiles().find(fname);
    if (!f) return {};
    if (f->fileDate) {
        char when[64];
        std::tm tm{};
        localtime_r(&*f->fileDate, &tm);
        std::strftime(when, sizeof when, "%x %X", &tm);
        return "The file '" + fname + "' was last modified on " + when + ".\r\nThe file size is " +
               std::to_string(f->fileSize) + " bytes." +
               (f->editedByHand ? "\r\nIt was edited since the generation that wrote it."
                : f->asWritten ? "\r\nIt is as the generation that wrote it left it."
                               : "\r\nNo generation recorded writing it as it is: it may hold changes made by hand.") +
               "\r\nThe file will be " + (f->overWrite ? "overwritten" : "skipped");
    }
    return "The file '" + fname +
           "' doesn't exist on disk and will be created during file generation, regardless of whether it is checked in "
           "the above list or not.";
}

void OverwriteChoice::ok() {
    cancelGeneration = false;
    if (!shown_ || !project_) return;
    // The project's lists hold the ticks the user set (recorded as they were set); a tick left as
    // proposed is proposed again by later runs, from the dialog and the command line alike, so a
    // file as generated goes on being written and one edited by hand goes on being kept. The list
    // of files to overwrite is set, so that the command line follows the choice.
    if (project_->FilesToOverwrite.empty()) project_->FilesToOverwrite = "|";
}

void OverwriteChoice::cancel() {
    cancelGeneration = true;
    if (!shown_ || !project_) return;
    project_->FilesToKeep = filesToKeepBefore_;
    project_->FilesToOverwrite = filesToOverwriteBefore_;
}

}  // namespace dravona
