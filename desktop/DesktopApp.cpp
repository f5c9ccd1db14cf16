#include "desktop/DesktopApp.h"

#include "generators/GeneratorTable.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>

#include "desktop/frmFilesList.h"
#include "desktop/frmGenerating.h"
#include "desktop/frmSpecifyOutputFolder.h"
#include "generation/RunState.h"
#include "generation/UploadHandler.h"
#include "desktop/editor/ProjectEditor.h"
#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/EventPump.h"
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

DesktopGenerationUi::DesktopGenerationUi(QWidget* owner, std::string projectFileName)
    : owner_(owner), projectFileName_(std::move(projectFileName)) {}

DesktopGenerationUi::~DesktopGenerationUi() { delete log_; }

void DesktopGenerationUi::showLog() {
    if (!log_) log_ = new frmGenerating(owner_);
    log_->setButtons(LogButtons{});
    log_->show();
}

void DesktopGenerationUi::setButtons(const LogButtons& buttons) {
    if (log_) log_->setButtons(buttons);
}

void DesktopGenerationUi::setBusy(bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void DesktopGenerationUi::askOutputFolder(OutputFolderChoice& choice) {
    frmSpecifyOutputFolder dialog(choice, *db, projectFileName_, owner_);
    dialog.exec();
}

bool DesktopGenerationUi::askOverwrite(OverwriteChoice& choice) {
    frmFilesList dialog(choice, owner_);
    return dialog.exec() == QDialog::Accepted;
}

void DesktopGenerationUi::beep() { QApplication::beep(); }

bool DesktopGenerationUi::upload() {
    if (log_) log_->close();
    return runUploadHandler();
}

int runDesktop(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Dravona");
    MessageBoxSink sink;
    setErrorSink(&sink);
    setEventPump([] { QApplication::processEvents(); });
    int status = 0;
    {
        frmMain main;
        if (main.startUp()) status = app.exec();
    }
    setEventPump(nullptr);
    setErrorSink(nullptr);
    return status;
}

}  // namespace dravona
