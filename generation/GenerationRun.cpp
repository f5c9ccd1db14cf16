#include "generation/GenerationRun.h"

#include <ctime>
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
#include "project/ProjectContext.h"
#include "generation/RunContext.h"
#include "project/Settings.h"
#include "base/TextEscaping.h"

namespace dravona {

namespace {

// Replaces the non-ASCII characters of the project texts by character references for the
// duration of the run, and puts the saved texts back when it goes out of scope.
class ReplacedTexts {
public:
    explicit ReplacedTexts(MyDB& project) : project_(project) {
        for (MyTable& t : project_.Tables) {
            swapIn(t.Description, t.DescriptionTemp);
            swapIn(t.DetailViewLabel, t.DetailViewLabelTemp);
            swapIn(t.Caption, t.CaptionTemp);
            for (MyField& f : t.Fields) {
                swapIn(f.Description, f.DescriptionTemp);
                swapIn(f.Caption, f.CaptionTemp);
                swapIn(f.CSValueList, f.CSValueListTemp);
                swapIn(f.ParentCaptionSeparator, f.ParentCaptionSeparatorTemp);
                swapIn(f.pDefault, f.pDefaultTemp);
                pumpEvents();
            }
        }
    }
    ~ReplacedTexts() {
        for (MyTable& t : project_.Tables) {
            t.Description = t.DescriptionTemp;
            t.DetailViewLabel = t.DetailViewLabelTemp;
            t.Caption = t.CaptionTemp;
            for (MyField& f : t.Fields) {
                f.Description = f.DescriptionTemp;
                f.Caption = f.CaptionTemp;
                f.CSValueList = f.CSValueListTemp;
                f.ParentCaptionSeparator = f.ParentCaptionSeparatorTemp;
                f.pDefault = f.pDefaultTemp;
            }
            pumpEvents();
        }
    }
    ReplacedTexts(const ReplacedTexts&) = delete;
    ReplacedTexts& operator=(const ReplacedTexts&) = delete;

private:
    static void swapIn(std::string& text, std::string& saved) {
        saved = text;
        text = unicode2html(text, false);
    }
    MyDB& project_;
};

std::string formatTime(std::time_t now, const char* format) {
    std::tm tm{};
    localtime_r(&now, &tm);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, format, &tm);
    return buffer;
}

// Runs one step of the command; a failure is reported under the command's name and the run goes
// on with the next step.
template <typename F>
void step(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        reportError("miProjectGenerate_Click", e);
    }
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

RunResult miProjectGenerate_Click(MyDB& project, GenerationState& state, GenerationUi& ui,
                                  const std::vector<GeneratorEntry>& generators) {
    RunResult result;
    if (project.DBName.empty()) return result;
    GenerationLog& log = state.generationLog;
    const bool unattendedGeneration = state.unattendedGeneration;
    LogButtons buttons;

    // A run that stops early still leaves its log file when nobody watches the run.
    auto stopEarly = [&](RunOutcome outcome) {
        result.outcome = outcome;
        if (unattendedGeneration) result.logFileWritten = saveLogToCommandLineFile(log, state.commandLineArgs, true);
        return result;
    };

    ui.showLog();
    state.generationTag = "";
    log.clear();
    log.add("Error checking: ");

    step([&] { ui.commitEditor(); });
    step([&] { project.prioritizeFieldProperties(); });

    bool passed = false;
    step([&] { passed = checkProject(project, log, installationFolder()); });
    if (!passed) {
        buttons.browse = buttons.preview = buttons.upload = false;
        ui.setButtons(buttons);
        state.generationTag = "hasErrors";
        return stopEarly(RunOutcome::CheckFailed);
    }

    // Output folder.
    OutputFolderChoice folderChoice;
    step([&] {
        folderChoice.load(project);
        std::string refusal;
        if (unattendedGeneration && folderChoice.confirmsItself(project)) {
            refusal = folderChoice.accept(project);
            if (!refusal.empty()) showMessage(refusal, MessageIcon::Exclamation);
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
    step([&] {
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

    // Preparation.
    ui.setBusy(true);
    buttons = LogButtons{false, false, false, false, false};
    ui.setButtons(buttons);
    log.add("Output folder: " + folder);
    result.folder = folder;
    RunOptions options;
    options.unattended = unattendedGeneration;
    options.installationFolder = installationFolder();
    options.charEncoding = project.CharEncoding.empty() ? "UTF-8" : project.CharEncoding;
    step([&] { options.appUsesThumbnails = projectUsesThumbnails(project); });
    step([&] { options.imageUploadsExist = projectHasImageUploads(project); });
    step([&] { options.writeDocComments = docCommentsSetting(); });
    step([&] { options.settings = readRunSettings(); });
    step([&] {
        for (MyTable& t : project.Tables) t.cleanUpFilterBy();
    });
    setProjectOutputFolder(folder);

    {
        // An interrupted run may have left its temporary files behind.
        removeStagingFolder(folder);
        RunContext ctx(project, folder, state.genFiles, log, options);
        ReplacedTexts replaced(project);
        for (const GeneratorEntry& g : generators)
            if (g.run) runGuarded(ctx, g.name, g.run);
    }

    // End of the run.
    const std::time_t now = std::time(nullptr);
    result.counts = UpdateGenerationStats(log);
    log.add("---");
    if (result.counts.failed > 0) log.add(failureLine(result.counts.failed), logErrorColor, true);
    else log.add(successLine(now));
    if (project.SchemaAltered && result.notFirstGeneration) {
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
    result.logFileWritten = saveLogToCommandLineFile(log, state.commandLineArgs, unattendedGeneration);
    project.LastGenDate = lastGenDateText(now);
    state.tableListChanged = false;
    result.outcome = RunOutcome::Completed;
    if (state.uploadAfterGenerate) result.uploaded = ui.upload();
    return result;
}

}  // namespace dravona
