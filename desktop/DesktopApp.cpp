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

frmMain::frmMain() {
    setObjectName("frmMain");
    setWindowTitle("Dravona");
    auto* file = menuBar()->addMenu("&File");
    QAction* open = file->addAction("&Open ...");
    open->setObjectName("miFileOpen");
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, "Open project", {}, "Projects (*.vnx)");
        if (!f.isEmpty()) openProjectFile(f.toStdString());
    });
    QAction* quit = file->addAction("&Quit");
    quit->setObjectName("miFileExit");
    quit->setShortcut(QKeySequence("Ctrl+Q"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    auto* projectMenu = menuBar()->addMenu("&Project");
    projectMenu->setObjectName("mProject");
    QAction* generate = projectMenu->addAction("Generate app");
    generate->setObjectName("miProjectGenerate");
    generate->setShortcut(QKeySequence("F5"));
    connect(generate, &QAction::triggered, this, [this] { miProjectGenerate_Click(); });
    editor_ = new ProjectEditor(this);
    setCentralWidget(editor_);
    resize(800, 600);
}

frmMain::~frmMain() = default;

bool frmMain::openProjectFile(const std::string& fileName) {
    if (!openProject(fileName)) return false;
    fileName_ = fileName;
    editor_->showProject();
    setWindowTitle(QString::fromStdString("Dravona - " + fileName));
    return true;
}

RunResult frmMain::miProjectGenerate_Click() {
    static bool running = false;  // a second Generate inside a running one is ignored
    if (running) return {};
    running = true;
    ui_ = std::make_unique<DesktopGenerationUi>(this, fileName_);
    RunResult r;
    if (db) r = generateProject(*db, *ui_);
    running = false;
    return r;
}

int runDesktop(int argc, char** argv) {
    QApplication app(argc, argv);
    MessageBoxSink sink;
    setErrorSink(&sink);
    setEventPump([] { QApplication::processEvents(); });
    frmMain main;
    main.show();
    if (commandLineArgs.has("open")) {
        std::string f = commandLineArgs.value("open");
        if (f.empty()) {
            f = QFileDialog::getOpenFileName(&main, "Open project", {}, "Projects (*.vnx)").toStdString();
        }
        if (!f.empty()) main.openProjectFile(f);
    }
    int status = app.exec();
    setEventPump(nullptr);
    setErrorSink(nullptr);
    return status;
}

}  // namespace dravona
