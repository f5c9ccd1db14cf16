#include "generation/RunContext.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/TextEscaping.h"
#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generation/WrittenFiles.h"
#include "project/AtomicFile.h"
#include "project/ErrorReport.h"
#include "project/EventPump.h"
#include "project/FileWriter.h"
#include "project/MD5.h"
#include "project/OutputFolders.h"

namespace dravona {

namespace fs = std::filesystem;

RunContext::RunContext(MyDB& project_, std::string folder_, GenFileList& files_, GenerationLog& log_,
                       RunOptions options_)
    : project(project_), folder(std::move(folder_)), files(files_), log(log_), options(std::move(options_)) {}

RunContext::~RunContext() {
    // What the run wrote is published even when it ends early; a commit that cannot even log its
    // failures must not take the program down on the way out.
    try {
        commit();
    } catch (...) {
    }
    if (!staging_.empty()) {
        std::error_code ec;
        fs::remove_all(staging_, ec);
    }
}

std::string RunContext::path(const std::string& rel) const { return folder + "/" + rel; }

std::string RunContext::installationPath(const std::string& rel) const {
    return options.installationFolder + "/" + rel;
}

const std::string& RunContext::stagingFolder() {
    if (staging_.empty()) {
        const std::string dir = path(kStagingName);
        // Private to this user: the folder may lie below a web server's document root.
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::system_error(errno, std::generic_category(), dir);
        staging_ = dir;
    }
    return staging_;
}

void removeStagingFolder(const std::string& outputFolder) {
    std::error_code ec;
    fs::remove_all(fs::path(outputFolder) / RunContext::kStagingName, ec);
}

PhpSourceBytes generatedFileBytes(const std::string& rel, const std::string& text, const std::string& charEncoding) {
    PhpSourceBytes made;
    made.bytes = toCrLf(text);
    if (charEncoding.empty() || asciiLower(charEncoding) == "utf-8") return made;  // as it is, uncopied
    const bool php = rel.size() >= 4 && asciiLower(rel.substr(rel.size() - 4)) == ".php";
    if (!php) {
        made.bytes = encodeText(made.bytes, charEncoding);
        return made;
    }
    return encodePhpSource(made.bytes, charEncoding);
}

bool RunContext::mayReplace(const std::string& rel) const {
    if (overwriteMode == 1) return true;
    if (overwriteMode == 2) return false;
    const GenFile* file = files.find(rel);
    if (!file) {
        reportError(errors(), "ConfirmFile", ErrorInfo{9, "Subscript out of range: " + rel + " is not in the list of generated files"});
        return false;
    }
    return file->overWrite;
}

AtomicWriteResult RunContext::writeBytes(const std::string& rel, const std::string& bytes, unsigned mode) {
    std::string temp;
    try {
        temp = stagingFolder();
    } catch (const std::system_error& e) {
        AtomicWriteResult r;
        r.error = e.code().value();
        return r;
    }
    return staged_.stage(path(rel), bytes, static_cast<mode_t>(mode), temp);
}

FileWrite RunContext::fileWriter() {
    return [this](const std::string& fullPath, const std::string& bytes, mode_t mode) {
        try {
            return staged_.stage(fullPath, bytes, mode, stagingFolder(), nothingAt(fullPath), StagedFiles::Write::Later);
        } catch (const std::system_error& e) {
            AtomicWriteResult r;
            r.error = e.code().value();
            return r;
        }
    };
}

FileCopy RunContext::fileCopier() {
    return [this](const std::string& fullPath, const std::string& source) {
        try {
            return staged_.stageCopy(fullPath, source, stagingFolder(), nothingAt(fullPath), StagedFiles::Write::Later);
        } catch (const std::system_error& e) {
            AtomicWriteResult r;
            r.error = e.code().value();
            return r;
        }
    };
}

void RunContext::settle() { staged_.settle(); }

bool RunContext::nothingAt(const std::string& fullPath) {
    return !staged_.staged(fullPath) && onDisk(fullPath) == OnDisk::Nothing;
}

bool RunContext::exists(const std::string& rel) const {
    return staged_.staged(path(rel)) || fileExists(path(rel));
}

RunContext::OnDisk RunContext::onDisk(const std::string& fullPath) {
    auto byLook = [&] {
        struct stat st{};
        if (::stat(fullPath.c_str(), &st) != 0) return OnDisk::Nothing;
        return S_ISREG(st.st_mode) ? OnDisk::File : OnDisk::Other;
    };
    const size_t cut = fullPath.rfind('/');
    if (cut == std::string::npos) return byLook();
    auto [it, fresh] = listings_.try_emplace(fullPath.substr(0, cut));
    if (fresh) {
        if (DIR* d = ::opendir(it->first.c_str())) {
            std::unordered_map<std::string, unsigned char> names;
            while (const dirent* e = ::readdir(d)) names.emplace(e->d_name, e->d_type);
            ::closedir(d);
            it->second = std::move(names);
        } else if (errno == ENOENT) {
            it->second.emplace();  // no folder: nothing in it
        }
    }
    if (!it->second) return byLook();
    const auto found = it->second->find(fullPath.substr(cut + 1));
    if (found == it->second->end()) return OnDisk::Nothing;
    switch (found->second) {
        case DT_REG: return OnDisk::File;
        case DT_UNKNOWN:
        case DT_LNK: return byLook();  // a link counts as what it leads to
        default: return OnDisk::Other;
    }
}

namespace {

// `present`: the file exists in the output folder or is written by this run.
bool replaceAllowed(const RunContext& ctx, const std::string& rel, Replace replace, bool present) {
    if (!present) return true;
    switch (replace) {
        case Replace::Always: return true;
        case Replace::Never: return false;
        case Replace::ByChoice: break;
    }
    return ctx.mayReplace(rel);
}

// An existing file that the list of generated files saw otherwise when the choice was made (its
// size or time changed, or it was not there): the owner changed it while the overwrite dialog was
// open or the run was going on, and the choice does not cover that change. The file is kept, as
// one edited by hand, and nothing records it as written by the run.
bool changedSinceChosen(RunContext& ctx, const std::string& rel) {
    GenFile* file = ctx.files.find(rel);
    if (!file || !file->lookedAt) return false;
    struct stat st{};
    if (::stat(ctx.path(rel).c_str(), &st) != 0) return false;
    const int64_t nowNs = statModifiedNs(st);
    if (file->fileDate && file->fileSize == static_cast<int64_t>(st.st_size) && file->fileModifiedNs == nowNs)
        return false;
    file->overWrite = false;
    file->editedByHand = true;
    file->changedAfterChoice = true;
    file->asWritten = false;
    file->fileSize = static_cast<int64_t>(st.st_size);
    file->fileDate = st.st_mtime;
    file->fileModifiedNs = nowNs;
    return true;
}

// The bytes of a file, or nothing when it cannot be read.
std::optional<std::string> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

// An existing file that the overwrite choice keeps: when this run would write it otherwise than
// the run that last wrote it did (or that cannot be told), the results name it, for the run's
// summary to say so. A page edited by hand whose generated part this run writes byte for byte as
// that run did fits the rest as well as it did then: it is not named, unless it was kept against
// the choice to write it (`keptAgainstChoice`: it changed after the choice was made).
void noteKept(RunContext& ctx, const std::string& rel, Replace replace, const std::function<std::string()>& wouldWrite,
              bool keptAgainstChoice) {
    if (replace != Replace::ByChoice) return;  // a file only ever written when missing is the owner's
    const std::optional<std::string> now = fileBytes(ctx.path(rel));
    const std::string would = wouldWrite();
    if (now && *now == would) return;
    const GenFile* file = ctx.files.find(rel);
    if (!keptAgainstChoice && file && !file->writtenDigest.empty() && MD5Class().DigestStrToHexStr(would) == file->writtenDigest)
        return;
    ctx.results.keptDiffering(rel);
}

// " Failed (...)" with the line the write reached (0: no file could be opened, "Invalid").
void completeFailed(RunContext& ctx, const std::string& fullPath, int error, size_t line) {
    ctx.completeEntry(FileOutcome::Failed,
                      " Failed (\"" + fullPath + "\" -- Error " + std::to_string(error) + ": " +
                          std::generic_category().message(error) + "). ts.Line: " +
                          (line == 0 ? std::string("Invalid") : std::to_string(line)),
                      failedColour, true, true);
}

void completeFailed(RunContext& ctx, const std::string& fullPath, const AtomicWriteResult& r,
                    const std::string& bytes) {
    size_t line = 0;
    if (r.opened) {
        line = 1;
        for (size_t i = 0; i < r.bytesWritten && i < bytes.size(); ++i)
            if (bytes[i] == '\n') ++line;
    }
    completeFailed(ctx, fullPath, r.error, line);
}

}  // namespace

void RunContext::announce(const std::string& rel) { log.add("Generating " + rel + " ..."); }

void RunContext::completeEntry(FileOutcome outcome, const std::string& suffix, const Rgb& colour, bool bold,
                               bool scrollIntoView) {
    if (log.empty()) return;
    log.completeLast(suffix, colour, bold, scrollIntoView);
    results.record(outcome);
    completedEntry_ = log.size() - 1;
}

bool RunContext::lastEntryCompleted() const { return !log.empty() && completedEntry_ == log.size() - 1; }

void RunContext::tableFailed(const std::string& rel, const std::string& table, const std::string& reason) {
    log.add("Generating " + rel + " for table " + table + " ...");
    log.completeLast(" Failed (" + reason + ")", failedColour, true, true);
    results.fail({"", rel, table, reason});
    completedEntry_ = log.size() - 1;
}

namespace {

// `bytes` gives what the file was to hold; asked only when the write failed, for the line it stopped at.
void logOutcome(RunContext& ctx, const std::string& rel, Logging logging, SaveOutcome outcome,
                const AtomicWriteResult& r, const std::function<std::string()>& bytes) {
    if (logging == Logging::Silent || ctx.log.empty()) return;
    if (outcome == SaveOutcome::Written) ctx.completeEntry(FileOutcome::Generated, " Done.", doneColour, false, true);
    else if (outcome == SaveOutcome::Skipped) ctx.completeEntry(FileOutcome::Skipped, " Skipped.", skippedColour, false, false);
    else completeFailed(ctx, ctx.path(rel), r, r.opened ? bytes() : std::string());
}

void openEntry(RunContext& ctx, const std::string& rel, Logging logging) {
    const std::string entry = "Generating " + rel + " ...";
    if (logging == Logging::OwnEntry && (ctx.log.empty() || ctx.log.last().text != entry)) ctx.log.add(entry);
}

}  // namespace

SaveOutcome RunContext::place(const std::string& rel, SaveOptions opts, const Stager& stage,
                              const std::function<std::string()>& bytes) {
    openEntry(*this, rel, opts.logging);
    SaveOutcome outcome = SaveOutcome::Skipped;
    AtomicWriteResult r;
    // One look at the target tells both whether the policy applies and whether the writer must
    // look for a folder in the file's place.
    const std::string full = path(rel);
    const OnDisk found = staged_.staged(full) ? OnDisk::File : onDisk(full);
    const bool chosen = opts.replace == Replace::ByChoice && overwriteMode != 1 && overwriteMode != 2 &&
                        found == OnDisk::File && !staged_.staged(full);
    bool changedAfterChoice = false;
    if (replaceAllowed(*this, rel, opts.replace, found == OnDisk::File) &&
        !(chosen && (changedAfterChoice = changedSinceChosen(*this, rel)))) {
        try {
            r = stage(full, found == OnDisk::Nothing, opts.writeAtOnce ? StagedFiles::Write::Now : StagedFiles::Write::Later);
        } catch (const std::system_error& e) {
            r.error = e.code().value();
        }
        outcome = r.ok() ? SaveOutcome::Written : SaveOutcome::Failed;
        if (!r.ok()) lastSaveError = r.error;
        if (r.ok() && chosen) keepIfChangedBeforeRename(rel, full);
        if (r.ok() && opts.replace == Replace::Never && !files.find(rel)) writtenOutsideList.push_back(rel);
    } else if (found == OnDisk::File && !staged_.staged(full)) {
        noteKept(*this, rel, opts.replace, bytes, changedAfterChoice);
    }
    logOutcome(*this, rel, opts.logging, outcome, r, bytes);
    return outcome;
}

SaveOutcome RunContext::save(const std::string& rel, const std::string& text, SaveOptions opts) {
    std::optional<PhpSourceBytes> made;
    const auto bytes = [&]() -> const std::string& {
        if (!made) made = generatedFileBytes(rel, text, options.charEncoding);
        return made->bytes;
    };
    const SaveOutcome outcome = place(
        rel, opts,
        [&](const std::string& full, bool nothingThere, StagedFiles::Write when) {
            bytes();
            if (made->misreadAt) {
                // PHP would read the file otherwise than it was generated: it is not written, and the
                // entry fails at the line PHP would misread
                AtomicWriteResult r;
                r.error = EILSEQ;
                r.opened = true;
                r.bytesWritten = *made->misreadAt;
                return r;
            }
            return staged_.stage(full, bytes(), 0666, stagingFolder(), nothingThere, when);
        },
        [&] { return bytes(); });
    pumpEvents(eventPump);
    return outcome;
}

SaveOutcome RunContext::copy(const std::string& source, const std::string& rel, SaveOptions opts) {
    return place(
        rel, opts,
        [&](const std::string& full, bool nothingThere, StagedFiles::Write when) {
            return staged_.stageCopy(full, source, stagingFolder(), nothingThere, when);
        },
        [&] { return fileBytes(source).value_or(std::string()); });
}

/*
 * The last look before the rename that replaces a chosen file: the file must still be as the list
 * saw it when the choice was made, by its size and time and, where the choice read it (a file as
 * the run that wrote it left it), by its content. A file changed since (an edit saved while the run
 * went on, or one whose time was put back) is kept, as one edited by hand, and nothing records it
 * as written by the run. A file that is gone by then is written.
 */
void RunContext::keepIfChangedBeforeRename(const std::string& rel, const std::string& full) {
    const GenFile* file = files.find(rel);
    if (!file || !file->lookedAt || !file->fileDate) return;
    const int64_t size = file->fileSize, modifiedNs = file->fileModifiedNs;
    const std::string digest = file->chosenDigest;
    staged_.keepUnless(full, [this, rel, full, size, modifiedNs, digest] {
        struct stat st{};
        if (::stat(full.c_str(), &st) != 0) return true;
        const bool same = static_cast<int64_t>(st.st_size) == size && statModifiedNs(st) == modifiedNs &&
                          (digest.empty() || writtenFileDigest(full) == digest);
        if (same) return true;
        if (GenFile* f = files.find(rel)) {
            f->overWrite = false;
            f->editedByHand = true;
            f->changedAfterChoice = true;
            f->asWritten = false;
            f->fileSize = static_cast<int64_t>(st.st_size);
            f->fileDate = st.st_mtime;
            f->fileModifiedNs = statModifiedNs(st);
        }
        return false;
    });
}

size_t RunContext::commit(const std::function<void(const std::string& flushedFolder)>& beforeLastFlush) {
    const std::vector<StagedFiles::Failure> failures = staged_.commit(beforeLastFlush);
    listings_.clear();  // the staged files stand on the disk now
    // the files changed after the choice, kept at the last look: named as kept, counted as skipped
    for (const std::string& kept : staged_.keptAtCommit()) {
        const std::string prefix = folder + "/";
        const std::string rel = kept.rfind(prefix, 0) == 0 ? kept.substr(prefix.size()) : kept;
        log.add("Generating " + rel + " ...");
        log.completeLast(" Skipped (changed since the overwrite choice: kept as it is now).", skippedColour, false, false);
        completedEntry_ = log.size() - 1;
        results.keptAtCommit(rel);
    }
    for (const StagedFiles::Failure& f : failures) {
        const std::string prefix = folder + "/";
        const std::string rel = f.path.rfind(prefix, 0) == 0 ? f.path.substr(prefix.size()) : f.path;
        log.add("Generating " + rel + " ...");
        completeFailed(*this, f.path, f.error, f.line);  // counts the file as failed
        results.unpublished({"", rel, "", std::generic_category().message(f.error)});
    }
    return failures.size();
}

bool runGuarded(RunContext& ctx, const std::string& name, const std::function<void(RunContext&)>& run) {
    GenerationLog& log = ctx.log;
    const size_t before = log.size();
    const std::optional<ErrorInfo> err = trapFailure([&] { run(ctx); });
    if (!err) return true;
    reportGeneratorError(ctx.errors(), name, *err);
    const bool ownEntryOpen = log.size() > before && !ctx.lastEntryCompleted();
    if (!ownEntryOpen) log.add("Running " + name + " ...");
    log.completeLast(" Failed (Error " + std::to_string(err->code) + ": " + err->text + ").", logErrorColor, true, true);
    ctx.results.fail({name, "", "", err->text});
    pumpEvents(ctx.eventPump);
    return false;
}

}  // namespace dravona
