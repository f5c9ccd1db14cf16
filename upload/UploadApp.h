#pragma once
// The course of one upload as the upload window and the command line drive it: seven checks of the
// server, the scan for changed files, the transfer passes, and what the window shows meanwhile.
// The window (or the command line) implements UploadView and forwards its buttons here.
#include <array>
#include <optional>
#include <string>

#include "project/ErrorReport.h"
#include "project/Http.h"
#include "upload/FilesList.h"

namespace dravona {

class ProgramSettings;

// NotChecked: the check did not run, because a check it needs failed (nothing was sent for it).
enum class CheckState { Pending, Passed, Failed, NotChecked };
enum class UploadFocus { Start, Retry, Launch };

class UploadView {
public:
    virtual ~UploadView() = default;
    virtual void captionChanged(const std::string&) {}
    // Row `index` (0 to 6) of the checks: its state and the text it shows.
    virtual void checkShown(int, CheckState, const std::string&) {}
    virtual void closeButtonChanged(const std::string& /*caption*/, bool /*enabled*/) {}
    virtual void startButtonChanged(const std::string& /*caption*/, bool /*visible*/) {}
    virtual void retryButtonShown(bool) {}
    virtual void launchButtonShown(bool) {}
    // The scan found `changed` files to send (0: the server is up to date); the start button
    // follows.
    virtual void changesFound(int /*changed*/) {}
    // The list of processed files replaces the check rows.
    virtual void listShown() {}
    virtual void entryAdded(const std::string&, EntryKind) {}
    virtual void busyChanged(bool) {}
    virtual void beep() {}
    virtual void focus(UploadFocus) {}
    // The upload asks its window to close (unattended, nothing left to do).
    virtual void closeRequested() {}
    // Lets pending window events run; the upload calls it while it waits and between files.
    virtual void pumpEvents() {}
    // Where the upload's messages go; standard error unless the view shows them otherwise.
    virtual ErrorSink& errors() { return standardErrorSink(); }
};

// The sources of an application address that the failure texts name.
extern const char* const projectAppUrlSource;
extern const char* const commandLineAppUrlSource;

struct UploadTarget {
    std::string appUrl;
    // Where the address came from, as the failure texts name it.
    std::string appUrlSource = projectAppUrlSource;
    std::string outputFolder;
    std::string uploadKey;
    bool unattended = false;
    // The oldest file-uploader.php that speaks the protocol of this program.
    std::string minimumScriptVersion = "0.1";
    // Where the upload notes a maintenance mode left on, when not in the user's cache folder.
    std::optional<std::string> maintenanceNotes;
    // Where the generations' records of written files are, when not in the user's cache folder.
    std::optional<std::string> generationRecords;
};

// Labels and failure texts of the seven checks, in check order.
const std::array<std::string, 7>& getCheckLabels();
const std::array<std::string, 7>& getCheckErrors();

// The answer to a version query names a script that is at least `minimum`: a decimal number of one
// or two digits, ".", one or two digits, compared as a decimal number ("26.2" is above "26.11").
bool uploaderVersionAccepted(const std::string& answer, const std::string& minimum);
// Whether the upload key may be sent to this address: over HTTPS, or over plain HTTP only to this
// machine: a host that resolves to loopback addresses only (localhost, 127.x.x.x, [::1]). The
// request itself goes on only when its connection reached a loopback address.
bool keyMayTravelTo(const std::string& url);

// The warning shown instead of the window when the project has no application address.
extern const char* const appUrlMissingTitle;
extern const char* const appUrlMissingText;

class UploadApp {
public:
    // `settings` say whether the transfer passes switch the application's maintenance mode.
    UploadApp(ProgramSettings& settings, UploadView& view, UploadTarget target);
    ~UploadApp();

    // Loading the window: false (after the warning) when the project has no application address;
    // the window then closes before it shows. Otherwise begins upload.log and shows pending checks.
    bool load();
    // Runs the seven checks and, when every one passed, the scan. A check runs only when the
    // checks it needs passed (the address before the server is asked, the script before it is sent
    // the key, the key before the version is asked): each failure shows its own cause once, and
    // nothing goes to a server after a refusal.
    void doChecks();
    void checkChangedFiles();
    void startUploads(bool failedOnly);
    // The buttons.
    void startClicked();
    void retryClicked();
    // Closing the window: ends the list and stops a running pass before its next file.
    void close();

    const std::string& caption() const { return caption_; }
    const std::array<bool, 7>& checks() const { return passed_; }
    bool allChecksPassed() const;
    bool scanFailed() const { return scanFailed_; }
    bool finished() const { return finished_; }
    FilesList& files() { return files_; }
    const std::string& uploaderUrl() const { return uploaderUrl_; }

    // The seven checks, each on its own.
    bool checkSecretUploadKeyExists();
    bool checkAppUrlExists();
    bool checkCurlInstalled();
    bool checkAppUrlValid();
    bool checkFileUploaderExists();
    bool checkFileUploaderKeyCorrect();
    bool checkFileUploaderVersion();
    // The label of check `check` (0 to 6) for this upload's address.
    std::string checkLabel(int check) const;
    // What a failed check shows: its own failure text, or what the server (or the request) said
    // when that tells another cause.
    std::string failureText(int check) const;
    // Whether check `index` ran (false when a check it needs failed).
    bool checkRan(int index) const { return ran_[static_cast<size_t>(index)]; }

private:
    void setCaption(const std::string& caption);
    void fileProcessed(AppFile& file);
    void uploadsDone();
    bool postKey(bool versionQuery, HttpResult& answer);
    std::string failureReason(const HttpResult& answer, bool keyCheck) const;

    ProgramSettings& settings_;
    UploadView& view_;
    UploadTarget target_;
    std::string uploaderUrl_;
    std::string caption_;
    std::string remoteListing_;
    std::array<bool, 7> passed_{};
    std::array<bool, 7> ran_{};
    std::array<std::string, 7> reasons_;
    FilesList files_;
    bool scanFailed_ = false;
    bool finished_ = false;
};

}  // namespace dravona
