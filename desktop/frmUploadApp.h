#pragma once
// The upload window: the seven checks of the server as rows, then the changed files of the
// application as they go up, with retry and launch buttons. A thin face of UploadApp.
#include <QDialog>
#include <vector>

#include "upload/UploadApp.h"

class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace dravona {

class frmUploadApp : public QDialog, private UploadView {
    Q_OBJECT
public:
    frmUploadApp(ProgramSettings& settings, const UploadTarget& target, QWidget* owner = nullptr);
    ~frmUploadApp() override;

    // False when the window closed before showing (no application address).
    bool loaded() const { return loaded_; }
    // Every check passed, the files could be read and no file failed.
    bool succeeded() const;
    UploadApp& upload() { return app_; }

    QLabel* lblUploadStatus = nullptr;
    QTreeWidget* listUploads = nullptr;
    QPushButton* cmdStartUploads = nullptr;
    QPushButton* cmdOnlineHelp = nullptr;
    QPushButton* cmdRetryFailedUploads = nullptr;
    QPushButton* cmdLaunchUploadedApp = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* lblAppUrl = nullptr;
    QTimer* TimerStartChecksAfterFormLoad = nullptr;
    QTimer* TimerSyncUploadStatus = nullptr;
    std::vector<QLabel*> lblCheck;  // the seven rows' texts
    std::vector<QLabel*> imgCheck;  // and their icons

public slots:
    void reject() override;  // Esc: as cmdClose, while it is enabled

private:
    void closeWindow();
    // UploadView
    void captionChanged(const std::string& caption) override;
    void checkShown(int index, CheckState state, const std::string& text) override;
    void closeButtonChanged(const std::string& caption, bool enabled) override;
    void startButtonChanged(const std::string& caption, bool visible) override;
    void retryButtonShown(bool shown) override;
    void launchButtonShown(bool shown) override;
    void listShown() override;
    void entryAdded(const std::string& text, EntryKind kind) override;
    void busyChanged(bool busy) override;
    void beep() override;
    void focus(UploadFocus target) override;
    void closeRequested() override;
    void pumpEvents() override;
    ErrorSink& errors() override;

    UploadTarget target_;
    UploadApp app_;
    QWidget* checks_ = nullptr;
    bool loaded_ = false;
    bool closed_ = false;
    bool busy_ = false;
};

struct DesktopProject;

// Opens the upload window for the open project, modally; true when the upload succeeded.
bool showUploadWindow(DesktopProject& desktop, QWidget* owner);

}  // namespace dravona
