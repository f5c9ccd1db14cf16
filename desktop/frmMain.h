#pragma once
// The main window: the frame around the project editor, with its menus, toolbar and status bar,
// the project file commands, the start-up sequence and the one way to quit.
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "project/UpdateCheck.h"
#include "desktop/DesktopProject.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace dravona {

class DesktopGenerationUi;
class ProjectEditor;
class frmTheme;
class frmHelp;
struct RunResult;

class frmMain : public QMainWindow {
    Q_OBJECT
    // The open project and its generation state, handed to each window.
    DesktopProject& desktop_;

public:
    explicit frmMain(DesktopProject& desktop);
    ~frmMain() override;

    // The start-up sequence after the window was made: the skin folder, toolbar, recent list, window
    // placement, upload key, start dialog, update check and the command line's --open. False when
    // the program cannot run (the reason has been shown).
    bool startUp();

    // File and project commands.
    void miFileNew_Click();
    void miFileOpenXML_Click();
    bool miFileSaveXML_Click();
    bool miFileSaveXMLAs_Click();
    void miRecentFile_Click(int index);
    void miProjectProperties_Click();
    void miProjectStyles_Click();
    RunResult miProjectGenerate_Click();
    // Shows the log of the last run again (it can be closed once the run is over).
    void showGenerationLog();
    // Quit: closes the project (asking about unsaved changes) and the windows; false when the user
    // cancelled and the program stays open.
    bool miFileExit_Click();
    void miHelpAbout_Click();
    void miHelpContents_Click();
    void miHelpUpdate_Click();
    // Shows the Preferences dialog modally on the given tab (0 General, 4 App uploader).
    void showPreferences(int tab);

    bool openProjectFile(const std::string& fileName);
    // Closes the open project: asks about saving unsaved changes. False when the user cancelled.
    bool closeProject(bool quitting = false);

    void populateRecentFilesList();
    void populateToolbarImageLists();
    void populateToolbarIcons();
    // Runs the toolbar entry of the key, as a click with Ctrl held when `ctrl` is set.
    void toolbarButtonClick(const QString& key, bool ctrl);

    // The update check: asks in the background and reports on the user-interface thread.
    void checkForUpdates(bool manual);
    bool updateCheckWaiting() const { return updatesTimer_.isActive(); }

    // Enables the commands that need an open project and titles the window.
    void updateProject();
    // Every half second: Save, Paste, the clipboard panel, the local preview and the schema copies
    // follow the project, the selection and the clipboard.
    void updateCommandStates();

    // Whether a generation run goes on (it lets window events through while it works).
    bool generationRunning() const { return generating_; }
    // The status text shown when a command that would replace or close the project is refused
    // while a run goes on.
    static constexpr const char* runningRefusal =
        "The application is being generated: please wait until it is finished.";

    // Auto-save, as Preferences store it: while ticked, a changed project that has a file is saved
    // every N minutes; never during a run, and never over a file that was changed on disk since it
    // was opened or saved (the status bar says so instead). Reads the stored setting.
    void applyAutoSaveSetting();
    // One look at the clock: saves when the interval has passed and the project may be saved.
    void autoSaveTick();
    // The clock auto-save counts on, in milliseconds (a steady clock unless a test sets its own).
    std::function<qint64()> autoSaveClock;

    ProjectEditor* editor() const { return editor_; }
    QToolBar* toolbar() const { return toolbar_; }
    const std::string& fileName() const { return fileName_; }
    int toolbarIconEdge() const { return iconEdge_; }
    // The status bar's first panel.
    QLabel* statusPanel() const { return statusText_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildStatusBar();
    QAction* addCommand(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key = {});
    void invokeEditor(const char* slot);
    void restorePlacement();
    void rememberPlacement();
    void updatesTimerTick();
    void setFileName(const std::string& fileName);
    void showStartDialog();
    // While a run goes on: tells the user that the command must wait, and returns true.
    bool refusedWhileGenerating();
    // After a run, whatever its outcome: the commands and the status bar are back.
    void generationEnded();
    void carryOutCommandLine();

    // The project file as this window last read or wrote it (size and time), for auto-save.
    void rememberFileOnDisk();
    // Whether the project file differs from what this window last read or wrote (also: removed).
    bool fileChangedOnDisk() const;
    // Takes away the status bar's word that auto-save skipped or failed.
    void clearAutoSaveRefusal();

    std::string fileName_;
    std::pair<qint64, qint64> fileOnDisk_{-1, -1};
    QTimer autoSaveTimer_;
    bool autoSave_ = false;
    qint64 autoSaveMinutes_ = 15;
    qint64 autoSaveFrom_ = 0;
    ProjectEditor* editor_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QLabel* statusText_ = nullptr;
    QString statusBeforeRefusal_;  // the status text that a refusal during a run covered
    QLabel* pleaseWait_ = nullptr;
    QLabel* clipboardPicture_ = nullptr;
    QMenu* mTables_ = nullptr;
    QMenu* mProject_ = nullptr;
    std::vector<QAction*> miRecentFile_;
    std::vector<QAction*> projectActions_;
    std::map<QString, QIcon> icons_;
    int iconEdge_ = 32;
    bool toolbarCtrlClick_ = false;
    bool quitting_ = false;
    bool generating_ = false;
    bool placementReady_ = false;
    std::unique_ptr<DesktopGenerationUi> ui_;
    QPointer<frmTheme> theme_;
    QPointer<frmHelp> help_;

    QTimer updatesTimer_;
    bool updatesManual_ = false;
    QString updatesStatus_;
};

}  // namespace dravona
