#include "upload/CommandLineUpload.h"

#include <ostream>
#include <string>
#include <utility>

#include "base/TextEscaping.h"
#include "model/MyDB.h"
#include "project/Settings.h"
#include "project/UploadKey.h"
#include "upload/UploadApp.h"

namespace dravona {

namespace {

// The upload's course as lines of text: what went well on `out`, faults on `err`. Both streams may
// end in the same file or terminal, so `out` is flushed before anything goes to `err` and the
// lines keep their order.
class TextUploadView : public UploadView {
public:
    // Every line is shown without the secrets it may hold: the upload key, the password of an address.
    TextUploadView(std::ostream& out, std::ostream& err, const std::string& appUrl)
        : out_(out), err_(err), appUrl_(maskSecrets(appUrl)) {}

    void checkShown(int index, CheckState state, const std::string& text) override {
        if (state == CheckState::Passed) out_ << "  ok      " << maskSecrets(text) << "\n";
        else if (state == CheckState::Failed) fault() << "  FAILED  " << maskSecrets(text) << "\n";
        (void)index;  // pending rows and checks that did not run print nothing
    }
    void changesFound(int changed) override {
        if (changed == 0) out_ << "All files at " << appUrl_ << " are up-to-date.\n";
        else if (changed == 1) out_ << "1 file changed; uploading it:\n";
        else if (changed > 1) out_ << changed << " files changed; uploading them:\n";
    }
    void entryAdded(const std::string& text, EntryKind kind) override {
        const bool bad = kind == EntryKind::Failed || kind == EntryKind::FailedDetail ||
                         kind == EntryKind::MaintenanceFailed;
        (bad ? fault() : out_) << "  " << maskSecrets(text) << "\n";
    }
    // The stream for a fault, after what went before it.
    std::ostream& fault() {
        out_.flush();
        return err_;
    }

private:
    std::ostream& out_;
    std::ostream& err_;
    std::string appUrl_;
};

}  // namespace

bool uploadFromCommandLine(ProgramSettings& settings, const MyDB& project, std::ostream& out, std::ostream& err,
                           bool urlFromCommandLine) {
    TextUploadView view(out, err, project.appUrl);
    if (trimWhitespace(project.OutputFolder).empty()) {
        view.fault() << "Dravona: the project names no output folder, so there is no application to upload: give the "
                        "folder it was generated into with --output.\n";
        return false;
    }
    if (trimWhitespace(project.appUrl).empty()) {
        view.fault() << "Dravona: the project has no Application URL (project properties > Security settings): give "
                        "the application's address with --upload URL.\n";
        return false;
    }
    UploadTarget target;
    target.appUrl = project.appUrl;
    target.appUrlSource = urlFromCommandLine ? commandLineAppUrlSource : projectAppUrlSource;
    target.outputFolder = project.OutputFolder;
    target.uploadKey = settings.setting("secretUploadKey", retrieveValueOnly);
    target.unattended = true;
    UploadApp app(settings, view, target);
    if (!app.load()) return false;
    out << "Uploading " << project.OutputFolder << " to " << maskSecrets(target.appUrl) << "\n";
    app.doChecks();
    if (!app.allChecksPassed()) {
        view.fault() << "Dravona: the upload stopped at the failed check above; no file was sent.\n";
        return false;
    }
    if (app.scanFailed()) {
        view.fault() << "Dravona: " << maskSecrets(app.caption()) << "\n";
        return false;
    }
    const FilesList& files = app.files();
    if (files.numFailed > 0) {
        view.fault() << "Dravona: " << app.caption() << "\n";
        return false;
    }
    if (files.numUploaded + files.numSkipped > 0) out << app.caption() << "\n";
    return app.finished();
}

}  // namespace dravona
