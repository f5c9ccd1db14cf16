// The main window's project file commands, the recent list and the secondary windows it opens.
#include <filesystem>

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QDateTime>
#include <QTime>
#include <QApplication>
#include <QLabel>
#include <QToolBar>

#include "desktop/Ask.h"
#include "desktop/DesktopProject.h"
#include "desktop/DesktopApp.h"
#include "desktop/editor/ProjectEditor.h"
#include "desktop/frmAbout.h"
#include "desktop/frmGenerating.h"
#include "desktop/frmMain.h"
#include "desktop/frmPreferences.h"
#include "desktop/frmTheme.h"
#include "generation/RunState.h"
#include "generation/WrittenFiles.h"
#include "generators/GeneratorTable.h"
#include "model/MyDB.h"
#include "project/OpenProject.h"
#include "project/Preferences.h"
#include "project/ProjectFile.h"
#include "project/RecentFiles.h"
#include "project/Settings.h"

namespace dravona {

bool frmMain::refusedWhileGenerating() {
    if (!generating_) return false;
    if (statusText_->text() != QString::fromUtf8(runningRefusal)) statusBeforeRefusal_ = statusText_->text();
    statusText_->setText(QString::fromUtf8(runningRefusal));
    QApplication::beep();
    return true;
}

bool frmMain::openProjectFile(const std::string& name) {
    if (refusedWhileGenerating()) return false;
    // The recent list and the window title hold the whole path, also of a file named on the
    // command line relative to the working folder.
    std::error_code ec;
    std::string fileName = std::filesystem::absolute(name, ec).lexically_normal().string();
    if (ec) fileName = name;
    if (!openProject(desktop_.settings, desktop_.open, fileName)) return false;
    fileName_ = fileName;
    rememberFileOnDisk();
    updateProject();
    return true;
}

bool frmMain::closeProject(bool quitting) {
    if (refusedWhileGenerating()) return false;
    if (!desktop_.open.isOpen()) return true;
    // The editor asks to generate and to save first; its requests come back to this window. A run
    // from the command line sends the pending changes of the saved file without spending them in it:
    // when the project is as saved and a run wrote its updateDB.php since, they were sent.
    const MyDB& open = *desktop_.open.db;
    const bool changesSent = open.SchemaAltered && desktop_.open.projectSaved && !fileName_.empty() &&
                             !fileChangedOnDisk() && !open.OutputFolder.empty() &&
                             writtenByARunSince(writtenFilesFolder(), open.OutputFolder, "updateDB.php",
                                                writtenFileState(fileName_).modifiedNs);
    if (!editor_->queryClose(quitting, changesSent)) return false;
    desktop_.open.db.reset();
    if (ui_) ui_->projectReplaced();
    fileName_.clear();
    updateProject();
    return true;
}

void frmMain::miFileNew_Click() {
    if (refusedWhileGenerating()) return;
    // As Open and Quit do: the project on show is closed first, which offers to generate changes
    // of its tables and fields and to save it (Yes, save, by default); Cancel keeps it.
    if (desktop_.open.isOpen() && !closeProject()) return;
    newProject(desktop_.open);
    if (ui_) ui_->projectReplaced();
    fileName_.clear();
    editor_->showProject();
    desktop_.open.projectSaved = false;
    updateProject();
}

void frmMain::miFileOpenXML_Click() {
    if (refusedWhileGenerating()) return;
    std::string path;
    if (desktop_.generation.commandLineArgs.has("generate")) path = desktop_.generation.commandLineArgs.value("generate");
    else if (desktop_.generation.commandLineArgs.has("open")) path = desktop_.generation.commandLineArgs.value("open");
    if (path.empty()) path = chooseProjectToOpen(this);
    if (!path.empty()) openProjectFile(path);
}

bool frmMain::miFileSaveXML_Click() {
    if (!desktop_.open.isOpen()) return false;
    if (fileName_.empty()) return miFileSaveXMLAs_Click();
    if (!editor_->commitOpenPage()) return false;
    // Another program (or another copy of this one) wrote the file since it was opened or saved
    // here: writing over it loses that change, so the user chooses, as auto-save refuses alone.
    if (fileChangedOnDisk()) {
        const auto answer = ask(this, QMessageBox::Warning, "Dravona",
                                QString::fromStdString(fileName_) +
                                    " was changed on disk since it was opened or last saved here.\r\n\r\n"
                                    "Overwrite it with the project as it is here (the other changes are lost), "
                                    "save the project under another name, or cancel?",
                                QMessageBox::Save | QMessageBox::SaveAll | QMessageBox::Cancel, QMessageBox::Cancel,
                                {{QMessageBox::Save, "&Overwrite"}, {QMessageBox::SaveAll, "Save &As..."}});
        if (answer == QMessageBox::SaveAll) return miFileSaveXMLAs_Click();
        if (answer != QMessageBox::Save) return false;
    }
    if (!writeXML(fileName_, *desktop_.open.db, desktopMessages())) return false;
    desktop_.open.projectSaved = true;
    rememberFileOnDisk();
    clearAutoSaveRefusal();
    updateProject();
    return true;
}

bool frmMain::miFileSaveXMLAs_Click() {
    if (!desktop_.open.isOpen()) return false;
    if (!editor_->commitOpenPage()) return false;
    const std::string path = chooseProjectToSave(this, fileName_, desktop_.open.db->DBName);
    if (path.empty()) return false;
    if (!writeXML(path, *desktop_.open.db, desktopMessages())) return false;
    desktop_.open.projectSaved = true;
    fileName_ = path;
    rememberFileOnDisk();
    clearAutoSaveRefusal();
    // The project now lives under this name: it heads the recent list as an opened one would.
    addRecentFile(desktop_.settings, desktop_.open, path);
    updateProject();
    return true;
}

void frmMain::miRecentFile_Click(int index) {
    if (refusedWhileGenerating()) return;
    openRecentFile(desktop_.settings, desktop_.open, index);
}

void frmMain::populateRecentFilesList() {
    for (int n = 0; n < recentFilesCount && n < static_cast<int>(miRecentFile_.size()); ++n) {
        QAction* item = miRecentFile_[static_cast<std::size_t>(n)];
        const std::string path = desktop_.settings.RegisteryGetSetting("recentFile" + std::to_string(n), "");
        item->setVisible(!path.empty());
        if (!path.empty()) item->setText(QString::fromStdString(recentMenuCaption(n, path)));
    }
}

void frmMain::miProjectProperties_Click() {
    if (!desktop_.open.isOpen()) return;
    if (!editor_->commitOpenPage()) return;
    invokeEditor("selectProjectNode");
}

void frmMain::miProjectStyles_Click() {
    if (!desktop_.open.isOpen()) return;
    if (theme_) {
        theme_->raise();
        theme_->activateWindow();
        return;
    }
    theme_ = new frmTheme(desktop_.settings, desktop_.open, this);
    theme_->setAttribute(Qt::WA_DeleteOnClose);
    theme_->show();
}

RunResult frmMain::miProjectGenerate_Click() {
    // A second Generate inside a running one is ignored.
    if (generating_ || !desktop_.open.isOpen()) return {};
    if (!editor_->commitOpenPage()) return {};
    // While the run lets window events through, the commands that would replace or close the
    // project it was started on are refused (refusedWhileGenerating); the run works on a copy of
    // its own and hands back what it changed, which the user interface applies to this project.
    generating_ = true;
    ui_ = std::make_unique<DesktopGenerationUi>(desktop_, this, fileName_);
    RunResult r;
    try {
        r = generateProject(*desktop_.open.db, desktop_.generation, *ui_, desktop_.settings);
    } catch (...) {
        generationEnded();
        throw;
    }
    generationEnded();
    return r;
}

void frmMain::generationEnded() {
    // The log lets through what waits in the queue first (see DesktopGenerationUi::finish), while
    // commands are still refused as during the run.
    if (ui_) ui_->finish();
    generating_ = false;
    // The word that refused a command during the run is no longer true.
    if (statusText_->text() == QString::fromUtf8(runningRefusal)) statusText_->setText(statusBeforeRefusal_);
    statusBeforeRefusal_.clear();
    updateProject();
}

void frmMain::showGenerationLog() {
    frmGenerating* log = ui_ ? ui_->logWindow() : nullptr;
    if (!log) return;
    log->show();
    log->raise();
    log->activateWindow();
}

void frmMain::miHelpAbout_Click() {
    frmAbout about(desktop_.settings, this);
    about.exec();
}

void frmMain::miHelpContents_Click() { openWebPage(makerPage("dravona/help/")); }

void frmMain::miHelpUpdate_Click() { checkForUpdates(true); }

void frmMain::showPreferences(int tab) {
    frmPreferences dialog(desktop_.settings, tab, this);
    dialog.exec();
}

// ---- auto-save -----------------------------------------------------------------------------------

namespace {
std::pair<qint64, qint64> fileState(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    if (!info.exists()) return {-1, -1};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}
}  // namespace

void frmMain::rememberFileOnDisk() {
    fileOnDisk_ = fileName_.empty() ? std::pair<qint64, qint64>{-1, -1} : fileState(fileName_);
    if (autoSaveClock) autoSaveFrom_ = autoSaveClock();
}

bool frmMain::fileChangedOnDisk() const { return !fileName_.empty() && fileState(fileName_) != fileOnDisk_; }

void frmMain::clearAutoSaveRefusal() {
    // A refusal or failure of auto-save is no longer true once the project was saved or auto-save
    // was switched off.
    const QString shown = statusText_->text();
    if (shown.startsWith("Auto-save skipped") || shown.startsWith("Auto-save failed")) statusText_->clear();
}

void frmMain::applyAutoSaveSetting() {
    if (!autoSaveClock) {
        autoSaveClock = [] {
            static const QElapsedTimer started = [] {
                QElapsedTimer t;
                t.start();
                return t;
            }();
            return started.elapsed();
        };
    }
    const Preferences prefs = loadPreferences(desktop_.settings, std::to_string(iconEdge_));
    autoSave_ = prefs.autoSave;
    autoSaveMinutes_ = std::max<qint64>(1, std::atoll(prefs.autoSaveMinutes.c_str()));
    autoSaveFrom_ = autoSaveClock();
    if (!autoSave_) {
        autoSaveTimer_.stop();
        clearAutoSaveRefusal();
        return;
    }
    if (!autoSaveTimer_.isActive()) {
        connect(&autoSaveTimer_, &QTimer::timeout, this, &frmMain::autoSaveTick, Qt::UniqueConnection);
        autoSaveTimer_.start(15000);
    }
}

void frmMain::autoSaveTick() {
    if (!autoSave_ || !autoSaveClock) return;
    const qint64 now = autoSaveClock();
    if (now - autoSaveFrom_ < autoSaveMinutes_ * 60000) return;
    // A run going on is waited for: the next look after it ends saves.
    if (generating_) return;
    autoSaveFrom_ = now;
    if (!desktop_.open.isOpen() || desktop_.open.projectSaved || fileName_.empty()) return;
    const QString time = QTime::currentTime().toString("HH:mm");
    if (fileChangedOnDisk()) {
        statusText_->setText("Auto-save skipped at " + time + ": " + QString::fromStdString(fileName_) +
                             " was changed on disk since it was opened. Save your changes with File > Save As.");
        return;
    }
    if (!writeXML(fileName_, *desktop_.open.db, desktopMessages())) {
        statusText_->setText("Auto-save failed at " + time + ": " + QString::fromStdString(fileName_) + " could not be written.");
        return;
    }
    desktop_.open.projectSaved = true;
    rememberFileOnDisk();
    autoSaveFrom_ = now;
    updateProject();
    statusText_->setText("Auto-saved at " + time + ".");
}

}  // namespace dravona
