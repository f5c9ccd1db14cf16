#include "desktop/DesktopApp.h"
#include "desktop/DesktopProject.h"

#include "generators/GeneratorTable.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTimer>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>

#include "desktop/DesktopHelpers.h"
#include "desktop/frmAbout.h"
#include "desktop/frmFilesList.h"
#include "desktop/frmGenerating.h"
#include "desktop/frmSpecifyOutputFolder.h"
#include "desktop/frmUploadApp.h"
#include "generation/RunState.h"
#include "desktop/editor/ProjectEditor.h"
#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/OpenProject.h"

namespace dravona {

namespace {

class MessageBoxSink : public ErrorSink {
public:
    void show(const Message& m) override {
        QMessageBox box;
        box.setWindowTitle(QString::fromStdString(m.title.empty() ? programTitle : m.title));
        box.setText(QString::fromStdString(m.text));
        box.setIcon(m.icon == MessageIcon::Critical      ? QMessageBox::Critical
                    : m.icon == MessageIcon::Exclamation ? QMessageBox::Warning
                                                         : QMessageBox::Information);
        box.exec();
    }
};

}  // namespace

DesktopGenerationUi::DesktopGenerationUi(DesktopProject& desktop, QWidget* owner, std::string projectFileName)
    : desktop_(desktop), owner_(owner), projectFileName_(std::move(projectFileName)), project_(desktop.open.db.get()),
      projectId_(desktop.open.db ? desktop.open.db->id.value() : 0) {}

DesktopGenerationUi::~DesktopGenerationUi() { delete log_; }

void DesktopGenerationUi::showLog() {
    if (!log_) {
        log_ = new frmGenerating(desktop_, owner_);
        // The log's Upload button has closed the log already.
        QObject::connect(log_, &frmGenerating::uploadRequested, log_, [this] { showUploadWindow(desktop_, owner_); });
    }
    log_->setRunInProgress(true);
    // Nothing of this run is generated yet: nothing to view, run, upload or save until it says so.
    log_->setButtons(LogButtons{false, true, false, false, false});
    log_->show();
}

void DesktopGenerationUi::finish() {
    if (!log_) return;
    // A close of the log asked for during the run (Escape, the window manager's close) may still
    // wait in the queue, the run having let events through only now and then: it is let through,
    // and refused, while the run still counts as going on, never carried out once it is over.
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    log_->setRunInProgress(false);
}

void DesktopGenerationUi::projectReplaced() {
    project_ = nullptr;
    if (log_) log_->projectReplaced();
}

void DesktopGenerationUi::setButtons(const LogButtons& buttons) {
    if (log_) log_->setButtons(buttons);
}

void DesktopGenerationUi::setBusy(bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void DesktopGenerationUi::askOutputFolder(OutputFolderChoice& choice, MyDB& project) {
    frmSpecifyOutputFolder dialog(desktop_.settings, choice, project, projectFileName_, owner_);
    dialog.exec();
}

void DesktopGenerationUi::handBack(const ProjectChanges& changes) {
    if (log_ && changes.outputFolder) log_->setRunFolder(*changes.outputFolder);
    if (!project_ || !desktop_.open.db || desktop_.open.db->id.value() != projectId_) return;
    if (applyProjectChanges(changes, *desktop_.open.db)) desktop_.open.projectSaved = false;
}

bool DesktopGenerationUi::askOverwrite(OverwriteChoice& choice) {
    frmFilesList dialog(desktop_.settings, choice, owner_);
    return dialog.exec() == QDialog::Accepted;
}

void DesktopGenerationUi::beep() { QApplication::beep(); }

void DesktopGenerationUi::pumpEvents() {
    // The run asks after every file; the window's events are let through a few dozen times a
    // second, which keeps it responsive without painting the log thousands of times.
    if (pumped_.isValid() && !pumped_.hasExpired(30)) return;
    QApplication::processEvents();
    pumped_.start();
}

ErrorSink& DesktopGenerationUi::errors() { return desktopMessages(); }

bool DesktopGenerationUi::upload() {
    if (log_) {
        log_->setRunInProgress(false);
        log_->close();
    }
    return showUploadWindow(desktop_, owner_);
}

int runDesktop(int argc, char** argv, const GenerationState& start, ProgramSettings& settings) {
    // The open project, its generation state and the program's settings, handed to the main window
    // and through it to every window.
    DesktopProject desktop(settings);
    desktop.generation.commandLineArgs = start.commandLineArgs;
    desktop.generation.dataFormats = start.dataFormats;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Dravona");
    guardValueControlsFromTheWheel();
    MessageBoxSink sink;
    setDesktopMessages(&sink);
    int status = 0;
    {
        // The splash window, unless a project was named: it stays at least 300 ms and closes once
        // the main window shows.
        std::unique_ptr<QLabel> splash;
        if (!desktop.generation.commandLineArgs.has("generate") && !desktop.generation.commandLineArgs.has("open")) {
            splash = std::make_unique<QLabel>(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
            splash->setObjectName("frmSplash");
            splash->setAlignment(Qt::AlignCenter);
            splash->setMargin(layoutMargin * 2);
            splash->setText("<h1>Dravona</h1><p style='color: rgb(14, 7, 163)'>" + versionLine() +
                            "</p><p>Loading ...</p>");
            splash->show();
            QApplication::processEvents();
        }
        frmMain main(desktop);
        QElapsedTimer shown;
        shown.start();
        QTimer splashTimer;
        if (splash) {
            QObject::connect(&splashTimer, &QTimer::timeout, [&] {
                if (main.isVisible() && shown.elapsed() > 300 && splash) {
                    splash->close();
                    splashTimer.stop();
                }
            });
            splashTimer.start(100);
        }
        if (main.startUp()) status = app.exec();
    }
    setDesktopMessages(nullptr);
    return status;
}

}  // namespace dravona
