#include "generation/GenerationRun.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "generation/DatabaseChanges.h"
#include "generation/GenFiles.h"
#include "generation/OutputFolderChoice.h"
#include "generation/OverwriteChoice.h"
#include "generation/WrittenFiles.h"
#include "generation/ProjectChanges.h"
#include "generation/ProjectCheck.h"
#include "generation/RunDefaults.h"
#include "generation/RunSettings.h"
#include "generation/RunState.h"
#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/EventPump.h"
#include "project/OutputFolders.h"
#include "project/Paths.h"
#include "generation/RunContext.h"
#include "project/Settings.h"
#include "base/TextEscaping.h"
#include "model/PageEncoding.h"

namespace dravona {

namespace fs = std::filesystem;

namespace {

// Replaces the non-ASCII characters of the prepared project's HTML texts and values by character
// references; the texts as they were stay beside them in the *Temp members. Captions, detail-view
// titles and default values are plain text, as typed: the generators write them as they are (the
// file writer puts them in the application's encoding), and each page escapes them where it draws
// them, so they are only kept beside themselves. A default is a value that the application stores.
void replaceTexts(MyDB& prepared, const EventPump& pump) {
    auto swapIn = [](std::string& text, std::string& saved) {
        saved = text;
        text = unicode2html(text, false);
    };
    auto keep = [](const std::string& text, std::string& saved) { saved = text; };
    for (MyTable& t : prepared.Tables) {
        swapIn(t.Description, t.DescriptionTemp);
        keep(t.DetailViewLabel, t.DetailViewLabelTemp);
        keep(t.Caption, t.CaptionTemp);
        for (MyField& f : t.Fields) {
            swapIn(f.Description, f.DescriptionTemp);
            keep(f.Caption, f.CaptionTemp);
            swapIn(f.CSValueList, f.CSValueListTemp);
            swapIn(f.ParentCaptionSeparator, f.ParentCaptionSeparatorTemp);
            keep(f.pDefault, f.pDefaultTemp);
        }
        pumpEvents(pump);
    }
}

// Whether the installation's icons folder holds `icon` (a plain file name, nothing that leaves the folder).
bool tableIconInstalled(const std::string& folder, const std::string& icon) {
    if (icon == "." || icon == "..") return false;
    for (unsigned char c : icon)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return fileExists(folder + "/" + icon);
}

// A table icon that the installation lacks would show as a broken image on every page that
// names it: the run's copy of such a table has no icon, so the pages show the default table
// icon, and the log says which icon is missing.
void dropMissingTableIcons(MyDB& prepared, GenerationLog& log, const std::string& iconsFolder) {
    for (MyTable& t : prepared.Tables) {
        if (t.tableIcon.empty() || tableIconInstalled(iconsFolder, t.tableIcon)) continue;
        log.add("Table icon " + t.tableIcon + " of table " + t.name +
                    " is missing from the installation: its pages show the default table icon.",
                logWarningColor);
        t.tableIcon.clear();
    }
}

std::string formatTime(std::time_t now, const char* format) {
    std::tm tm{};
    localtime_r(&now, &tm);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, format, &tm);
    return buffer;
}

// Puts back the schema changes of `queued` (taken from the same project) that a writer spent.
void requeueSchemaChanges(MyDB& prepared, const RunTouchedMembers& queued) {
    for (MyTable& t : prepared.Tables)
        for (const RunTouchedMembers::Table& q : queued.tables)
            if (q.id == t.id.value()) {
                t.AlterSQL = q.alterSQL;
                t.OriginalName = q.originalName;
                t.pkChanged = q.pkChanged;
                break;
            }
    prepared.SchemaAltered = queued.schemaAltered;
    prepared.CharEncodingAltered = queued.charEncodingAltered;
}

}  // namespace

std::string successLine(std::time_t now) {
    return "PHP Application generated successfully on " + formatTime(now, "%-m/%-d/%Y") + " at " +
           formatTime(now, "%-I:%M:%S %p") + ".";
}

