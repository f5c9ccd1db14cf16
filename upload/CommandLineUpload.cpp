#include "upload/CommandLineUpload.h"

#include <ostream>

#include "base/TextEscaping.h"
#include "model/MyDB.h"
#include "project/Settings.h"
#include "upload/UploadApp.h"

namespace dravona {

namespace {

class TextUploadView : public UploadView {
public:
    TextUploadView(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void checkShown(int index, CheckState state, const std::string& text) override {
        if (state == CheckState::Passed) out_ << "  ok      " << text << "\n";
        else if (state == CheckState::Failed) err_ << "  FAILED  " << text << "\n";
        (void)index;
    }
    void captionChanged(const std::string& caption) override { caption_ = caption; }
    void startButtonChanged(const std::string& caption, bool visible) override {
        if (visible && !caption.empty()) out_ << caption << "\n";
    }
    void entryAdded(const std::string& text, EntryKind kind) override {
        const bool bad = kind == EntryKind::Failed || kind == EntryKind::FailedDetail ||
                         kind == EntryKind::MaintenanceFailed;
        (bad ? err_ : out_) << "  " << text << "\n";
    }
    const std::string& caption() const { return caption_; }

private:
    std::ostream& out_;
    std::ostream& err_;
    std::string caption_;
};

}  // namespace

bool uploadFromCommandLine(ProgramSettings& settings, const MyDB& project, std::ostream& out, std::ostream& err) {
    TextUploadView view(out, err);
    UploadTarget target;
    target.appUrl = project.appUrl;
    target.outputFolder = project.OutputFolder;
    target.uploadKey = settings.setting("secretUploadKey", retrieveValueOnly);
    target.unattended = true;
    UploadApp app(settings, view, target);
    if (!app.load()) return false;
    out << "Uploading " << project.OutputFolder << " to " << target.appUrl << "\n";
    app.doChecks();
    if (!app.allChecksPassed()) {
        err << "Dravona: " << app.caption() << "\n";
        return false;
    }
    if (app.scanFailed()) {
        err << "Dravona: " << app.caption() << "\n";
        return false;
    }
    const FilesList& files = app.files();
    if (files.numFailed > 0) {
        err << "Dravona: " << app.caption() << "\n";
        return false;
    }
    if (files.numUploaded + files.numSkipped > 0) out << app.caption() << "\n";
    return app.finished();
}

}  // namespace dravona
