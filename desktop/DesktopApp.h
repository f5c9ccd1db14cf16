#pragma once
// The desktop: a main window from which a project is opened and generated, with the generation's
// three windows.
#include <cstdint>

#include <QElapsedTimer>
#include <QMainWindow>
#include <memory>
#include <string>

#include "desktop/frmMain.h"
#include "generation/GenerationRun.h"

namespace dravona {

struct DesktopProject;
struct GenerationState;
class ProgramSettings;
class frmGenerating;
class ProjectEditor;

// The generation run's face on the desktop: its log window and dialogs.
class DesktopGenerationUi : public GenerationUi {
public:
    // `desktop` holds the project the run generates: the one open now.
    DesktopGenerationUi(DesktopProject& desktop, QWidget* owner, std::string projectFileName = {});
    ~DesktopGenerationUi() override;
    void showLog() override;
    void setButtons(const LogButtons& buttons) override;
    void setBusy(bool busy) override;
    void askOutputFolder(OutputFolderChoice& choice, MyDB& project) override;
    // Applies the run's changes to the open project when it is still the one the run started on;
    // a project they changed counts as unsaved.
    void handBack(const ProjectChanges& changes) override;
    bool askOverwrite(OverwriteChoice& choice) override;
    void beep() override;
    void pumpEvents() override;
    ErrorSink& errors() override;
    bool upload() override;
    bool hasHelp() const override { return true; }

    frmGenerating* logWindow() const { return log_; }
    // The run is over: the log can be closed again.
    void finish();
    // The run's project is no longer the open one: the log keeps acting on the run's folder only.
    void projectReplaced();

private:
    DesktopProject& desktop_;
    QWidget* owner_;
    std::string projectFileName_;
    frmGenerating* log_ = nullptr;
    const MyDB* project_ = nullptr;  // the project open when the run started
    std::uint64_t projectId_ = 0;    // and its identity (MyDB::id): another project may take its address
    QElapsedTimer pumped_;           // since the window events were last let through
};

// Starts the desktop with the program's command line and catalogue of data formats (of `start`)
// and the program's settings: the main window's start-up sequence, then its event loop.
int runDesktop(int argc, char** argv, const GenerationState& start, ProgramSettings& settings);

}  // namespace dravona
