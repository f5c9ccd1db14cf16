/*
 * Keeps the log entries of a run in memory, tells an attached listener of each change, and writes
 * the entries out as text. Entries are appended, and later edits reach only the last one, so a
 * line has to be completed or restyled before the next is added. Colours, weight and scroll marks
 * stay in memory; the saved file takes the texts alone.
 */
#include "generation/GenerationLog.h"

#include <system_error>
#include <utility>

#include "generation/CommandLineArgs.h"
#include "project/AtomicFile.h"
#include "project/ErrorReport.h"
#include "project/OutputFolders.h"

namespace dravona {

size_t GenerationLog::add(const std::string& text) {
    LogEntry e;
    e.text = text;
    entries_.push_back(std::move(e));
    size_t index = entries_.size() - 1;
    // Told after the push, so the index is already valid. The entry is passed by reference into
    // the vector, and a later add may move it, so a listener must not hold on to that reference.
    if (listener_) listener_->entryAdded(index, entries_.back());
    return index;
}

size_t GenerationLog::add(const std::string& text, Rgb colour, bool bold) {
    LogEntry e;
    e.text = text;
    e.colour = colour;
    e.bold = bold;
    entries_.push_back(e);
    size_t index = entries_.size() - 1;
    if (listener_) listener_->entryAdded(index, entries_.back());
    return index;
}

void GenerationLog::changed() {
    // The empty check also protects the arithmetic: size() is unsigned, so 0 - 1 would wrap to a
    // huge index.
    if (listener_ && !entries_.empty()) listener_->entryChanged(entries_.size() - 1, entries_.back());
}

void GenerationLog::completeLast(const std::string& suffix, Rgb colour, bool bold, bool scrollIntoView) {
    if (entries_.empty()) return;
    LogEntry& e = entries_.back();
    e.text += suffix;
    e.colour = colour;
    e.bold = bold;
    // The mark is only ever set here: passing false leaves an earlier mark standing.
    if (scrollIntoView) e.scrolledIntoView = true;
    changed();
}

void GenerationLog::setLastLook(Rgb colour, bool bold, std::optional<Rgb> backColour) {
    if (entries_.empty()) return;
    entries_.back().colour = colour;
    entries_.back().bold = bold;
    // Without a back colour the entry keeps the one it has, so this call cannot take a background
    // away.
    if (backColour) entries_.back().backColour = backColour;
    changed();
}

void GenerationLog::setLastBold(bool bold) {
    if (entries_.empty()) return;
    entries_.back().bold = bold;
    changed();
}

void GenerationLog::setLastBackColour(Rgb colour) {
    if (entries_.empty()) return;
    entries_.back().backColour = colour;
    changed();
}

void GenerationLog::scrollToLast() {
    if (entries_.empty()) return;
    entries_.back().scrolledIntoView = true;
    changed();
}

void GenerationLog::clear() {
    entries_.clear();
    if (listener_) listener_->cleared();
}

void UpdateGenerationStats(GenerationLog& log, const GenerationCounts& c) {
    log.add("---");
    log.add("Files generated: " + std::to_string(c.generated), logSuccessColor, true);
    log.add("Files skipped: " + std::to_string(c.skipped), c.skipped > 0 ? logWarningColor : logSuccessColor, true);
    log.add("Files failed: " + std::to_string(c.failed), c.failed > 0 ? logErrorColor : logSuccessColor, true);
}

void writeLogFile(const std::string& path, const GenerationLog& log, const std::string& projectPath) {
    std::string out;
    if (!projectPath.empty()) out += "Generating app from project file " + projectPath + "\r\n\r\n";
    for (const LogEntry& e : log.entries()) out += e.text + "\r\n";
    AtomicWriteResult r = writeFileAtomically(path, out);
    // The path becomes the prefix of what(), while the error number stays apart in code().
    if (!r.ok()) throw std::system_error(r.error, std::generic_category(), path);
}

bool saveLogToCommandLineFile(const GenerationLog& log, const CommandLineArgs& args, bool unattended,
                              ErrorSink& errors, std::string* reason) {
    const std::string path = args.value("log");
    if (path.empty()) return true;
    try {
        writeLogFile(path, log, args.value("generate"));
        return true;
    } catch (const std::exception& e) {
        if (reason) {
            // code().message() gives the system's reason alone, where what() would put the path
            // before it. Other exceptions have only what().
            const auto* system = dynamic_cast<const std::system_error*>(&e);
            *reason = system ? system->code().message() : e.what();
        }
        if (!unattended) {
            ErrorInfo err = errorInfoOf(e);
            showMessage(errors, "Error " + std::to_string(err.code) + " (" + err.text +
                            ") in procedure cmdSave_Click of Form frmGenerating",
                        MessageIcon::Exclamation);
        }
        return false;
    }
}

std::string proposedLogFileName(const std::string& lastFolder, const std::string& projectOutputFolder,
                                const std::string& dbName) {
    std::string folder;
    // A remembered folder that has since been deleted falls through to the project's folder; with
    // dbName "shop" the name then ends in "/shop_log.txt".
    if (!lastFolder.empty() && folderExists(lastFolder)) folder = lastFolder;
    else if (!projectOutputFolder.empty() && folderExists(projectOutputFolder)) folder = projectOutputFolder;
    else folder = GetDocsFolder();
    return folder + "/" + dbName + "_log.txt";
}

}  // namespace dravona
