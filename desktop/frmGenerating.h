#pragma once
// The generation log window: the log of a run and, once it is over, save / view / run locally /
// upload / close.
#include <QDialog>

#include "generation/GenerationLog.h"
#include "generation/GenerationRun.h"
#include "desktop/DesktopProject.h"

class QPushButton;
class QTreeWidget;
class QTimer;
class QTreeWidgetItem;

namespace dravona {

class frmGenerating : public QDialog, public GenerationLogListener {
    Q_OBJECT
    // The open project and its generation state.
    DesktopProject& desktop_;

public:
    explicit frmGenerating(DesktopProject& desktop, QWidget* parent = nullptr);
    ~frmGenerating() override;

    // GenerationLogListener
    void entryAdded(size_t index, const LogEntry& entry) override;
    void entryChanged(size_t index, const LogEntry& entry) override;
    void cleared() override;

    void setButtons(const LogButtons& buttons);
    // While a run goes on the window stays open: the window manager's close and Escape are refused,
    // so the run's outcome is seen. The Close button is disabled then as well.
    void setRunInProgress(bool running);
    bool runInProgress() const { return running_; }
    // The output folder of the run (the one its dialog accepted); View files and Save Log use it.
    void setRunFolder(const std::string& folder);
    const std::string& runFolder() const { return runFolder_; }
    // Another project was opened, or the run's project closed: Upload, which acts on the open
    // project, stays disabled from now on.
    void projectReplaced();
    bool runProjectOpen() const { return runProjectOpen_; }
    // Escape: refused while a run goes on.
    void reject() override;
    // Save Log: the command line's log file when one is named, else a file chosen in a dialog.
    void cmdSave_Click();
    // The file name proposed by Save Log.
    QString proposedFileName() const;

    QTreeWidget* txtLog = nullptr;
    QPushButton *cmdClose = nullptr, *cmdUpload = nullptr, *cmdPreview = nullptr, *cmdBrowse = nullptr,
                *cmdSave = nullptr;

signals:
    void uploadRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updatePreviewVisibility();
    void applyLook(QTreeWidgetItem* item, int index, const LogEntry& entry);
    void widenColumnFor(const QTreeWidgetItem* item);
    QTimer* timerRecheckAppFolder = nullptr;
    // Bringing entries into view is done once per turn of the event loop, for the latest entry
    // that asked for it: a scroll per entry lays out the whole list each time.
    QTimer* scrollTimer_ = nullptr;
    int scrollTo_ = -1;
    int widest_ = 0;
    bool running_ = false;
    bool runProjectOpen_ = true;
    LogButtons buttons_;
    // The run's project as it was when the window opened: its name, and its output folder.
    std::string runDBName_, runFolder_;
};

// Whether the project's output folder lies under the local document root (setting LocalhostDocRoot).
bool isOutputUnderDocRoot(ProgramSettings& settings, const OpenedProject& open);

}  // namespace dravona