std::string failureLine(int failedFiles) {
    return "PHP application generation finished, but " + std::to_string(failedFiles) +
           (failedFiles == 1 ? " file" : " files") + " failed. Please see the entries marked Failed above.";
}

std::string keptFilesNote(int keptFiles) {
    const bool one = keptFiles == 1;
    return std::to_string(keptFiles) + (one ? " existing file in the output folder was" : " existing files in the output folder were") +
           " kept unchanged (marked Skipped above): no run recorded writing " + (one ? "it" : "them") +
           " as " + (one ? "it is" : "they are") + ", or the project lists " + (one ? "it" : "them") +
           " among its files to keep. To have " + (one ? "it" : "them") + " written, delete " + (one ? "it" : "them") +
           " before generating, or tick " + (one ? "it" : "them") +
           " once in the overwrite dialog of a Generate in the designer and save the project; runs from the command "
           "line follow that choice.";
}

std::string editedFilesNote(const std::vector<std::string>& kept) {
    const bool one = kept.size() == 1;
    std::string names;
    for (const std::string& f : kept) names += (names.empty() ? "" : ", ") + f;
    return std::to_string(kept.size()) + (one ? " existing file in the output folder was" : " existing files in the output folder were") +
           " kept unchanged (marked Skipped above) because " + (one ? "it was" : "they were") +
           " edited by hand since the run that wrote " + (one ? "it" : "them") + ": " + names + ". To have " +
           (one ? "it" : "them") + " written again, delete " + (one ? "it" : "them") + " before generating, or tick " +
           (one ? "it" : "them") + " in the overwrite dialog of a Generate in the designer.";
}

std::string differingFilesNote(const std::vector<KeptFile>& kept) {
    const bool one = kept.size() == 1;
    std::string names;
    for (const KeptFile& f : kept) {
        names += (names.empty() ? "" : ", ") + f.fname;
        switch (f.why) {
            case KeptFile::Why::EditedByHand: names += " (edited by hand)"; break;
            case KeptFile::Why::ProjectKeepsIt: names += " (kept by the overwrite choice)"; break;
            case KeptFile::Why::NoRecord: names += " (no record of how it was written)"; break;
            case KeptFile::Why::ChangedAfterChoice: names += " (changed after it was chosen to be written)"; break;
        }
    }
    return std::to_string(kept.size()) + (one ? " file kept unchanged would" : " files kept unchanged would") +
           " now be written differently, so the application may not work as the project now describes it: " + names +
           ". To have " + (one ? "it" : "them") + " written, delete " + (one ? "it" : "them") +
           " before generating (save what you changed first), or tick " + (one ? "it" : "them") +
           " in the overwrite dialog of a Generate in the designer.";
}

