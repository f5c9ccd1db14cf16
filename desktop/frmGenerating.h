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
    // Save Log: the command line's log file when one is named, else a file chosen in a dialog.
    void cmdSave_Click();
    // The file name proposed by Save Log.
    QString proposedFileName() const;

    QTreeWidget* txtLog = nullptr;
    QPushButton *cmdClose = nullptr, *cmdUpload = nullptr, *cmdPreview = nullptr, *cmdBrowse = nullptr,
                *cmdSave = nullptr;

signals:
    void uploadRequested();

private:
    void updatePreviewVisibility();
    void applyLook(int index, const LogEntry& entry);
    QTimer* timerRecheckAppFolder = nullptr;
};

// Whether the project's output folder lies under the local document root (setting LocalhostDocRoot).
bool isOutputUnderDocRoot(ProgramSettings& settings, const OpenedProject& open);

}  // namespace dravona
