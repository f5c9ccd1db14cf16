#include "generation/GenerationRun.h"

#include <ctime>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "generation/GenFiles.h"
#include "generation/OutputFolderChoice.h"
#include "generation/OverwriteChoice.h"
#include "generation/ProjectCheck.h"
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

namespace dravona {

namespace {

// Replaces the non-ASCII characters of the prepared project's texts by character references; the
// texts as they were stay beside them in the *Temp members.
void replaceTexts(MyDB& prepared, const EventPump& pump) {
    auto swapIn = [](std::string& text, std::string& saved) {
        saved = text;
        text = unicode2html(text, false);
    };
    for (MyTable& t : prepared.Tables) {
        swapIn(t.Description, t.DescriptionTemp);
        swapIn(t.DetailViewLabel, t.DetailViewLabelTemp);
        swapIn(t.Caption, t.CaptionTemp);
        for (MyField& f : t.Fields) {
            swapIn(f.Description, f.DescriptionTemp);
            swapIn(f.Caption, f.CaptionTemp);
            swapIn(f.CSValueList, f.CSValueListTemp);
            swapIn(f.ParentCaptionSeparator, f.ParentCaptionSeparatorTemp);
            swapIn(f.pDefault, f.pDefaultTemp);
        }
        pumpEvents(pump);
    }
}

// The generator of updateDB.php spends the pending schema changes it wrote (and keeps those of a
// table it could not write); the open project must not hand them to the next run again.
void handBackPendingChanges(const MyDB& prepared, MyDB& project) {
    auto it = prepared.Tables.begin();
    for (MyTable& t : project.Tables) {
        if (it == prepared.Tables.end()) break;
        const MyTable& p = *it++;
        if (p.name != t.name) continue;
        t.AlterSQL = p.AlterSQL;
        t.OriginalName = p.OriginalName;
        t.pkChanged = p.pkChanged;
    }
    project.SchemaAltered = prepared.SchemaAltered;
    project.CharEncodingAltered = prepared.CharEncodingAltered;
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

// Runs one step of the command; a failure is reported under the command's name and the run goes
// on with the next step.
void step(ErrorSink& errors, const std::function<void()>& f) {
    if (const std::optional<ErrorInfo> err = trapFailure(f)) reportError(errors, "miProjectGenerate_Click", *err);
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

RunResult miProjectGenerate_Click(MyDB& project, GenerationState& state, GenerationUi& ui, ProgramSettings& programSettings,
                                  const std::vector<GeneratorEntry>& generators) {
    RunResult result;
    if (project.DBName.empty()) return result;
    GenerationLog& log = state.generationLog;
    const bool unattendedGeneration = state.unattendedGeneration;
    LogButtons buttons;

    // A run that stops early still leaves its log file when nobody watches the run.
    auto stopEarly = [&](RunOutcome outcome) {
        result.outcome = outcome;
        if (unattendedGeneration) result.logFileWritten = saveLogToCommandLineFile(log, state.commandLineArgs, true, ui.errors());
        return result;
    };

    ui.showLog();
    state.generationTag = "";
    log.clear();
    log.add("Error checking: ");

    step(ui.errors(), [&] { ui.commitEditor(); });
    // The run normalises, checks and generates a copy of the project that it owns: whatever
    // happens to the run, the open project keeps what it was. The choices of the two dialogs are
    // the user's, kept in the open project; the run records its time and spent schema changes there.
    const std::unique_ptr<MyDB> preparedCopy = project.clone();
    MyDB& prepared = *preparedCopy;
    // The program settings the run uses, read once (nothing is stored).
    RunSettings settings;
    step(ui.errors(), [&] { settings = readRunSettings(programSettings); });
    step(ui.errors(), [&] { prepared.prioritizeFieldProperties(settings.defaultFileUploadLimit); });

    bool passed = false;
    step(ui.errors(), [&] { passed = checkProject(prepared, log, installationFolder(), settings, state.dataFormats); });
    if (!passed) {
        buttons.browse = buttons.preview = buttons.upload = false;
        ui.setButtons(buttons);
        state.generationTag = "hasErrors";
        return stopEarly(RunOutcome::CheckFailed);
    }

    // Output folder.
    OutputFolderChoice folderChoice;
    step(ui.errors(), [&] {
        folderChoice.load(programSettings, project);
        std::string refusal;
        if (unattendedGeneration && folderChoice.confirmsItself(project)) {
            refusal = folderChoice.accept(programSettings, project, ui.errors());
            if (!refusal.empty()) showMessage(ui.errors(), refusal, MessageIcon::Exclamation);
        }
        if (folderChoice.folder().empty()) ui.askOutputFolder(folderChoice);
    });
    const std::string folder = folderChoice.folder();
    if (folder.empty()) {
        log.add("PHP application generation process cancelled by user.");
        return stopEarly(RunOutcome::Cancelled);
    }
    if (!folderExists(folder, true)) {
        log.add("PHP application generation process aborted. Invalid output folder. Please generate the code again, "
                "making sure that you select a valid output path.");
        return stopEarly(RunOutcome::InvalidFolder);
    }

    // Files to overwrite.
    OverwriteChoice choice(state);
    step(ui.errors(), [&] {
        if (choice.load(project, folder) == OverwriteChoice::Load::Ask) {
            if (ui.askOverwrite(choice)) choice.ok();
            else choice.cancel();
        }
    });
    result.notFirstGeneration = choice.notFirstGeneration;
    if (choice.cancelGeneration) {
        log.add("PHP application generation process cancelled by user.");
        return stopEarly(RunOutcome::Cancelled);
    }

    // Preparation; the copy follows the choices just made.
    prepared.OutputFolder = project.OutputFolder;
    prepared.FilesToKeep = project.FilesToKeep;
    prepared.FilesToOverwrite = project.FilesToOverwrite;
    ui.setBusy(true);
    buttons = LogButtons{false, false, false, false, false};
    ui.setButtons(buttons);
    log.add("Output folder: " + folder);
    result.folder = folder;
    RunOptions options;
    options.unattended = unattendedGeneration;
    options.installationFolder = installationFolder();
    options.charEncoding = prepared.CharEncoding.empty() ? "UTF-8" : prepared.CharEncoding;
    step(ui.errors(), [&] { options.appUsesThumbnails = projectUsesThumbnails(prepared); });
    step(ui.errors(), [&] { options.imageUploadsExist = projectHasImageUploads(prepared); });
    step(ui.errors(), [&] { options.writeDocComments = docCommentsSetting(programSettings); });
    options.settings = settings;
    options.dataFormats = state.dataFormats;
    step(ui.errors(), [&] {
        for (MyTable& t : prepared.Tables) t.cleanUpFilterBy();
    });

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
        for (const GeneratorEntry& g : generators)
            if (g.run) runGuarded(ctx, g.name, g.run);
        ctx.commit();
        result.counts = ctx.results.counts();
    }
    handBackPendingChanges(prepared, project);

    // End of the run.
    const std::time_t now = std::time(nullptr);
    UpdateGenerationStats(log, result.counts);
    log.add("---");
    if (result.counts.failed > 0) log.add(failureLine(result.counts.failed), logErrorColor, true);
    else log.add(successLine(now));
    if (prepared.SchemaAltered && result.notFirstGeneration) {
        log.add("---");
        for (const char* line : {"In order to apply changes you made to fields and tables, you must upload",
                                 "the generated code to your server, then log into the users' area.",
                                 "This will automatically apply the changes. If you don't do this,",
                                 "changes won't be applied, and you'd have to apply them manually",
                                 "by going to the admin area > Utilities menu > View/Rebuild fields."}) {
            log.add(line);
            log.setLastBold(true);
            log.setLastBackColour(logNoticeBackColor);
        }
        log.add("---");
    }
    log.add("For help on using the generated PHP application, please refer to");
    log.add("the section \"Working with generated applications\" in Help.");
    log.scrollToLast();
    ui.setButtons(LogButtons{});
    ui.setBusy(false);
    if (!unattendedGeneration) ui.beep();
    result.logFileWritten = saveLogToCommandLineFile(log, state.commandLineArgs, unattendedGeneration, ui.errors());
    project.LastGenDate = lastGenDateText(now);
    state.tableListChanged = false;
    result.outcome = RunOutcome::Completed;
    if (state.uploadAfterGenerate) result.uploaded = ui.upload();
    return result;
}

}  // namespace dravona