std::vector<std::string> formerNameHookFiles(const std::string& hooksFolder, const std::string& formerName) {
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(hooksFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool csv = name.size() > formerName.size() + 5 && name.compare(0, formerName.size() + 1, formerName + ".") == 0 &&
                         name.compare(name.size() - 4, 4, ".csv") == 0;
        if (name == formerName + ".php" || name == formerName + "-dv.js" || name == formerName + "-tv.js" || csv)
            found.push_back("hooks/" + name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string formerNameHooksNote(const std::string& table, const std::string& formerName, const std::vector<std::string>& files) {
    const bool one = files.size() == 1;
    std::string names;
    for (size_t i = 0; i < files.size(); ++i)
        names += (i == 0 ? "" : i + 1 == files.size() ? " and " : ", ") + files[i];
    return "The table " + table + " was renamed from " + formerName + ": " + names + ", named after its former name, " +
           (one ? "is" : "are") + " no longer used by the application, which calls the hooks of the table in hooks/" + table +
           ".php, written now as a new stub. Move what " + (one ? "it holds" : "they hold") +
           " into the files of the new name, each hook function's name beginning with " + table + "_ instead of " +
           formerName + "_.";
}

std::string formerNameEditedNote(const std::string& table, const std::string& formerName, const std::vector<std::string>& files) {
    const bool one = files.size() == 1;
    std::string names;
    for (size_t i = 0; i < files.size(); ++i)
        names += (i == 0 ? "" : i + 1 == files.size() ? " and " : ", ") + files[i];
    return "The table " + table + " was renamed from " + formerName + ": " + names + (one ? ", which was" : ", which were") +
           " edited by hand since the run that wrote " + (one ? "it, is" : "them, are") +
           " named after its former name and no longer used by the application. The files of the new name were written "
           "as the project describes the table: carry what you changed over into them.";
}

std::string lastGenDateText(std::time_t now) { return formatTime(now, "%Y-%m-%d %-H:%M:%S"); }

bool projectUsesThumbnails(const MyDB& project) {
    for (const MyTable& t : project.Tables)
        for (const MyField& f : t.Fields)
            if ((f.pTableImage && f.thumbTVWidth + f.thumbTVHeight > 0) ||
                (f.pDetailImage && f.thumbDVWidth + f.thumbDVHeight > 0))
                return true;
    return false;
}

bool projectHasImageUploads(const MyDB& project) {
    for (const MyTable& t : project.Tables)
        for (const MyField& f : t.Fields)
            if (f.pAllowImageUpload) return true;
    return false;
}

RunResult runGeneration(const MyDB& project, GenerationState& state, GenerationUi& ui,
                        ProgramSettings& programSettings, const std::vector<GeneratorEntry>& generators) {
    RunResult result;
    if (project.DBName.empty()) return result;
    GenerationLog& log = state.generationLog;
    const bool unattendedGeneration = state.unattendedGeneration;
    LogButtons buttons;

    // The log is emptied before its window shows, so the window opens on this run's entries only.
    state.generationTag = "";
    log.clear();
    ui.showLog();
    log.add(checkHeading);

    // A step of the preparation that fails is a failure of the run: reported, logged as Failed and
    // counted with the failed files; the run goes on with the next step.
    int failedSteps = 0;
    auto step = [&](const char* what, const std::function<void()>& f) {
        const std::optional<ErrorInfo> err = trapFailure(f);
        if (!err) return true;
        reportError(ui.errors(), "runGeneration", *err);
        log.add(std::string(what) + " ...");
        log.completeLast(" Failed (Error " + std::to_string(err->code) + ": " + err->text + ").", logErrorColor, true,
                         true);
        ++failedSteps;
        return false;
    };

    step("Taking over the open page", [&] { ui.commitEditor(); });
    // The run normalises, checks and generates a copy of the project that it owns, and never
    // touches the project it was started on again: whatever happens to that project while the run
    // goes on, the run is safe, and what the run changes (the choices of its two dialogs, its time,
    // the spent schema changes) goes back as a record that the caller applies.
    const RunTouchedMembers before = touchedMembers(project);
    const std::unique_ptr<MyDB> preparedCopy = project.clone();
    MyDB& prepared = *preparedCopy;
    auto handBack = [&] {
        result.changes = projectChanges(before, touchedMembers(prepared));
        ui.handBack(result.changes);
    };
    // A run that stops early still hands back the choices made and leaves its log file when
    // nobody watches the run.
    auto stopEarly = [&](RunOutcome outcome) {
        result.outcome = outcome;
        // Nothing was generated: there is nothing to view, run or upload.
        buttons.browse = buttons.preview = buttons.upload = false;
        ui.setButtons(buttons);
        handBack();
        if (unattendedGeneration) result.logFileWritten = saveLogToCommandLineFile(log, state.commandLineArgs, true, ui.errors(), &result.logFileError);
        return result;
    };
    // The program settings the run uses, read once (nothing is stored).
    RunSettings settings;
    step("Reading the program settings", [&] { settings = readRunSettings(programSettings); });
    step("Preparing field properties", [&] { prepared.prioritizeFieldProperties(settings.defaultFileUploadLimit); });

    bool passed = false;
    step("Checking the project", [&] { passed = checkProject(prepared, log, installationFolder(), state.dataFormats); });
    if (!passed) {
        buttons.browse = buttons.preview = buttons.upload = false;
        ui.setButtons(buttons);
        state.generationTag = "hasErrors";
        return stopEarly(RunOutcome::CheckFailed);
    }
    step("Filling in defaults", [&] { fillRunDefaults(prepared, settings); });

    // Output folder: the dialog records its choice in the run's copy.
    OutputFolderChoice folderChoice;
    step("Choosing the output folder", [&] {
        folderChoice.load(programSettings, prepared);
        std::string refusal;
        if (unattendedGeneration && folderChoice.confirmsItself(prepared)) {
            refusal = folderChoice.accept(programSettings, prepared, ui.errors());
            if (!refusal.empty()) showMessage(ui.errors(), refusal, MessageIcon::Exclamation);
        }
        if (folderChoice.folder().empty()) ui.askOutputFolder(folderChoice, prepared);
    });
    const std::string folder = folderChoice.folder();
    if (folder.empty()) {
        // Unattended, nobody cancelled: the run had no folder to write into.
        log.add(unattendedGeneration ? "PHP application generation process stopped: no output folder."
                                     : "PHP application generation process cancelled by user.");
        return stopEarly(RunOutcome::Cancelled);
    }
    if (!folderExists(folder)) {
        log.add("PHP application generation process aborted. Invalid output folder. Please generate the code again, "
                "making sure that you select a valid output path.");
        return stopEarly(RunOutcome::InvalidFolder);
    }
    // One run at a time writes into a folder: a second one would clear the first one's staged
    // files and publish files of its own in their place. The folder stays held to the run's end.
    const FolderLock folderLock(folder);
    if (folderLock.busy()) {
        log.add("PHP application generation process stopped: another generation is writing into the output folder " +
                    folder + ". Nothing was written; generate again once it has ended.",
                logErrorColor, true);
        return stopEarly(RunOutcome::FolderBusy);
    }

    // Files to overwrite: the ticks go into the run's copy too.
    OverwriteChoice choice(state);
    step("Choosing the files to overwrite", [&] {
        if (choice.load(prepared, folder) == OverwriteChoice::Load::Ask) {
            if (ui.askOverwrite(choice)) choice.ok();
            else choice.cancel();
        }
    });
    result.notFirstGeneration = choice.notFirstGeneration;
    if (choice.cancelGeneration) {
        log.add("PHP application generation process cancelled by user.");
        return stopEarly(RunOutcome::Cancelled);
    }

    // Preparation.
    ui.setBusy(true);
    buttons = LogButtons{false, false, false, false, false};
    ui.setButtons(buttons);
    log.add("Output folder: " + folder);
    result.folder = folder;
    // The folders' guards are written with the files, once the run goes on.
    step("Guarding the folders", [&] {
        makeInternalFolders(folder, ui.errors());
        writeFolderGuards(folder, ui.errors());
    });
    // A table renamed since the last generation has its hooks and pages by its new name: the owner's
    // hook files and edited files named after its former name are no longer used, which the run's
    // end tells.
    struct FormerFiles {
        std::string table, formerName;
        std::vector<std::string> hooks, edited;
    };
    std::vector<FormerFiles> formerHooks;
    // The tables whose pages an earlier run wrote and that the project no longer has.
    std::vector<std::string> noLongerServed;
    step("Looking for files of renamed tables", [&] {
        WrittenFiles written(choice.recordFolder, folder);
        written.load();
        noLongerServed = tablesNoLongerServed(folder, prepared, [&written](const std::string& rel) {
            return written.stateOf(rel) != WrittenFiles::Since::Unknown;
        });
        for (const MyTable& t : prepared.Tables) {
            if (t.OriginalName.empty() || t.OriginalName == t.name || t.OriginalName.find('/') != std::string::npos) continue;
            const auto missing = [&](const std::string& rel) {
                std::error_code ec;
                return fs::symlink_status(folder + "/" + rel, ec).type() == fs::file_type::not_found;
            };
            FormerFiles former{t.name, t.OriginalName, {}, {}};
            if (missing("hooks/" + t.name + ".php")) former.hooks = formerNameHookFiles(folder + "/hooks", t.OriginalName);
            // the generated files of the former name that the owner edited, whose counterparts of the
            // new name are written afresh by this run
            const std::vector<GenFileName> formerFiles = tableFileNames(t.OriginalName), newFiles = tableFileNames(t.name);
            for (size_t i = 0; i < formerFiles.size(); ++i)
                if (written.stateOf(formerFiles[i].fname) == WrittenFiles::Since::Edited && missing(newFiles[i].fname))
                    former.edited.push_back(formerFiles[i].fname);
            if (!former.hooks.empty() || !former.edited.empty()) formerHooks.push_back(std::move(former));
        }
    });
    RunOptions options;
    options.unattended = unattendedGeneration;
    options.installationFolder = installationFolder();
    options.charEncoding = prepared.CharEncoding.empty() ? "UTF-8" : pageCharEncoding(prepared);
    step("Looking for thumbnails", [&] { options.appUsesThumbnails = projectUsesThumbnails(prepared); });
    step("Looking for image uploads", [&] { options.imageUploadsExist = projectHasImageUploads(prepared); });
    step("Reading the documentation comments setting", [&] { options.writeDocComments = docCommentsSetting(programSettings); });
    options.settings = settings;
    options.dataFormats = state.dataFormats;
    step("Cleaning up filters", [&] {
        for (MyTable& t : prepared.Tables) t.cleanUpFilterBy();
    });

    // The writer of updateDB.php spends the pending schema changes (and clears the flag) on the
    // run's copy: whether the run had any to send is taken before it.
    const bool schemaChangesToSend = prepared.SchemaAltered;
    std::vector<std::string> keptDiffering;
    // What the run does to the database (the summary names it): the changes updateDB.php takes, and
    // the tables no longer served.
    std::vector<std::string> databaseLines;
    {
        // An interrupted run may have left its temporary files behind.
        removeStagingFolder(folder);
        RunContext ctx(prepared, folder, state.genFiles, log, options);
        ctx.eventPump = [&ui] { ui.pumpEvents(); };
        ctx.errorSink = &ui.errors();
        replaceTexts(prepared, ctx.eventPump);
        dropMissingTableIcons(prepared, log, ctx.installationPath("files/resources/table_icons"));
        // The generators change no lookup: each table's child tables are found once.
        const FrozenLookups frozenLookups(prepared);
        // The schema changes waiting for the database, as the generators found them.
        const RunTouchedMembers queued = touchedMembers(prepared);
        databaseLines = databaseChangesLines(queued, noLongerServed);
        for (const GeneratorEntry& g : generators)
            if (g.run) runGuarded(ctx, g.name, g.run);
        // What the run wrote, so that a later run tells files edited by hand since: recorded once
        // the files stand in their places, and flushed with them.
        WrittenFiles written(choice.recordFolder, folder);
        ctx.commit([&](const std::string& flushedFolder) {
            written.load();
            written.recordRun(state.genFiles, flushedFolder, [&ctx](const std::string& path) -> std::optional<WrittenFile> {
                const StagedFiles::Published* p = ctx.published(path);
                if (!p) return std::nullopt;
                return WrittenFile{p->size, p->modifiedNs, p->digest};
            }, ctx.writtenOutsideList);
        });
        result.counts = ctx.results.counts();
        keptDiffering = ctx.results.keptDiffering();
        // The schema changes reach the database only through updateDB.php: when it could not take
        // its place in the folder, they stay queued for the next run.
        for (const RunFailure& f : ctx.results.failures())
            if (f.file == "updateDB.php" && f.generator.empty() && f.table.empty()) {
                requeueSchemaChanges(prepared, queued);
                databaseLines = databaseChangesLines(RunTouchedMembers{}, noLongerServed);
                break;
            }
    }
    result.counts.failed += failedSteps;

    // End of the run.
    const std::time_t now = std::time(nullptr);
    UpdateGenerationStats(log, result.counts);
    log.add("---");
    if (result.counts.failed > 0) log.add(failureLine(result.counts.failed), logErrorColor, true);
    else log.add(successLine(now));
    if (schemaChangesToSend && result.notFirstGeneration) {
        log.add("---");
        if (!databaseLines.empty()) {
            log.add("What this run does to the database, once the generated code is on the server and a page of the application is opened:");
            log.setLastBold(true);
            log.setLastBackColour(logNoticeBackColor);
            for (const std::string& line : databaseLines) {
                log.add(line);
                log.setLastBold(true);
                log.setLastBackColour(logNoticeBackColor);
            }
        }
        for (const char* line : {"In order to apply changes you made to fields and tables, you must upload",
                                 "the generated code to your server, then open any page of the application:",
                                 "the application then tries each change on its database. A change that",
                                 "would cut, convert or lose stored values (a shorter length, another type,",
                                 "a required field with empty values) or that the database refuses is not",
                                 "applied: the admin area's home page names it, with the reason and what",
                                 "to do, until it is applied (admin area > Utilities menu > View/Rebuild fields).",
                                 "A table deleted from the project keeps its records in the database; the",
                                 "application no longer serves them to anyone."}) {
            log.add(line);
            log.setLastBold(true);
            log.setLastBackColour(logNoticeBackColor);
        }
        log.add("---");
    }
    // The Help is the designer's: a run from the command line has none to point to.
    if (!unattendedGeneration || ui.hasHelp()) {
        log.add("For help on using the generated PHP application, please refer to");
        log.add(helpReferenceLine);
    }
    // Nobody was asked which existing files to replace: the summary ends by saying what was kept
    // and how to have it written.
    // Files edited by hand since the run that wrote them are kept for that reason, and named.
    if (unattendedGeneration && result.counts.skipped > 0) {
        std::vector<std::string> edited;
        for (const GenFile& f : state.genFiles)
            if (f.editedByHand && !f.overWrite) edited.push_back(f.fname);
        if (edited.size() > static_cast<std::size_t>(result.counts.skipped)) edited.resize(static_cast<std::size_t>(result.counts.skipped));
        // The files of the list that stood in the folder and were left as they were by the choice;
        // a skip of a file that the project does not have written (the sign-up pages of a project
        // that hides the sign-in) keeps nothing.
        int keptByChoice = 0;
        for (const GenFile& f : state.genFiles)
            if (!f.fname.empty() && f.fileDate && !f.overWrite && !f.editedByHand) ++keptByChoice;
        const int notListed = std::min(keptByChoice, result.counts.skipped - static_cast<int>(edited.size()));
        if (notListed > 0) log.add(keptFilesNote(notListed), logWarningColor, true);
        if (!edited.empty()) log.add(editedFilesNote(edited), logWarningColor, true);
    }
    // A kept file that this run would have written otherwise may no longer fit the pages written
    // beside it: whoever chose to keep it, the run ends by naming it.
    if (!keptDiffering.empty()) {
        std::vector<KeptFile> kept;
        for (const std::string& rel : keptDiffering) {
            const GenFile* f = state.genFiles.find(rel);
            kept.push_back({rel, f && f->changedAfterChoice ? KeptFile::Why::ChangedAfterChoice
                                 : f && f->editedByHand    ? KeptFile::Why::EditedByHand
                                 : f && f->keptByProject ? KeptFile::Why::ProjectKeepsIt
                                                         : KeptFile::Why::NoRecord});
        }
        log.add(differingFilesNote(kept), logWarningColor, true);
    }
    for (const FormerFiles& f : formerHooks) {
        if (!f.hooks.empty()) log.add(formerNameHooksNote(f.table, f.formerName, f.hooks), logWarningColor, true);
        if (!f.edited.empty()) log.add(formerNameEditedNote(f.table, f.formerName, f.edited), logWarningColor, true);
    }
    log.scrollToLast();
    ui.setButtons(LogButtons{});
    ui.setBusy(false);
    if (!unattendedGeneration) ui.beep();
    result.logFileWritten =
        saveLogToCommandLineFile(log, state.commandLineArgs, unattendedGeneration, ui.errors(), &result.logFileError);
    prepared.LastGenDate = lastGenDateText(now);
    state.tableListChanged = false;
    result.outcome = RunOutcome::Completed;
    handBack();
    if (state.uploadAfterGenerate) result.uploaded = ui.upload();
    return result;
}

}  // namespace dravona
